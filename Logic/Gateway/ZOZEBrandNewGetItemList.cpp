#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

ZOZEBrandNewItem::ZOZEBrandNewItem(const base::Json& dictionary)
    : itemId(base::jsonOptionalString(dictionary, "id")),
      itemImg(base::jsonOptionalString(dictionary, "img")),
      sellNum(base::jsonOptionalString(dictionary, "monthSellNum")),
      location(base::jsonOptionalString(dictionary, "sellerLoc")),
      price(base::jsonOptionalString(dictionary, "promotionPrice")),
      originPrice(base::jsonOptionalString(dictionary, "marketPrice")),
      title(base::jsonOptionalString(dictionary, "title")) {}

ZOZEBrandNewGetItemListResponse::ZOZEBrandNewGetItemListResponse(const base::Json& dictionary)
    : hasMore(base::jsonBool(dictionary, "hasMore")),
      algId(base::jsonOptionalString(dictionary, "algId")),
      brandDesc(base::jsonOptionalString(dictionary, "brandDesc")),
      brandImg(base::jsonOptionalString(dictionary, "brandImg")),
      brandName(base::jsonOptionalString(dictionary, "brandName")) {
    for (const auto& element : base::jsonArray(dictionary, "itemList"))
        itemList.push_back(std::make_shared<ZOZEBrandNewItem>(element));
}

std::shared_ptr<ZOZEBrandNewGetItemList> ZOZEBrandNewGetItemList::create() {
    std::shared_ptr<ZOZEBrandNewGetItemList> request(new ZOZEBrandNewGetItemList);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEBrandNewGetItemList::sendRequest() {
    gateway::addDataText(*this, sid, "sid");
    gateway::addDataText(*this, mid, "mid");
    gateway::addDataText(*this, ip, "ip");
    gateway::addDataText(*this, page, "page");
    gateway::addDataText(*this, size, "needCount");
    gateway::addDataText(*this, brandId, "brandId");
    gateway::addDataText(*this, itemId, "itemId");
    gateway::addDataText(*this, std::string(kAppId), "appId");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBrandNewGetItemListResponse> ZOZEBrandNewGetItemList::getResponse() const {
    const auto json = responseJSON();
    if (!json) return nullptr;
    const base::Json* result = gateway::memberAt(*json, {"resultValue"});
    return std::make_shared<ZOZEBrandNewGetItemListResponse>(result ? *result : base::Json::object());
}
