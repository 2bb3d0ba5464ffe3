#include "Logic/Engine/ZDLogicEngine_ItemSearch.h"

#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_ItemSearch> ZDLogicEngine_ItemSearch::sharedEngine() {
    return singleton<ZDLogicEngine_ItemSearch>();
}

base::Json ZDLogicEngine_ItemSearch::searchParameters(const ItemSearchQuery& query) {
    base::Json params = base::Json::object();
    params["q"] = query.keyword;
    params["from"] = "wm";
    params["page_size"] = kPageSize;
    params["start"] = query.page < 1 ? 1 : query.page;
    params["cat"] = query.categoryId.empty() ? std::string("2") : query.categoryId;
    if (!query.location.empty()) params["loc"] = query.location;
    if (query.startPrice > 0) params["start_price"] = std::to_string(query.startPrice);
    if (query.endPrice > 0) params["end_price"] = std::to_string(query.endPrice);
    if (!query.sort.empty()) params["sort"] = query.sort;
    if (query.online == 1) params["pzonline"] = "1";
    if (query.points == 1) params["many_points"] = "1";
    if (query.vip == 1) params["vip"] = "1";
    if (query.miaoSha == 1) params["miaosha"] = "1";
    if (query.postFee == -1) params["post_fee"] = "-1";
    if (!query.brandIds.empty()) params["brand"] = query.brandIds;
    if (!query.prop.empty()) params["prop"] = query.prop;
    if (query.auctionTag) params["auction_tag"] = *query.auctionTag;
    return params;
}

void ZDLogicEngine_ItemSearch::getItemSearchList(const ItemSearchQuery& query,
                                                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevSearch.searchItems", searchParameters(query), kItemSearch, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_ItemSearch::requestSuccess(ZDURLRequest& request,
                                                                     const base::Json& document) {
    if (request.publicCMDID != kItemSearch) return nullptr;
    return filledReply(std::make_shared<ZDItemSearchResponse>(), request, document);
}

void ZDLogicEngine_ShopSearch::getShopSearchList(const std::optional<std::string>& keyword, int, int, int,
                                                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevSearch.searchShops", {{"q", keyword.value_or("")}}, kShopSearch, delegate);
}
