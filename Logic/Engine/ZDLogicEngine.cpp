#include "Logic/Engine/ZDLogicEngine.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"

#include <algorithm>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDLogger.h"
#include "Logic/TestingReset.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/JsonRead.h"

namespace {

constexpr double kTimeoutSeconds = 20;
constexpr char kLoginExpiredText[] = "用户登录过期";
constexpr size_t kRegisteredDeviceIdLength = 40;
constexpr int32_t kSessionInvalidCode = -105;
constexpr int32_t kNotLoggedInCode = -407;
constexpr int32_t kMostReplays = 2;  // a call is replayed while its tries are at most this

// The request layer's logger, one per process: a file writer named "ZDLogicEngine" behind the
// level filter. Its debug and info calls drop their messages and the writer opens no file,
// so nothing of a request reaches a log.
ZDLogger& engineLogger() {
    static ZDLogger logger(std::make_shared<ZDFileLogWriter>("ZDLogicEngine"), std::make_shared<ZDLogLevelFilter>());
    return logger;
}

// Every engine made, held for the life of the process.
std::vector<std::shared_ptr<ZDLogicEngine>>& liveEngines() {
    static std::vector<std::shared_ptr<ZDLogicEngine>> engines;
    return engines;
}

// Error replies that may still start an automatic login; lowered by every error reply.
int32_t errorBudget = 50;

std::shared_ptr<ZDResponseError> makeError(int32_t code, std::string text) {
    auto error = std::make_shared<ZDResponseError>();
    error->errorCode = code;
    error->errorString = std::move(text);
    return error;
}

// How to drop each engine made by singleton<T>().
std::vector<std::function<void()>>& singletonResets() {
    static auto* resets = new std::vector<std::function<void()>>();
    return *resets;
}

}  // namespace

void ZDLogicEngine::addSingletonReset(std::function<void()> reset) {
    singletonResets().push_back(std::move(reset));
}

void resetZDLogicEnginesForTesting() {
    for (const auto& reset : singletonResets())
        reset();
    std::vector<std::shared_ptr<ZDLogicEngine>> old;
    old.swap(liveEngines());
    errorBudget = 50;
}

std::shared_ptr<ZDLogicEngine> ZDLogicEngine::sharedEngine() {
    return singleton<ZDLogicEngine>();
}

void ZDLogicEngine::init() {
    liveEngines().push_back(shared_from_this());
}

std::shared_ptr<ZDURLRequest> ZDLogicEngine::requestWithApi(const std::optional<std::string>& api,
                                                            const base::Json& params,
                                                            std::any userInfo) {
    base::Json server = ZDConfig::get("ZC_URL_DAREV_SERVER");
    std::optional<std::string> url =
        NSURLEX::URLWithStringAddingPercentEscapes(server.is_string() ? server.get<std::string>() : "");
    // Without a usable address the request is still made: the HTTP client fails it when it
    // is sent, so the caller hears of it like of any transport failure.
    return requestWithUrl(url.value_or(""), api, params, std::move(userInfo));
}

std::shared_ptr<ZDURLRequest> ZDLogicEngine::requestWithUrl(const std::string& url,
                                                            const std::optional<std::string>& api,
                                                            const base::Json& params,
                                                            std::any userInfo) {
    auto request = ZDURLRequest::create(url);
    request->timeOutSeconds = kTimeoutSeconds;
    request->stringEncoding = "UTF-8";
    request->postFormat = net::FormDataRequest::PostFormat::URLEncoded;
    request->requestMethod = "POST";
    request->apiMethod = api.value_or("");
    request->isIpadVersion = base::Device::isTablet();
    request->tryTimes = 0;
    request->needSid = needSid;
    request->paramJsonString = params.is_null() ? "{}" : base::dumpJson(params);

    base::Json fields = getHTTPPostParams(api, request->paramJsonString);
    fields["sign"] = getParamsSign(fields);
    for (const auto& [key, value] : fields.items()) request->addPostValue(key, fieldText(value));

    request->userInfo = std::move(userInfo);
    request->delegate = weak_from_this();
    return request;
}

bool ZDLogicEngine::sendApi(const std::string& api, const base::Json& params, int32_t commandId,
                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                            std::any userInfo) {
    auto request = requestWithApi(api, params, std::move(userInfo));
    request->publicCMDID = commandId;
    request->setResponseDelegate(delegate);
    return ZDURLNetworkQueue::sharedQueue()->sendRequest(request);
}

std::string ZDLogicEngine::getVersionString() {
    base::DeviceFacts device = base::Device::current();
    std::string channel = "0";
    if (std::optional<std::string> ttid = ZDConfig::stringValue("ZP_TTID")) {
        size_t at = ttid->find('@');
        channel = at == std::string::npos ? "" : ttid->substr(0, at);
    }
    const bool tablet = device.idiom == base::UserInterfaceIdiom::Tablet;
    return std::string(tablet ? "iPad_" : "vEdoru_") + base::Bundle::shortVersion() + "_" +
           std::to_string(static_cast<int>(device.screenWidth * device.screenScale)) + "x" +
           std::to_string(static_cast<int>(device.screenHeight * device.screenScale)) + "_" +
           channel;
}

base::Json ZDLogicEngine::getHTTPPostParams(const std::optional<std::string>& api,
                                            const std::string& dataJson) {
    base::Json fields = base::Json::object();
    fields["appKey"] =
        std::to_string(static_cast<int32_t>(ZDConfig::integerValue("ZP_DAREV_APP_KEY")));
    if (api) fields["api"] = *api;
    fields["data"] = dataJson;
    fields["v"] = getVersionString();
    if (needSid) fields["sid"] = ZAPI::wapSID();
    std::string imei = VADODDevice::vadodUniqueGlobalDeviceIdentifier().value_or("");
    if (imei.empty()) imei = UIDeviceVADODIdentifierAddition::installIdentifier();
    fields["imei"] = imei;
    std::optional<std::string> deviceId = VADODConfiguration::shareInstance()->deviceID();
    if (deviceId && deviceId->size() == kRegisteredDeviceIdLength) fields["deviceId"] = imei;
    return fields;
}

std::string ZDLogicEngine::fieldText(const base::Json& value) {
    return value.is_string() ? value.get<std::string>() : base::dumpJson(value);
}

std::string ZDLogicEngine::getParamsSign(const base::Json& fields) const {
    std::vector<std::pair<std::string, std::string>> sorted;
    for (const auto& [key, value] : fields.items())
        if (key != "sign") sorted.emplace_back(key, fieldText(value));
    std::sort(sorted.begin(), sorted.end());
    const std::string secret = ZDConfig::stringValue("ZP_DAREV_APP_SECRET").value_or("");
    std::string text = secret;
    for (const auto& [key, value] : sorted) text += key + value;
    text += secret;
    return NSStringEX::md5Value(text);
}

std::shared_ptr<ZDResponse> ZDLogicEngine::requestSuccess(ZDURLRequest& request,
                                                          const base::Json& data) {
    auto response = std::make_shared<ZDResponse>();
    response->publicCMDID = request.publicCMDID;
    response->responseData = data;
    return response;
}

void ZDLogicEngine::requestFinished(net::HttpRequest& http) {
    auto* made = dynamic_cast<ZDURLRequest*>(&http);
    if (!made) return;
    // Held here: leaving the queue may drop the last other reference.
    auto request = std::static_pointer_cast<ZDURLRequest>(made->shared_from_this());
    ZDURLNetworkQueue::sharedQueue()->removeRequestBySeq(request->tag);
    if (request->retryStatus == 1) removeFromRetryList(*request);

    base::Json document;
    if (std::optional<std::string> text = request->responseString())
        document = base::parseJson(*text).value_or(base::Json());

    std::shared_ptr<ZDResponseError> error = retDegradatedError(document);
    if (!error) error = retError(document);
    if (!error) {
        std::shared_ptr<ZDResponse> reply = requestSuccess(*request, document);
        if (!reply) return;
        if (auto delegate = request->responseDelegate())
            delegate->zdLogicEngineSuccess(*this, *request, reply);
        return;
    }

    error->publicCMDID = request->publicCMDID;
    engineLogger().logDebug("command %d answered error %d", static_cast<int>(request->publicCMDID),
                            static_cast<int>(error->errorCode));
    --errorBudget;
    const bool sessionError =
        error->errorCode == kSessionInvalidCode || error->errorCode == kNotLoggedInCode;
    if (errorBudget >= 1 && sessionError && request->tryTimes <= kMostReplays &&
        handleSessionInvalid(*request))
        return;
    reportFailure(*request, error);
}

void ZDLogicEngine::requestFailed(net::HttpRequest& http) {
    auto* made = dynamic_cast<ZDURLRequest*>(&http);
    if (!made) return;
    auto request = std::static_pointer_cast<ZDURLRequest>(made->shared_from_this());
    ZDURLNetworkQueue::sharedQueue()->removeRequestBySeq(request->tag);
    // A replay that failed is done with, like one that was answered.
    if (request->retryStatus == 1) removeFromRetryList(*request);
    auto error = makeError(request->error().intCode(),
                           base::Bundle::localizedString("common_network_error"));
    error->publicCMDID = request->publicCMDID;
    reportFailure(*request, error);
}

std::shared_ptr<ZDResponseError> ZDLogicEngine::retDegradatedError(const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    if (!base::hasKey(data, "degradatedCode") || base::jsonInt(data, "degradatedCode") == 0)
        return nullptr;
    return makeError(ZDResponseError::kUnknownErrorCode, base::jsonString(data, "degradatedMsg"));
}

std::shared_ptr<ZDResponseError> ZDLogicEngine::retError(const base::Json& document) {
    const base::Json& ret = base::jsonObject(document, "ret");
    if (!base::hasKey(ret, "retCod") || ret["retCod"].is_null())
        return makeError(ZDResponseError::kUnknownErrorCode,
                         base::Bundle::localizedString("ZDURL_UNKNOWN_ERROR"));
    const int32_t code = base::jsonInt(ret, "retCod");
    if (code >= 0) return nullptr;
    std::string text;
    if (!filterError(code) && base::hasKey(ret, "retMsg") && !ret["retMsg"].is_null())
        text = base::jsonString(ret, "retMsg");
    else
        text = base::Bundle::localizedString("common_error");
    return makeError(code, std::move(text));
}

bool ZDLogicEngine::filterError(int32_t code) {
    return (code >= -11 && code <= -2) || code == -99;
}

bool ZDLogicEngine::handleSessionInvalid(ZDURLRequest& request) {
    if (ZDUserInfoMgr::userToken().empty()) return false;
    auto copy = request.copyRequest();
    copy->userInfo = std::move(request.userInfo);
    request.userInfo.reset();
    copy->retryStatus = 0;
    copy->delegate = weak_from_this();
    retryRequests.push_back(copy);
    // One login for every road that met an expired session; the coordinator answers each
    // asker once, on the main thread.
    std::weak_ptr<ZDLogicEngine> engine = weak_from_this();
    VADODAutoLoginCoordinator::shared()->requestLogin([engine](bool succeeded) {
        auto self = engine.lock();
        if (!self) return;
        if (succeeded)
            self->kvLoginEngineSuccess();
        else
            self->kvLoginEngineFail();
    });
    return true;
}

void ZDLogicEngine::kvLoginEngineSuccess() {
    auto queue = ZDURLNetworkQueue::sharedQueue();
    for (const auto& request : std::vector(retryRequests)) {
        if (request->retryStatus != 0) continue;
        request->retryStatus = 1;
        ++request->tryTimes;
        request->replaceSidParam();
        queue->sendRequest(request);
    }
}

void ZDLogicEngine::kvLoginEngineFail() {
    std::vector<std::shared_ptr<ZDURLRequest>> waiting;
    std::erase_if(retryRequests, [&](const std::shared_ptr<ZDURLRequest>& request) {
        if (request->retryStatus != 0) return false;
        waiting.push_back(request);
        return true;
    });
    for (const auto& request : waiting) {
        auto error = makeError(ZDResponseError::kSessionExpiredCode, kLoginExpiredText);
        error->publicCMDID = request->publicCMDID;
        reportFailure(*request, error);
    }
}

void ZDLogicEngine::cancelRequest(const ZDLogicEngineDelegate* delegate) {
    if (!delegate) return;
    std::lock_guard guard(lock_);
    for (const auto& engine : std::vector(liveEngines()))
        engine->removeRetryRequestWithDelegate(delegate);
    ZDURLNetworkQueue::sharedQueue()->removeRequestWithDelegate(delegate);
}

void ZDLogicEngine::removeRetryRequestWithDelegate(const ZDLogicEngineDelegate* delegate) {
    std::vector<std::shared_ptr<ZDURLRequest>> removed;
    for (auto it = retryRequests.rbegin(); it != retryRequests.rend(); ++it)
        if ((*it)->hasResponseDelegate(delegate)) removed.push_back(*it);
    std::erase_if(retryRequests, [delegate](const std::shared_ptr<ZDURLRequest>& request) {
        return request->hasResponseDelegate(delegate);
    });
    for (const auto& request : removed) {
        request->detach();
        request->clearDelegatesAndCancel();
    }
}

void ZDLogicEngine::reportFailure(ZDURLRequest& request,
                                  const std::shared_ptr<ZDResponseError>& error) {
    if (auto delegate = request.responseDelegate())
        delegate->zdLogicEngineFail(*this, request, error);
}

void ZDLogicEngine::removeFromRetryList(const ZDURLRequest& request) {
    std::erase_if(retryRequests, [&request](const std::shared_ptr<ZDURLRequest>& member) {
        return member.get() == &request;
    });
}

const base::Json& ZDLogicEngine::replyData(const base::Json& document) {
    return replyMember(document, "data");
}

std::shared_ptr<ZDResponse> ZDLogicEngine::filledReply(std::shared_ptr<ZDResponse> reply,
                                                       const ZDURLRequest& request,
                                                       const base::Json& document) {
    if (!reply)
        return nullptr;
    reply->initWithDictionary(replyData(document));
    reply->publicCMDID = request.publicCMDID;
    return reply;
}
