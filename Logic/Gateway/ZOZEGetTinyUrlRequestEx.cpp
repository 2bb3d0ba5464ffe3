#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"

#include "base/JsonRead.h"

std::shared_ptr<ZOZEGetTinyUrlRequestEx> ZOZEGetTinyUrlRequestEx::create() {
    std::shared_ptr<ZOZEGetTinyUrlRequestEx> request(new ZOZEGetTinyUrlRequestEx);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetTinyUrlRequestEx::sendRequest() {
    addDataParam(url.value_or(""), "turl");
    addParam("2.0", "v");
    ZOZERequest::sendRequest();
}

std::optional<std::string> ZOZEGetTinyUrlRequestEx::getTinyUrl() const {
    const auto data = responseJSON();
    if (!data) return std::nullopt;
    return base::jsonOptionalString(*data, "qurl");
}
