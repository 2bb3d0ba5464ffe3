// The app server's searches: the item search ("darevSearch.searchItems", command 1904),
// whose reply's "data" object comes back in a ZDItemSearchResponse, and the shop search
// ("darevSearch.searchShops", command 1707), answered as a plain ZDResponse.
//
// Item search parameters, in this order: "q" (the keyword, "" for none), "from" "wm",
// "page_size" 10 and "start" (the page number, at least 1) as JSON numbers, "cat" (the
// category, "2" for none), then only when set: "loc", "start_price" and "end_price" (above
// 0, as decimal text), "sort", "pzonline" "1", "many_points" "1", "vip" "1", "miaosha" "1"
// (each for a flag of exactly 1), "post_fee" "-1" (for -1), "brand", "prop", and
// "auction_tag" whenever one is given, even "".
//
// Contract: as ZDLogicEngine (main thread; callers not owned). The item search engine exists
// once per process (made on first use, also under concurrent first calls); the shop search
// engine has no shared instance of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"

class ZDItemSearchResponse : public ZDResponse {
public:
    static constexpr int32_t kCommand = 1904;
    // Keeps the reply's "data" object.
    void initWithDictionary(const base::Json& data) override { responseDic = data; }

    base::Json responseDic;
};

// The conditions of one item search request, as the item lists hold them.
struct ItemSearchQuery {
    std::string keyword;
    int page = 1;
    std::string categoryId;
    std::string location;
    int64_t startPrice = 0;
    int64_t endPrice = 0;
    std::string sort;
    int online = 0;
    int points = 0;
    int vip = 0;
    int miaoSha = 0;
    int postFee = 0;
    std::string brandIds;
    std::string prop;
    std::optional<std::string> auctionTag;
};

class ZDLogicEngine_ItemSearch : public ZDLogicEngine {
public:
    static constexpr int32_t kItemSearch = ZDItemSearchResponse::kCommand;
    static constexpr int kPageSize = 10;

    static std::shared_ptr<ZDLogicEngine_ItemSearch> sharedEngine();

    // getItemSearchList:page:categoryId:location:startPrice:endPrice:sort:online:points:vip:
    // miaoSha:postFee:brandIds:prop:auctionTag:delegate:.
    void getItemSearchList(const ItemSearchQuery& query, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // The "data" the request carries.
    static base::Json searchParameters(const ItemSearchQuery& query);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};

class ZDLogicEngine_ShopSearch : public ZDLogicEngine {
public:
    static constexpr int32_t kShopSearch = 1707;

    // Sends only "q"; promotion, page and size are not part of the call.
    void getShopSearchList(const std::optional<std::string>& keyword, int promotion, int page, int size,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
};
