#include "Logic/Gateway/ZOZEGetDivisionRequestsEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

namespace division_requests {

std::optional<KVAreaList> areaListAt(const std::optional<base::Json>& data, const char* key) {
    if (!data || !data->is_object())
        return std::nullopt;
    auto found = data->find(key);
    if (found == data->end() || found->is_null())
        return std::nullopt;
    return KVModel::modelArrayWithJSON<KVAreaEX>(*found);
}

}  // namespace division_requests

std::shared_ptr<ZOZEGetProvinceRequestEX> ZOZEGetProvinceRequestEX::create() {
    std::shared_ptr<ZOZEGetProvinceRequestEX> request(new ZOZEGetProvinceRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::optional<KVAreaList> ZOZEGetProvinceRequestEX::buildProvinceList() const {
    return division_requests::areaListAt(responseJSON(), "province");
}

std::shared_ptr<ZOZEGetDivisionListRequestEX> ZOZEGetDivisionListRequestEX::create() {
    std::shared_ptr<ZOZEGetDivisionListRequestEX> request(new ZOZEGetDivisionListRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEGetDivisionListRequestEX::sendRequest() {
    gateway::addDataTextWhenSet(*this, divisionCode, "divisionCode");
    ZOZERequest::sendRequest();
}

std::optional<KVAreaList> ZOZEGetDivisionListRequestEX::buildDivisionList() const {
    return division_requests::areaListAt(responseJSON(), "childDivision");
}
