#include "Logic/Gateway/ZOZEGetUploadFileTokenRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

ZOZEGetUploadFileTokenResult::ZOZEGetUploadFileTokenResult(const base::Json& data)
    : tryNum(base::jsonInt(data, "tryNum")),
      accessToken(base::jsonOptionalString(data, "accessToken")),
      validTime(base::jsonInt64(data, "validTime")) {}

std::shared_ptr<ZOZEGetUploadFileTokenRequest> ZOZEGetUploadFileTokenRequest::create() {
    std::shared_ptr<ZOZEGetUploadFileTokenRequest> request(new ZOZEGetUploadFileTokenRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEGetUploadFileTokenRequest::sendRequest() {
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEGetUploadFileTokenResult> ZOZEGetUploadFileTokenRequest::buildGetUploadFileTokenResult() const {
    return gateway::buildResult<ZOZEGetUploadFileTokenResult>(*this);
}
