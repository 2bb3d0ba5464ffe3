// The catalogue's keyword search on the open platform ("darev.items.search"): keyword,
// category, location, price range, sort, filter flags, brands, properties, auction tag and
// paging, every one a top-level form field; no version of its own.
//
// Contract: as ZAPIRequest (create, configure and send on the main thread). sendRequest
// writes the clamped pageSize (1 to 100) and pageNo (at least 1) back. The keyword is set
// already percent-escaped by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZAPIRequest.h"

class KVItemListEX;

class ZOZEGetItemListRequestEX : public ZAPIRequest {
public:
    static constexpr char kApiName[] = "darev.items.search";

    static std::shared_ptr<ZOZEGetItemListRequestEX> create();

    // "q", "from", "page_size", "start", "cat", then the keys that are set (see the .cpp).
    void sendRequest() override;
    // The result read from the reply's "darev_items_search_response"; null without one.
    std::shared_ptr<KVItemListEX> buildItemList() const;

    std::optional<std::string> keyWord;     // "q"
    std::optional<std::string> categoryId;  // "cat"; "2" (the whole catalogue) when unset
    uint32_t pageNo = 0;                    // 1-based; gives "start"
    uint32_t pageSize = 10;                 // "page_size"
    std::optional<std::string> location;    // "loc"
    uint32_t startPrice = 0;                // "start_price"
    uint32_t endPrice = 0;                  // "end_price"
    std::optional<std::string> sort;        // "sort"
    // Filters, each sent as "1" only when exactly 1.
    int32_t pzOnline = 0;    // "pzonline"
    int32_t manyPoints = 0;  // "many_points"
    int32_t vip = 0;         // "vip"
    int32_t combo = 0;       // "combo"
    int32_t supportCod = 0;  // "support_cod"
    int32_t miaoSha = 0;     // "miaosha"
    int32_t postFee = 0;     // "post_fee", sent as "-1" only when exactly -1
    std::optional<std::string> brandIds;    // "brand"
    std::optional<std::string> prop;        // "prop"
    std::optional<std::string> auctionTag;  // "auction_tag", sent whenever set

protected:
    ZOZEGetItemListRequestEX() = default;
};
