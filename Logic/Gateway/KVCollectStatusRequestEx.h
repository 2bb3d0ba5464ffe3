// Whether a shop or an item is one of the signed-in shopper's favourites
// ("zoze.favorite.checkUserCollect", version "1.0").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class KVCollectStatusRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.favorite.checkUserCollect";

    static std::shared_ptr<KVCollectStatusRequestEx> create();
    // Data "type" (the decimal item type) and "itemId" (as set), then "v" "1.0".
    void sendRequest() override;
    // "isCollect" of the reply's data: a true boolean, the number 1 or the text "1" (or
    // "true") is yes; anything else, or none, is no.
    bool isCollect() const;

    int itemType = 0;  // 0 a shop, 1 an item
    std::string itemID;

protected:
    KVCollectStatusRequestEx() = default;
};
