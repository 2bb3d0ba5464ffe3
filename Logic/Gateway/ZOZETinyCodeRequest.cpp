#include "Logic/Gateway/ZOZETinyCodeRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZOZETinycodeResult);

bool ZOZETinycodeResult::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (!dictionary.is_object()) return true;
    resultType = base::jsonOptionalString(dictionary, "resultType");
    content = base::jsonOptionalString(dictionary, "content");
    actionType = base::jsonOptionalString(dictionary, "actionType");
    targetUrl = base::jsonOptionalString(dictionary, "targetUrl");
    sellerId = base::jsonOptionalString(dictionary, "sellerId");
    sellerNick = base::jsonOptionalString(dictionary, "sellerNick");
    return true;
}

std::shared_ptr<ZOZETinyCodeRequest> ZOZETinyCodeRequest::create() {
    std::shared_ptr<ZOZETinyCodeRequest> request(new ZOZETinyCodeRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZETinyCodeRequest::sendRequest() {
    gateway::addDataText(*this, code, "code");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZETinycodeResult> ZOZETinyCodeRequest::buildTinycodeResult() const {
    return gateway::buildModel<ZOZETinycodeResult>(*this);
}
