#include "Logic/Gateway/ZOZEOrderOperateRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

std::shared_ptr<ZOZEOrderOperateRequestEx> ZOZEOrderOperateRequestEx::create() {
    std::shared_ptr<ZOZEOrderOperateRequestEx> request(new ZOZEOrderOperateRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEOrderOperateRequestEx::sendRequest() {
    addParam("2.0", "v");
    gateway::addDataTextWhenSet(*this, type, "type");
    gateway::addDataTextWhenSet(*this, bizOrderId, "bizOrderId");
    gateway::addDataTextWhenSet(*this, reasonId, "reasonId");
    ZOZERequest::sendRequest();
}

std::optional<std::string> ZOZEOrderOperateRequestEx::getRetMsg() const {
    const auto text = responseString();
    if (!text) return std::nullopt;
    const base::Json reply = base::parseJson(*text).value_or(base::Json());
    const base::Json& ret = base::jsonArray(reply, "ret");
    if (!ret.is_array() || ret.empty()) return std::nullopt;
    const std::string entry = base::stringValue(ret[0]);
    const std::string last = entry.substr(entry.rfind(':') == std::string::npos ? 0 : entry.rfind(':') + 1);
    return last.empty() ? entry : last;
}
