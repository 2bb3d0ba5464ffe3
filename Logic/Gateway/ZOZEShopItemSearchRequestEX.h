// A search over one seller's items on the gateway ("com.virivo.search.api.getShopItemList"),
// with the listing age in days for a new-items list, and its result: the shop's title,
// paging and one KVWapShopItemEX per item.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Results are
// plain values owned by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVWapItem.h"
#include "SDK/Gateway/ZOZERequest.h"

// A mobile-site item of a shop listing, with the listing's own keys.
class KVWapShopItemEX : public KVWapItem {
    DAREV_OBJECT(KVWapShopItemEX, KVWapItem);

    Text picUrl;
    Text auctionId;
    Text reservePrice;
    Text auctionType;
    Text hdfk;
    Text leftTime;

    // KVWapItem's fill, then the six listing keys.
    bool initWithDictionary(const base::Json& dictionary) override;
};

// The shop item list reply, every figure as the reply gives it (null when absent).
class ZOZEQueryShopItemListResultEX {
public:
    explicit ZOZEQueryShopItemListResultEX(const base::Json& dictionary);

    base::Json shopId, shopTitle, currentSort, currentPage, totalResults, pageSize;
    std::vector<std::shared_ptr<KVWapShopItemEX>> items;  // "itemsArray"; empty when missing
};

class ZOZEShopItemSearchRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.search.api.getShopItemList";

    static std::shared_ptr<ZOZEShopItemSearchRequestEX> create();

    // "uid", "sort", "newDays", "catId", "q", "currentPage", "startPrice", "endPrice" ("" when
    // unset) and "pageSize" as decimal text.
    void sendRequest() override;
    // Null when the reply has no "data".
    std::shared_ptr<ZOZEQueryShopItemListResultEX> buildShopItemListResult() const;

    std::optional<std::string> uid, sort, nDays, catId, q, currentPage, startPrice, endPrice;
    uint32_t pageSize = 10;

protected:
    ZOZEShopItemSearchRequestEX() = default;
};
