#include "Logic/Gateway/ZOZEGetDivisionRequestsEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

namespace division_requests {

// The areas of the reply's list under `key`; none when there is no reply or no such list.
template <class Request>
std::optional<KVAreaList> areaListAt(const Request& request, std::string_view key) {
    const auto list = gateway::nestedValue(request, {key});
    if (!list)
        return std::nullopt;
    return KVModel::modelArrayWithJSON<KVAreaEX>(*list);
}

}  // namespace division_requests

std::shared_ptr<ZOZEGetProvinceRequestEX> ZOZEGetProvinceRequestEX::create() {
    std::shared_ptr<ZOZEGetProvinceRequestEX> request(new ZOZEGetProvinceRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::optional<KVAreaList> ZOZEGetProvinceRequestEX::buildProvinceList() const {
    return division_requests::areaListAt(*this, "province");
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
    return division_requests::areaListAt(*this, "childDivision");
}
