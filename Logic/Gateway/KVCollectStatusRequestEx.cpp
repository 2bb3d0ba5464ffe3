#include "Logic/Gateway/KVCollectStatusRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

std::shared_ptr<KVCollectStatusRequestEx> KVCollectStatusRequestEx::create() {
    std::shared_ptr<KVCollectStatusRequestEx> request(new KVCollectStatusRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void KVCollectStatusRequestEx::sendRequest() {
    addDataParam(gateway::intText(itemType), "type");
    addDataParam(itemID, "itemId");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

bool KVCollectStatusRequestEx::isCollect() const {
    const auto data = responseJSON();
    if (!data || !data->is_object()) return false;
    const auto found = data->find("isCollect");
    if (found == data->end()) return false;
    if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        return text == "1" || text == "true";
    }
    return base::boolValue(*found);
}
