#include "Logic/Gateway/ZOZEGetShopListRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVShopListEX.h"

std::shared_ptr<ZOZEGetShopListRequestEX> ZOZEGetShopListRequestEX::create() {
    std::shared_ptr<ZOZEGetShopListRequestEX> request(new ZOZEGetShopListRequestEX);
    request->initWithMethod(kApiName);
    request->pageSize = 10;
    return request;
}

void ZOZEGetShopListRequestEX::sendRequest() {
    gateway::addFormText(*this, keyWord, "q");
    addParam("wm", "from");
    addParam("n", "style");
    // The filter keys and values are the search service's own numbering of the promotions.
    const struct {
        int bit;
        const char* key;
        const char* value;
    } filters[] = {{FreeShipping, "filter_promotion_4", "4"},
                   {BonusPoints, "filter_promotion_1", "2"},
                   {CashBack, "filter_promotion_2", "1"},
                   {FreeGift, "filter_promotion_3", "8"}};
    for (const auto& filter : filters)
        if (promotion & filter.bit)
            addParam(filter.value, filter.key);
    const int64_t start = currentPage == 0 ? 0 : static_cast<int64_t>(currentPage - 1) * pageSize;
    addParam(gateway::intText(start), "start");
    addParam(cat != 0 ? gateway::intText(cat) : "2", "cat");
    addParam("s", "sort");
    gateway::addFormText(*this, loc, "loc");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVShopListEX> ZOZEGetShopListRequestEX::buildShopList() const {
    const auto json = responseJSON();
    if (!json)
        return nullptr;
    return KVModel::modelWithJSON<KVShopListEX>(*json);
}
