#include "Logic/Engine/ZDURLRequest.h"

#include "Logic/Engine/ZDLogicEngine.h"
#include "base/Device.h"

std::shared_ptr<ZDURLRequest> ZDURLRequest::create(std::string url) {
    return std::shared_ptr<ZDURLRequest>(new ZDURLRequest(std::move(url)));
}

ZDURLRequest::ZDURLRequest(std::string url) : net::FormDataRequest(std::move(url)) {}

std::shared_ptr<net::HttpRequest> ZDURLRequest::copy() const {
    return copyRequest();
}

std::shared_ptr<ZDURLRequest> ZDURLRequest::copyRequest() const {
    auto other = create(url);
    copySettingsTo(*other);
    return other;
}

void ZDURLRequest::copySettingsTo(net::HttpRequest& other) const {
    net::FormDataRequest::copySettingsTo(other);
    if (auto* request = dynamic_cast<ZDURLRequest*>(&other)) {
        request->isIpadVersion = base::Device::isTablet();
        request->needSid = needSid;
        request->publicCMDID = publicCMDID;
        request->apiMethod = apiMethod;
        request->paramJsonString = paramJsonString;
        request->userInfo = userInfo;
        request->tryTimes = tryTimes;
        request->responseDelegate_ = responseDelegate_;
        request->delegateAddress_ = delegateAddress_;
    }
}

void ZDURLRequest::setResponseDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    responseDelegate_ = delegate;
    delegateAddress_ = delegate.get();
}

void ZDURLRequest::detach() {
    responseDelegate_.reset();
    delegateAddress_ = nullptr;
    delegate.reset();
}

void ZDURLRequest::replaceSidParam() {
    if (!needSid) return;
    auto engine = ZDLogicEngine::sharedEngine();
    std::optional<std::string> api;
    if (!apiMethod.empty()) api = apiMethod;
    base::Json fields = engine->getHTTPPostParams(api, paramJsonString);
    std::string sign = engine->getParamsSign(fields);
    for (const auto& [key, value] : fields.items()) setPostValue(key, ZDLogicEngine::fieldText(value));
    setPostValue("sign", sign);
    postBody.clear();
}
