#include "SDK/Payment/QuixLightRequest.h"

#include "SDK/Payment/QuixSettings.h"
#include "SDK/TestingReset.h"
#include "base/AppLog.h"
#include "base/JsonRead.h"
#include "base/SharedInstance.h"
#include "net/HttpRequest.h"
#include "net/Reachability.h"
#include "base/RunLoop.h"

namespace {
base::SharedInstance<QuixNextRequestParams>& sharedQuixNextRequestParams() {
    static auto* slot = new base::SharedInstance<QuixNextRequestParams>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixNextRequestParams> QuixNextRequestParams::shared() {
    return sharedQuixNextRequestParams().get([] { return std::shared_ptr<QuixNextRequestParams>(new QuixNextRequestParams()); });
}

void resetQuixNextRequestParamsForTesting() { sharedQuixNextRequestParams().resetForTesting(); }

void QuixNextRequestParams::initWithNmaeSpace(const std::string& name, const std::string& version,
                                              const std::string& host) {
    std::lock_guard guard(mutex_);
    name_ = name;
    version_ = version;
    host_ = host;
}
std::string QuixNextRequestParams::nextApiName() const { std::lock_guard g(mutex_); return name_; }
std::string QuixNextRequestParams::nextApiVersion() const { std::lock_guard g(mutex_); return version_; }
std::string QuixNextRequestParams::nextRquesthost() const { std::lock_guard g(mutex_); return host_; }

namespace {
base::SharedInstance<QuixLightRequestQueue>& sharedQuixLightRequestQueue() {
    static auto* slot = new base::SharedInstance<QuixLightRequestQueue>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixLightRequestQueue> QuixLightRequestQueue::shared() {
    return sharedQuixLightRequestQueue().get([] { return std::shared_ptr<QuixLightRequestQueue>(new QuixLightRequestQueue()); });
}

void resetQuixLightRequestQueueForTesting() { sharedQuixLightRequestQueue().resetForTesting(); }

void QuixLightRequestQueue::addOperation(std::shared_ptr<QuixLightRequest> request) {
    std::weak_ptr<QuixLightRequest> weak = request;
    base::dispatchMainAfter(request->timeoutInterval(), [weak] {
        if (auto pending = weak.lock())
            pending->expire();
    });
    queue_->addOperation(std::move(request));
}

std::shared_ptr<QuixLightRequest> QuixLightRequest::create(const std::string& url, const base::Json& paramsDic,
                                                           const std::string& logs) {
    std::shared_ptr<QuixLightRequest> request(new QuixLightRequest());
    request->url_ = url;
    request->paramsDic_ = paramsDic;
    request->logs_ = logs;
    return request;
}

base::Json QuixLightRequest::returnRequestModelDictionary() {
    return base::Json{{"namespace", QuixSettings::apiNamespace()},
                      {"api_name", "sdk_pay"},
                      {"api_version", "1.0.0"}};
}

void QuixLightRequest::main() {
    std::string address = url_;
    if (auto next = QuixLightRequestQueue::shared()->requestParams)
        address = next->nextRquesthost();
    base::Json data = returnRequestModelDictionary();
    data["params"] = paramsDic_;
    const std::string body = base::dumpJson(base::Json{{"data", data}});

    auto http = net::HttpRequest::create(address);
    http->requestMethod = "POST";
    http->timeOutSeconds = timeoutInterval_;
    http->addRequestHeader("Content-Type", "application/octet-stream");
    http->addRequestHeader("SDK", "true");
    http->postBody = base::Data(body.begin(), body.end());
    http->useCookiePersistence = false;
    error_.reset();
    bool ok = false;
    {
        std::lock_guard guard(transferLock_);
        if (!expired_)
            transfer_ = http;
    }
    if (!expired_)
        ok = http->startSynchronous();
    {
        std::lock_guard guard(transferLock_);
        transfer_.reset();
    }
    response_ = http->responseString();
    if (!ok) {
        base::appLog("response data error");
        // The platform's codes, which the flow's dialog texts depend on.
        int code = -1004;  // cannot connect to the host
        if (expired_ || http->error().code == net::ErrorCode::RequestTimedOut)
            code = -1001;
        else if (!net::Reachability::reachabilityForInternetConnection()->isReachable())
            code = -1009;  // not connected to the internet
        error_ = QuixError{"NSURLErrorDomain", code};
    } else if (auto json = base::parseJson(response_.value_or("")); !json || !json->is_object()) {
        error_ = QuixError{"请求JSon数据失败！", 10001};
    } else if (!json->contains("data") || !(*json)["data"].is_object()) {
        error_ = QuixError{"请求内容数据失败！", 10002};
    } else if (!(*json)["data"].contains("params") || !(*json)["data"]["params"].is_object()) {
        error_ = QuixError{"请求参数数据失败！", 10003};
    } else {
        const base::Json& reply = (*json)["data"];
        responseDataDic_ = reply["params"];
        if (reply.contains("next_api_name") && reply.contains("next_api_version") &&
            reply.contains("next_requesthost")) {
            QuixNextRequestParams::shared()->initWithNmaeSpace(base::jsonString(reply, "next_api_name"),
                                                              base::jsonString(reply, "next_api_version"),
                                                              base::jsonString(reply, "next_requesthost"));
        }
    }
    if (auto delegate = std::move(delegate_))
        delegate->quixlightRequestDidFinsih(*this);
}

void QuixLightRequest::expire() {
    expired_ = true;
    std::lock_guard guard(transferLock_);
    if (transfer_)
        transfer_->cancel();
}
