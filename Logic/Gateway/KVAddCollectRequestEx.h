// Adds a shop or an item to the signed-in shopper's favourites
// ("com.virivo.favorite.api.addCollect"). It has no result of its own: finishing is success;
// a favourite already held fails with the error code "ALREADY_COLLECT".
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed;
// the gateway's default version.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class KVAddCollectRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.favorite.api.addCollect";
    static constexpr char kAlreadyCollected[] = "ALREADY_COLLECT";

    static std::shared_ptr<KVAddCollectRequestEx> create();
    // Data "type" (the decimal item type) and "itemId" (the empty text when unset).
    void sendRequest() override;

    int itemType = 0;  // 0 a shop, 1 an item
    std::optional<std::string> itemId;

protected:
    KVAddCollectRequestEx() = default;
};
