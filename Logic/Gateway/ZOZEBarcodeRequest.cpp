#include "Logic/Gateway/ZOZEBarcodeRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZOZEBarcodeResult);

bool ZOZEBarcodeResult::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (!dictionary.is_object()) return true;
    resultCode = base::jsonOptionalString(dictionary, "resultCode");
    resultMessage = base::jsonOptionalString(dictionary, "resultMessage");
    epid = base::jsonOptionalString(dictionary, "epid");
    keyword = base::jsonOptionalString(dictionary, "keyword");
    dataSource = base::jsonOptionalString(dictionary, "dataSource");
    return true;
}

bool ZOZEBarcodeResult::found() const {
    return base::intValue(resultCode.value_or("")) == 0 && keyword && !keyword->empty();
}

std::shared_ptr<ZOZEBarcodeRequest> ZOZEBarcodeRequest::create() {
    std::shared_ptr<ZOZEBarcodeRequest> request(new ZOZEBarcodeRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEBarcodeRequest::sendRequest() {
    gateway::addDataText(*this, barCode, "barcode");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBarcodeResult> ZOZEBarcodeRequest::buildBarcodeResult() const {
    return gateway::buildModel<ZOZEBarcodeResult>(*this, {"result"});
}
