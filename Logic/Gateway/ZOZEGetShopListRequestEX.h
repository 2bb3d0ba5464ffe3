// The shop search on the open platform ("darev.shops.search"): keyword, four promotion
// filters as a bit set, category, location and paging; every key a top-level form field.
//
// Contract: as ZAPIRequest (create, configure and send on the main thread). The keyword is
// set already percent-escaped by the caller.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZAPIRequest.h"

class KVShopListEX;

class ZOZEGetShopListRequestEX : public ZAPIRequest {
public:
    static constexpr char kApiName[] = "darev.shops.search";

    // Bits of `promotion`, in the order of the sift screen's "包邮|送积分|返现金|送礼品".
    enum Promotion { FreeShipping = 1, BonusPoints = 2, CashBack = 4, FreeGift = 8 };

    static std::shared_ptr<ZOZEGetShopListRequestEX> create();

    // "q", "from" "wm", "style" "n", the promotion keys of the set bits, "start", "cat",
    // "sort" "s", "loc". No page size is sent.
    void sendRequest() override;
    // The result read from "darev_shops_search_response"; null without one.
    std::shared_ptr<KVShopListEX> buildShopList() const;

    std::optional<std::string> keyWord;  // "q"
    int currentPage = 0;                 // 1-based; gives "start"
    int promotion = 0;                   // Promotion bits
    int cat = 0;                         // "cat"; "2" when 0
    std::optional<std::string> loc;      // "loc"
    int pageSize = 10;                   // only for "start"

protected:
    ZOZEGetShopListRequestEX() = default;
};
