#include "Logic/Gateway/ZOZEGetShopShowCaseItemRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

ZOZEWapShopShowCaseItem::ZOZEWapShopShowCaseItem(const base::Json& d)
    : auctionId(base::jsonOptionalString(d, "auctionId")),
      auctionType(base::jsonOptionalString(d, "auctionType")),
      hdfk(base::jsonOptionalString(d, "hdfk")), picUrl(base::jsonOptionalString(d, "picUrl")),
      quantity(base::jsonOptionalString(d, "quantity")),
      reservePrice(base::jsonOptionalString(d, "reservePrice")),
      salePrice(base::jsonOptionalString(d, "salePrice")), sold(base::jsonOptionalString(d, "sold")),
      title(base::jsonOptionalString(d, "title")),
      totalSoldQuantity(base::jsonOptionalString(d, "totalSoldQuantity")) {}

ZOZEWapShopShowCaseItemModel::ZOZEWapShopShowCaseItemModel(const base::Json& d)
    : totalResults(base::jsonOptionalString(d, "totalResults")),
      pageSize(base::jsonOptionalString(d, "pageSize")),
      showcaseId(base::jsonOptionalString(d, "showcaseId")),
      currentPage(base::jsonOptionalString(d, "currentPage")),
      showcaseTitle(base::jsonOptionalString(d, "showcaseTitle")) {
    std::vector<std::shared_ptr<ZOZEWapShopShowCaseItem>> items;
    for (const auto& entry : base::jsonArray(d, "itemsArray"))
        if (entry.is_object())
            items.push_back(std::make_shared<ZOZEWapShopShowCaseItem>(entry));
    if (!items.empty())
        itemsArray = std::move(items);
}

std::shared_ptr<ZOZEGetShopShowCaseItemRequest> ZOZEGetShopShowCaseItemRequest::create() {
    std::shared_ptr<ZOZEGetShopShowCaseItemRequest> request(new ZOZEGetShopShowCaseItemRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetShopShowCaseItemRequest::sendRequest() {
    if (sellerId && !sellerId->empty())
        addDataParam(*sellerId, "sellerId");
    if (shopId && !shopId->empty())
        addDataParam(*shopId, "shopId");
    gateway::addDataTextWhenSet(*this, showcaseId, "showcaseId");
    gateway::addDataTextWhenSet(*this, cPage, "cPage");
    gateway::addDataTextWhenSet(*this, pageSize, "pageSize");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEWapShopShowCaseItemModel> ZOZEGetShopShowCaseItemRequest::buildShowCaseItemModelList() const {
    return gateway::buildResult<ZOZEWapShopShowCaseItemModel>(*this);
}
