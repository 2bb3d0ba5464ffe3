#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"

#include "base/JsonRead.h"

std::shared_ptr<ZOZEBrandNewBrand> ZOZEBrandNewBrand::brandWithJSON(const base::Json& object) {
    auto brand = std::make_shared<ZOZEBrandNewBrand>();
    brand->brandId = base::jsonOptionalString(object, "brand");
    brand->brandImg = base::jsonOptionalString(object, "brandImg");
    brand->brandName = base::jsonOptionalString(object, "brandName");
    brand->itemId = base::jsonOptionalString(object, "item");
    brand->itemImg = base::jsonOptionalString(object, "itemImg");
    return brand;
}

std::shared_ptr<ZOZEBrandNewGetBrandListResponse> ZOZEBrandNewGetBrandListResponse::responseWithJSON(
    const base::Json& object) {
    auto response = std::make_shared<ZOZEBrandNewGetBrandListResponse>();
    response->algId = base::jsonOptionalString(object, "algId");
    response->hasMore = base::jsonBool(object, "hasMore");
    for (const auto& entry : base::jsonArray(object, "brandList"))
        response->brandList.push_back(ZOZEBrandNewBrand::brandWithJSON(entry));
    return response;
}

std::shared_ptr<ZOZEBrandNewGetBrandList> ZOZEBrandNewGetBrandList::create() {
    std::shared_ptr<ZOZEBrandNewGetBrandList> request(new ZOZEBrandNewGetBrandList);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEBrandNewGetBrandList::sendRequest() {
    addDataParam(sid.value_or(""), "sid");
    addDataParam(mid.value_or(""), "mid");
    addDataParam(ip.value_or(""), "ip");
    addDataParam(page.value_or(""), "page");
    addDataParam(size.value_or(""), "needCount");
    addDataParam(kAppId, "appId");
    addParam(std::string("1.0"), "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBrandNewGetBrandListResponse> ZOZEBrandNewGetBrandList::buildResponse() const {
    const auto data = responseJSON();
    if (!data)
        return nullptr;
    return ZOZEBrandNewGetBrandListResponse::responseWithJSON(base::jsonObject(*data, "resultValue"));
}
