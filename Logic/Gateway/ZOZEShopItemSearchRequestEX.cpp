#include "Logic/Gateway/ZOZEShopItemSearchRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVWapShopItemEX);

namespace {

// The member as it is; null when absent.
base::Json listingValue(const base::Json& object, std::string_view key) {
    const base::Json* found = gateway::memberAt(object, {key});
    return found ? *found : base::Json();
}

}  // namespace

bool KVWapShopItemEX::initWithDictionary(const base::Json& dictionary) {
    if (!KVWapItem::initWithDictionary(dictionary))
        return false;
    picUrl = base::jsonOptionalString(dictionary, "picUrl");
    auctionId = base::jsonOptionalString(dictionary, "auctionId");
    reservePrice = base::jsonOptionalString(dictionary, "reservePrice");
    auctionType = base::jsonOptionalString(dictionary, "auctionType");
    hdfk = base::jsonOptionalString(dictionary, "hdfk");
    leftTime = base::jsonOptionalString(dictionary, "leftTime");
    return true;
}

ZOZEQueryShopItemListResultEX::ZOZEQueryShopItemListResultEX(const base::Json& d)
    : shopId(listingValue(d, "shopId")), shopTitle(listingValue(d, "shopTitle")),
      currentSort(listingValue(d, "currentSort")), currentPage(listingValue(d, "currentPage")),
      totalResults(listingValue(d, "totalResults")), pageSize(listingValue(d, "pageSize")) {
    for (const auto& entry : base::jsonArray(d, "itemsArray"))
        if (entry.is_object())
            if (auto item = KVModel::modelWithJSON<KVWapShopItemEX>(entry))
                items.push_back(std::move(item));
}

std::shared_ptr<ZOZEShopItemSearchRequestEX> ZOZEShopItemSearchRequestEX::create() {
    std::shared_ptr<ZOZEShopItemSearchRequestEX> request(new ZOZEShopItemSearchRequestEX);
    request->initWithMethod(kApiName);
    request->pageSize = 10;
    return request;
}

void ZOZEShopItemSearchRequestEX::sendRequest() {
    gateway::addDataText(*this, uid, "uid");
    gateway::addDataText(*this, sort, "sort");
    gateway::addDataText(*this, nDays, "newDays");
    gateway::addDataText(*this, catId, "catId");
    gateway::addDataText(*this, q, "q");
    gateway::addDataText(*this, currentPage, "currentPage");
    gateway::addDataText(*this, startPrice, "startPrice");
    gateway::addDataText(*this, endPrice, "endPrice");
    addDataParam(gateway::intText(pageSize), "pageSize");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEQueryShopItemListResultEX> ZOZEShopItemSearchRequestEX::buildShopItemListResult() const {
    return gateway::buildResult<ZOZEQueryShopItemListResultEX>(*this);
}
