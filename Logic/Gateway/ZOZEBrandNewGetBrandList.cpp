#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

namespace brand_new_list {

std::optional<std::string> textAt(const base::Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

}  // namespace brand_new_list

ZOZEBrandNewBrand::ZOZEBrandNewBrand(const base::Json& dictionary)
    : brandId(brand_new_list::textAt(dictionary, "brand")),
      brandImg(brand_new_list::textAt(dictionary, "brandImg")),
      brandName(brand_new_list::textAt(dictionary, "brandName")),
      itemId(brand_new_list::textAt(dictionary, "item")),
      itemImg(brand_new_list::textAt(dictionary, "itemImg")) {}

ZOZEBrandNewGetBrandListResponse::ZOZEBrandNewGetBrandListResponse(const base::Json& dictionary)
    : algId(brand_new_list::textAt(dictionary, "algId")) {
    if (!dictionary.is_object()) return;
    // A boolean value of the reply's kind: JSON true, a non-zero number or a text such as "true".
    hasMore = base::jsonBool(dictionary, "hasMore");
    auto list = dictionary.find("brandList");
    if (list == dictionary.end() || !list->is_array()) return;
    for (const auto& element : *list) brandList.push_back(std::make_shared<ZOZEBrandNewBrand>(element));
}

std::shared_ptr<ZOZEBrandNewGetBrandList> ZOZEBrandNewGetBrandList::create() {
    std::shared_ptr<ZOZEBrandNewGetBrandList> request(new ZOZEBrandNewGetBrandList);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEBrandNewGetBrandList::sendRequest() {
    gateway::addDataText(*this, sid, "sid");
    gateway::addDataText(*this, mid, "mid");
    gateway::addDataText(*this, ip, "ip");
    gateway::addDataText(*this, page, "page");
    gateway::addDataText(*this, size, "needCount");
    gateway::addDataText(*this, std::string(kAppId), "appId");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBrandNewGetBrandListResponse> ZOZEBrandNewGetBrandList::buildResponse() const {
    const auto json = responseJSON();
    if (!json) return nullptr;
    const base::Json* result = gateway::memberAt(*json, {"resultValue"});
    return std::make_shared<ZOZEBrandNewGetBrandListResponse>(result ? *result : base::Json::object());
}
