#include "Logic/Gateway/ZOZEGetItemListRequestEX.h"

#include <algorithm>

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVItemListEX.h"

namespace {
bool notEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

std::shared_ptr<ZOZEGetItemListRequestEX> ZOZEGetItemListRequestEX::create() {
    std::shared_ptr<ZOZEGetItemListRequestEX> request(new ZOZEGetItemListRequestEX);
    request->initWithMethod(kApiName);
    request->pageSize = 10;
    return request;
}

void ZOZEGetItemListRequestEX::sendRequest() {
    gateway::addFormText(*this, keyWord, "q");
    addParam("wm", "from");
    pageSize = std::clamp<uint32_t>(pageSize, 1, 100);
    addParam(gateway::intText(pageSize), "page_size");
    if (pageNo == 0)
        pageNo = 1;
    addParam(gateway::intText(static_cast<int64_t>(pageNo - 1) * pageSize), "start");
    addParam(categoryId.value_or("2"), "cat");
    if (notEmpty(location))
        addParam(*location, "loc");
    if (startPrice != 0)
        addParam(gateway::intText(startPrice), "start_price");
    if (endPrice != 0)
        addParam(gateway::intText(endPrice), "end_price");
    if (notEmpty(sort))
        addParam(*sort, "sort");
    const std::pair<int32_t, const char*> flags[] = {
        {pzOnline, "pzonline"}, {manyPoints, "many_points"}, {vip, "vip"},
        {combo, "combo"},       {supportCod, "support_cod"}, {miaoSha, "miaosha"}};
    for (const auto& [value, key] : flags)
        if (value == 1)
            addParam("1", key);
    if (postFee == -1)
        addParam("-1", "post_fee");
    if (notEmpty(brandIds))
        addParam(*brandIds, "brand");
    if (notEmpty(prop))
        addParam(*prop, "prop");
    if (auctionTag)
        addParam(*auctionTag, "auction_tag");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVItemListEX> ZOZEGetItemListRequestEX::buildItemList() const {
    const auto json = responseJSON();
    if (!json)
        return nullptr;
    return KVModel::modelWithJSON<KVItemListEX>(*json);
}
