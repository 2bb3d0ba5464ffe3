#include "Logic/Gateway/ZOZEUploadFileRequest.h"

#include "Assist/NSStringEX.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

ZOZEUploadFileResult::ZOZEUploadFileResult(const base::Json& data) : status(gateway::trueText(data, "status")) {
    const base::Json& info = base::jsonObject(data, "uploadInfo");
    accessToken = base::jsonOptionalString(info, "accessToken");
    blockNum = base::jsonInt(info, "blockNum");
    fileExt = base::jsonOptionalString(info, "fileExt");
    fileName = base::jsonOptionalString(info, "fileName");
    fileSize = base::jsonInt64(info, "fileSize");
    finish = gateway::trueText(info, "finish");
    resourceUri = base::jsonOptionalString(info, "resourceUri");
    kfsKey = base::jsonOptionalString(info, "kfsKey");
    tryNum = base::jsonInt(info, "tryNum");
    validTime = base::jsonInt64(info, "validTime");
}

std::shared_ptr<ZOZEUploadFileRequest> ZOZEUploadFileRequest::create() {
    std::shared_ptr<ZOZEUploadFileRequest> request(new ZOZEUploadFileRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    request->usePost = true;
    return request;
}

void ZOZEUploadFileRequest::sendRequest() {
    addParam("1.0", "v");
    gateway::addDataTextWhenSet(*this, accessToken, "accessToken");
    addData(uploadData, NSStringEX::UUID() + ".png", "file");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEUploadFileResult> ZOZEUploadFileRequest::buildUploadFileResult() const {
    return gateway::buildResult<ZOZEUploadFileResult>(*this);
}
