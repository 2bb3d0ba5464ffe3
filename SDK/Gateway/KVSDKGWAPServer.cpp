#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"

#include <cmath>
#include <mutex>
#include <type_traits>

#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/VADODTimeStampFilter.h"
#include "SDK/Gateway/VADOdSignUtility.h"
#include "SDK/TestingReset.h"
#include "base/StringUtil.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

namespace {

constexpr const char* kImsi = "0987654321";

template <class T>
std::string textOf(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else
        return value.value_or(std::string());
}

// The SHA-1 text of the durable device id; it never changes within a process once known.
std::mutex& imeiLock() {
    static std::mutex lock;
    return lock;
}
std::string& knownImei() {
    static std::string known;
    return known;
}

std::string deviceImei() {
    std::lock_guard guard(imeiLock());
    auto& known = knownImei();
    if (known.empty()) known = textOf(VADODDevice::vadodUniqueGlobalDeviceIdentifier());
    return known;
}

// The first "ret" entry's text, read in place in the reply.
const std::string* firstRetText(const std::optional<base::Json>& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    auto it = reply->find("ret");
    if (it == reply->end() || !it->is_array() || it->empty() || !(*it)[0].is_string())
        return nullptr;
    return &(*it)[0].get_ref<const std::string&>();
}

// Whether a "CODE::message" entry is an error: true unless it splits at "::" into exactly two
// parts whose first, upper-cased, is "SUCCESS".
bool entryIsError(std::string_view entry) {
    const size_t at = entry.find("::");
    if (at == std::string_view::npos || entry.find("::", at + 2) != std::string_view::npos)
        return true;
    constexpr std::string_view kSuccess = "SUCCESS";
    if (at != kSuccess.size()) return true;
    for (size_t i = 0; i < at; ++i) {
        char c = entry[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kSuccess[i]) return true;
    }
    return false;
}

bool replyIsError(const std::optional<base::Json>& reply) {
    const std::string* entry = firstRetText(reply);
    return !entry || entryIsError(*entry);
}

// Code and message of a "CODE::message" entry; empty texts unless it has exactly two parts.
std::pair<std::string, std::string> codeAndMessage(const base::Json& entry) {
    if (!entry.is_string()) return {};
    auto parts = base::split(entry.get<std::string>(), "::");
    if (parts.size() != 2) return {};
    return {parts[0], parts[1]};
}

std::optional<base::Json> parseReply(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return kvMutableObjectFromJSONString(*text);
}

}  // namespace

void resetKVSDKGWAPServerForTesting() {
    std::lock_guard guard(imeiLock());
    knownImei().clear();  // the next test's device has another id
}

// --- creation and parameters -------------------------------------------------------------

std::shared_ptr<KVSDKGWAPServer> KVSDKGWAPServer::requestWithMethod(const std::string& api) {
    std::shared_ptr<KVSDKGWAPServer> request(new KVSDKGWAPServer);
    request->initWithMethod(api);
    return request;
}

void KVSDKGWAPServer::initWithMethod(const std::string& api) {
    perfromRequestStartSelector = true;
    frontFilters.clear();
    behindFilters = {std::make_shared<VADODTimeStampFilter>()};
    apiMethod_ = api;
    setupZOZERequestProtocolParameters();
}

void KVSDKGWAPServer::setupDataSource(VADODRequestDataSource& dataSource) {
    // Room for the protocol's parameters, so that adding them moves none.
    dataSource.paramDict().get_ref<base::Json::object_t&>().reserve(16);
    dataSource.addParam(base::Json::object(), "data");
    dataSource.serverKind = VADODRequestDataSource::Gateway;
}

void KVSDKGWAPServer::refreshTimeStamp() {
    const double corrected =
        base::Clock::now() + VADODConfiguration::shareInstance()->timestampOffset();
    addParam(std::to_string(static_cast<long long>(std::floor(corrected))), "t");
}

void KVSDKGWAPServer::setupZOZERequestProtocolParameters() {
    const auto configuration = VADODConfiguration::shareInstance();
    std::string imei = deviceImei();
    addParam(apiMethod_, "api");
    addParam(configuration->wapTTID(), "ttid");
    addParam("md5", "authType");
    addParam("*", "v");
    refreshTimeStamp();
    addParam(imei.empty() ? UIDeviceVADODIdentifierAddition::installIdentifier() : std::move(imei),
             "imei");
    addParam(kImsi, "imsi");
    addParam(configuration->appKey().value_or(std::string()), "appKey");
    const std::string deviceID = configuration->deviceID().value_or(std::string());
    if (!deviceID.empty() && !params().contains("deviceId")) addParam(deviceID, "deviceId");
}

void KVSDKGWAPServer::addParam(std::optional<std::string> value, const std::string& key) {
    vadodRequestDataSource()->addParam(value ? base::Json(std::move(*value)) : base::Json(), key);
}

void KVSDKGWAPServer::removeParam(const std::string& key) {
    vadodRequestDataSource()->removeParamForKey(key);
}

void KVSDKGWAPServer::addDataParam(const base::Json& value, const std::string& key) {
    vadodRequestDataSource()->addOperationParam(value, key, "data");
}

void KVSDKGWAPServer::removeDataParam(const std::string& key) {
    vadodRequestDataSource()->removeOperationParamByParamKey(key, "data");
}

const base::Json& KVSDKGWAPServer::dataDict() {
    static const base::Json empty = base::Json::object();
    const auto& all = params();
    auto it = all.find("data");
    return it != all.end() ? *it : empty;
}

std::string KVSDKGWAPServer::param(const std::string& key) { return paramText(key); }

const std::string& KVSDKGWAPServer::paramText(std::string_view key) {
    static const std::string none;
    const auto& all = params();
    auto it = all.find(key);
    return it != all.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

std::optional<std::string> KVSDKGWAPServer::signingEcode() const {
    if (needEcodeSign && !sid.empty() && !eCode.empty()) return eCode;
    if (needEcodeSign || KVSDKGWAPRequestSignConfig::needLoginSignForMethod(apiMethod_)) {
        const auto account = VADODConfiguration::shareInstance()->accountInfo();
        const auto accountSid = account->sid().value_or(std::string());
        const auto accountEcode = account->ecode().value_or(std::string());
        if (!accountSid.empty() && !accountEcode.empty()) return accountEcode;
    }
    return std::nullopt;
}

std::optional<std::string> KVSDKGWAPServer::sign() {
    return signOver(VADOdSignUtility::dataJSONText(dataDict()));
}

std::optional<std::string> KVSDKGWAPServer::signOver(const std::string& dataText) {
    const auto configuration = VADODConfiguration::shareInstance();
    // The texts are read in place: nothing changes the parameters while the sign is made.
    return VADOdSignUtility::getZozeSignWithDataText(
        dataText, paramText("api"), paramText("v"), signingEcode(), paramText("imei"),
        paramText("imsi"), paramText("t"), configuration->appKey().value_or(std::string()),
        configuration->appSecret(), configuration->safeSecret());
}

void KVSDKGWAPServer::setupRequestDataSourceAndRequest() {
    const auto configuration = VADODConfiguration::shareInstance();
    const auto accountSid = configuration->accountInfo()->sid().value_or(std::string());
    if (!sid.empty())
        addParam(sid, "sid");
    else if (!accountSid.empty())
        addParam(accountSid, "sid");
    if (useHTTPCache() && !httpCacheKey.empty())
        addParam(httpCacheKey + paramText("sid"), "httpCacheKey");
    std::string dataText = VADOdSignUtility::dataJSONText(dataDict());
    addParam(signOver(dataText), "sign");

    vadodRequest()->timeOutSeconds = timeOutSeconds;
    auto dataSource = vadodRequestDataSource();
    // The form sends the very text the sign was made over (a "data" parameter that is there
    // and not null has the same text in both).
    if (auto data = params().find("data"); data != params().end() && !data->is_null())
        dataSource->setSignedDataText(std::move(dataText));
    dataSource->usePost = usePost;
    dataSource->mainURL =
        !mainURLForRequest.empty() ? mainURLForRequest : configuration->wapAPIURL();
}

std::string KVSDKGWAPServer::endpoint() { return vadodRequestDataSource()->mainURL; }

// --- reading replies -----------------------------------------------------------------------

bool KVSDKGWAPServer::responseIsError(const std::optional<std::string>& entry) {
    return !entry || entryIsError(*entry);
}

std::shared_ptr<VADODErrorResponse> KVSDKGWAPServer::handleError(
    const std::optional<base::Json>& reply) {
    if (!reply || !reply->is_object())
        return VADODErrorResponse::modelWithJSON(base::Json::object());
    base::Json first, second;
    if (auto it = reply->find("ret"); it != reply->end() && it->is_array()) {
        if (it->size() > 0) first = (*it)[0];
        if (it->size() > 1) second = (*it)[1];
    }
    auto [code, msg] = codeAndMessage(first);
    auto [subCode, subMsg] = codeAndMessage(second);
    return VADODErrorResponse::modelWithJSON(base::Json{
        {"code", code}, {"msg", msg}, {"sub_code", subCode}, {"sub_msg", subMsg}, {"raw", *reply}});
}

bool KVSDKGWAPServer::isSessionExpiredReply(const std::optional<base::Json>& reply) const {
    if (!autoLogin || !reply) return false;
    if (!replyIsError(reply)) return false;
    const auto code = handleError(reply)->errorCode.value_or(std::string());
    return code == "ERR_SID_INVALID" || code == "ERRCODE_AUTH_REJECT";
}

bool KVSDKGWAPServer::checkSessionIdExpiredAndAutoLoginWithResponse(
    const std::optional<base::Json>& reply) {
    if (!isSessionExpiredReply(reply)) return false;
    return VADODAutoLoginCoordinator::shared()->loginAndWait();
}

std::shared_ptr<VADODErrorResponse> KVSDKGWAPServer::errorForReply(
    const std::optional<base::Json>& reply) {
    if (auto handler = errorHandle.lock())
        if (auto answer = handler->vadodErrorHandleWithServer(*this)) return *answer;
    if (replyIsError(reply)) return handleError(reply);
    return nullptr;
}

void KVSDKGWAPServer::setResponseFromRquest(VADODRequest& request) {
    setResponseData(request.responseData());
}

void KVSDKGWAPServer::performBehindFilter() {
    auto self = shared_from_this();
    for (const auto& filter : behindFilters) {
        if (!filter) continue;
        const auto kind = filter->filterKind();
        if (!kind) continue;
        const bool matches = *kind == VADODBehindFilter::Always ||
                             (*kind == VADODBehindFilter::AfterSuccess && !vadodError) ||
                             (*kind == VADODBehindFilter::AfterFailure && vadodError);
        if (!matches) continue;
        // Filters see the whole reply object (or its text when it is not JSON), not a
        // subclass's view of it. A background filter gets the reply as the run left it, so
        // a later start on this thread cannot change it under the filter.
        base::Json headers = responseHeaders.value_or(base::Json::object());
        const int status = vadodRequest_ ? vadodRequest_->responseStatusCode() : 0;
        base::Json response;
        if (auto parsed = parsedResponse())
            response = std::move(*parsed);
        else if (auto text = responseString())
            response = *text;
        if (filter->isBackGround()) {
            base::DispatchQueue::global()->async([filter, self, headers = std::move(headers),
                                                  status, response = std::move(response)] {
                filter->zozeServer(self, headers, status, response, nullptr);
            });
        } else {
            filter->zozeServer(self, headers, status, response, nullptr);
        }
    }
}

// --- starts --------------------------------------------------------------------------------

void KVSDKGWAPServer::startAsynchronous() {
    ++runId_;
    clearData();
    setupRequestDataSourceAndRequest();
    openSDKNSLog("%s %d: %s", __func__, __LINE__, apiMethod_.c_str());
    vadodRequest()->startAsynchronous();
    VADODServerQueue::shareInstance()->addRequest(shared_from_this());
}

void KVSDKGWAPServer::startSynchronous() {
    auto self = shared_from_this();
    clearData();
    setupRequestDataSourceAndRequest();
    auto wrapper = vadodRequest();
    bool transferred = wrapper->startSynchronous();
    auto reply = parseReply(wrapper->responseString());
    if (checkSessionIdExpiredAndAutoLoginWithResponse(reply)) {
        // The resend carries the new session and the current time, signed afresh.
        refreshTimeStamp();
        clearData();
        setupRequestDataSourceAndRequest();
        transferred = wrapper->startSynchronous();
        reply = parseReply(wrapper->responseString());
    }
    if (transferred) {
        setResponseFromRquest(*wrapper);
        std::shared_ptr<VADODErrorResponse> error;
        auto handler = errorHandle.lock();
        std::optional<std::shared_ptr<VADODErrorResponse>> handled;
        if (handler) handled = handler->vadodErrorHandleWithServer(*this);
        if (handled) {
            error = *handled;
        } else if (!reply) {
            error = VADODErrorResponse::modelWithJSON(
                base::Json{{"code", VADODErrorResponse::kJSONParseCode},
                           {"msg", VADODErrorResponse::kJSONParseMessage}});
            error->errorLocation =
                std::string("KVSDKGWAPServer::startSynchronous line ") + std::to_string(__LINE__);
        } else if (replyIsError(reply)) {
            error = handleError(reply);
        }
        if (error)
            vadodError = std::move(error);
        else
            cacheResponseString();
    } else {
        haveError(wrapper->error());
    }
    responseHeaders = wrapper->responseHeaders();
    requestHeaders = wrapper->requestHeaders();
    if (vadodError)
        openSDKNSLog("%s %d: %s failed: %s", __func__, __LINE__, apiMethod_.c_str(),
                     vadodError->errorCode.value_or("").c_str());
    performBehindFilter();
}

void KVSDKGWAPServer::clearDelegatesAndCancel() {
    auto self = shared_from_this();
    ++runId_;
    if (vadodRequest_) vadodRequest_->cancelRequest();
    setDelegate(nullptr);
    setVadodRequest(nullptr);
    removeFromQueue();
    perfromRequestStartSelector = true;
    autoLoginTime = 0;
}

// --- the HTTP wrapper's reports ------------------------------------------------------------

void KVSDKGWAPServer::requestStarted(VADODRequest&) {
    auto self = shared_from_this();
    if (perfromRequestStartSelector) performDelegatStartSelector();
}

void KVSDKGWAPServer::requestFinished(VADODRequest& request) {
    auto self = std::static_pointer_cast<KVSDKGWAPServer>(shared_from_this());
    auto reply = parseReply(request.responseString());
    if (autoLoginTime <= 0) {
        ++autoLoginTime;
        if (isSessionExpiredReply(reply)) {
            // The request stays in the registry while the shared login runs off the main
            // thread; its outcome decides between a resend and reporting this reply.
            const unsigned run = runId_;
            std::weak_ptr<KVSDKGWAPServer> weak = self;
            VADODAutoLoginCoordinator::shared()->requestLogin([weak, run, reply](bool succeeded) {
                auto me = weak.lock();
                if (!me || me->runId_ != run) return;  // cancelled while waiting
                if (succeeded) {
                    me->perfromRequestStartSelector = false;  // the delegate heard the start
                    me->refreshTimeStamp();
                    me->startAsynchronous();
                } else {
                    me->finishAsynchronousRun(reply);
                }
            });
            return;
        }
    }
    finishAsynchronousRun(reply);
}

void KVSDKGWAPServer::finishAsynchronousRun(const std::optional<base::Json>& reply) {
    perfromRequestStartSelector = true;
    autoLoginTime = 0;
    auto wrapper = vadodRequest();
    setResponseFromRquest(*wrapper);
    requestHeaders = wrapper->requestHeaders();
    if (auto error = errorForReply(reply)) {
        openSDKNSLog("%s %d: %s failed: %s", __func__, __LINE__, apiMethod_.c_str(),
                     error->errorCode.value_or("").c_str());
        vadodError = std::move(error);
        performDelegatFailSelector();
    } else {
        cacheResponseString();
        performDelegatSuccessSelector();
    }
    performBehindFilter();
    removeFromQueue();
}

void KVSDKGWAPServer::requestFailed(VADODRequest& request) {
    auto self = shared_from_this();
    reportTransportFailure(request);
    perfromRequestStartSelector = true;
    autoLoginTime = 0;
}

// --- big-pipe membership -------------------------------------------------------------------

void KVSDKGWAPServer::bigpipeRequestStart(const VADODBigpipeRequest*) {
    performDelegatStartSelector();
}

void KVSDKGWAPServer::bigpipeRequestResponseHeaders(const VADODBigpipeRequest*,
                                                    const base::Json& headers) {
    performReciveResponseHeaders(headers);
}

void KVSDKGWAPServer::bigpipeRequestFailWithError(const VADODBigpipeRequest*,
                                                  std::shared_ptr<VADODErrorResponse> error) {
    vadodError = std::move(error);
    performDelegatFailSelector();
}

void KVSDKGWAPServer::bigpipeRequestSuccessWithResponseString(const VADODBigpipeRequest*,
                                                              const std::string& text) {
    auto reply = kvMutableObjectFromJSONString(text);
    setResponseData(base::Data(text.begin(), text.end()));
    if (replyIsError(reply)) {
        vadodError = handleError(reply);
        performDelegatFailSelector();
    } else {
        performDelegatSuccessSelector();
    }
}
