// The favourites service's list and removal of the signed-in shopper's favourites:
// - KVGetCollectRequestEx ("com.virivo.favorite.api.getCollects", version "1.0"): one page of
//   the favourites of one type; data "type", "page" and "pageSize" as decimal texts.
// - KVDeleteCollectRequestEx ("com.virivo.favorite.api.deleteCollect", the gateway's default
//   version): data "infoId", the id followed by the type digit (the form of collectInfoId).
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed.
#pragma once

#include <memory>
#include <string>

#include "Logic/Gateway/KVCollectItemData.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVGetCollectRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.favorite.api.getCollects";

    static std::shared_ptr<KVGetCollectRequestEx> create();
    void sendRequest() override;
    // The page made from the reply's data; null when the reply has no data object.
    std::shared_ptr<KVCollectResultEx> buildCollectResult() const;

    int itemType = 0;  // 0 a shop, 1 an item
    int page = 1;      // from 1
    int pageSize = 5;

protected:
    KVGetCollectRequestEx() = default;
};

class KVDeleteCollectRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.favorite.api.deleteCollect";

    static std::shared_ptr<KVDeleteCollectRequestEx> create();
    void sendRequest() override;

    std::string itemID;
    int itemType = 0;

protected:
    KVDeleteCollectRequestEx() = default;
};
