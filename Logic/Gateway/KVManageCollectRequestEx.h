// Manages the logged-in shopper's collected items and shops
// ("com.virivo.client.favorite.manage"): add or remove one, or ask a page of them.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed;
// no version of its own. It has no result reader: callers read responseJSON() themselves
// (the collected-shop count is its "totalResults").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class KVManageCollectRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.client.favorite.manage";

    static std::shared_ptr<KVManageCollectRequestEx> create();
    // Data "pageSize" and "page" when set, "func" (left out when unset), then the id under
    // the key the function takes: "itemNumId" (addAuction), "shopId" (addShop), "infoId"
    // (delAuction, delShop), none for any other function; the id is left out when unset.
    void sendRequest() override;

    std::optional<std::string> function;  // "addAuction", "delShop", "getShops", ...
    std::optional<std::string> infoId;
    std::optional<std::string> page;
    std::optional<std::string> pageSize;

protected:
    KVManageCollectRequestEx() = default;
};
