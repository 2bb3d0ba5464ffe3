#include "Logic/Checkin/WHTLogicEngine.h"

#include <algorithm>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDLogger.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/VADODUtility.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/SharedInstance.h"
#include "net/NetworkQueue.h"
#include "net/Reachability.h"

namespace {

// The platform's URL-loading codes a screen tells apart in a failure's "Code".
constexpr int kWhtNotConnectedCode = -1009;
constexpr int kWhtCannotConnectCode = -1004;
constexpr int kWhtTimedOutCode = -1001;
constexpr int kWhtBadServerResponseCode = -1011;

// The check-in road's logger: its debug calls write nothing, and what it is given never holds
// the session id, the key or a reply body.
ZDLogger& checkinLogger() {
    static ZDLogger logger(std::make_shared<ZDFileLogWriter>("WHTLogicEngine"), std::make_shared<ZDLogLevelFilter>());
    return logger;
}

base::SharedInstance<WHTNetworkQueue>& sharedWHTQueueSlot() {
    static auto* slot = new base::SharedInstance<WHTNetworkQueue>();
    return *slot;
}

base::SharedInstance<WHTLogicEngine>& sharedWHTEngineSlot() {
    static auto* slot = new base::SharedInstance<WHTLogicEngine>();
    return *slot;
}

std::mutex& whtBaseURLMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& whtBaseURL() {
    static std::string url;
    return url;
}

std::shared_ptr<WHTResponseError> whtNetworkError(int32_t code, base::Json userInfo) {
    auto error = std::make_shared<WHTResponseError>();
    error->errorCode = code;
    error->errorString = base::Bundle::localizedString("common_network_error");
    error->userInfo = std::move(userInfo);
    return error;
}

}  // namespace

void resetWHTCheckinForTesting() {
    if (auto queue = sharedWHTQueueSlot().existing())
        queue->cancelAllRequest();
    sharedWHTQueueSlot().resetForTesting();
    sharedWHTEngineSlot().resetForTesting();
    void resetWHTCallEnginesForTesting();
    resetWHTCallEnginesForTesting();
}

std::string urlEncodedString(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// --- replies and requests -------------------------------------------------------------------

void WHTURLResponse::initWithDictionary(const base::Json& dictionary) {
    retCode = base::jsonInt(dictionary, "result");
}

std::shared_ptr<WHTURLRequest> WHTURLRequest::create(std::string url) {
    return std::shared_ptr<WHTURLRequest>(new WHTURLRequest(std::move(url)));
}

void WHTURLRequest::setResponseDelegate(const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    responseDelegate_ = delegate;
    delegateAddress_ = delegate.get();
}

void WHTURLRequest::clearResponseDelegate() {
    responseDelegate_.reset();
    delegateAddress_ = nullptr;
}

// --- queue ----------------------------------------------------------------------------------

std::shared_ptr<WHTNetworkQueue> WHTNetworkQueue::sharedQueue() {
    return sharedWHTQueueSlot().get([] { return std::make_shared<WHTNetworkQueue>(); });
}

WHTNetworkQueue::WHTNetworkQueue() : queue_(net::NetworkQueue::create()) {
    // One request's failure never cancels the others.
    queue_->shouldCancelAllRequestsOnFailure = false;
    queue_->setMaxConcurrentOperationCount(net::NetworkQueue::kDefaultMaxConcurrentOperationCount);
    // The queue hears of a request after its engine did; it lets the request go.
    queue_->requestDidFinish = [this](net::HttpRequest& request) {
        checkinLogger().logDebug("request Finshed");
        ended(request);
    };
    queue_->requestDidFail = [this](net::HttpRequest& request) {
        checkinLogger().logDebug("request Failed");
        ended(request);
    };
}

WHTNetworkQueue::~WHTNetworkQueue() {
    queue_->requestDidFinish = nullptr;
    queue_->requestDidFail = nullptr;
    queue_->cancelAllOperations();
}

void WHTNetworkQueue::ended(const net::HttpRequest& request) {
    std::lock_guard guard(mutex_);
    std::erase_if(live_, [&](const auto& held) { return held.get() == &request; });
}

void WHTNetworkQueue::addRequest(const std::shared_ptr<WHTURLRequest>& request) {
    if (!request) return;
    {
        std::lock_guard guard(mutex_);
        request->tag = static_cast<int>(requestTag++);
        live_.push_back(request);
    }
    queue_->addOperation(request);
}

void WHTNetworkQueue::go() { queue_->go(); }

void WHTNetworkQueue::addRequestAndGo(const std::shared_ptr<WHTURLRequest>& request) {
    if (!request) return;
    addRequest(request);
    go();
}

void WHTNetworkQueue::cancelRequest(const std::shared_ptr<WHTURLRequest>& request) {
    if (!request) return;
    request->clearDelegatesAndCancel();
    ended(*request);
}

void WHTNetworkQueue::cancelRequestWithTag(int32_t tag) {
    for (const auto& request : requests())
        if (request->tag == tag) cancelRequest(request);
}

void WHTNetworkQueue::cancelRequestWithEngineDelegate(const WHTLogicEngineDelegate* delegate) {
    for (const auto& request : requests()) {
        if (!request->hasResponseDelegate(delegate)) continue;
        request->clearResponseDelegate();
        cancelRequest(request);
    }
}

void WHTNetworkQueue::cancelAllRequest() {
    for (const auto& request : requests())
        cancelRequest(request);
    queue_->cancelAllOperations();
}

std::vector<std::shared_ptr<WHTURLRequest>> WHTNetworkQueue::requests() const {
    std::lock_guard guard(mutex_);
    return live_;
}

// --- engine ---------------------------------------------------------------------------------

std::shared_ptr<WHTLogicEngine> WHTLogicEngine::sharedEngine() {
    return sharedWHTEngineSlot().get([] { return std::make_shared<WHTLogicEngine>(); });
}

WHTLogicEngine::WHTLogicEngine() {
    // Every engine stores the endpoint of the environment chosen at launch.
    std::string url;
    if (auto configured = ZDConfig::stringValue("ZC_URL_WHTSERVICES"))
        url = NSURLEX::URLWithStringAddingPercentEscapes(*configured).value_or("");
    std::lock_guard guard(whtBaseURLMutex());
    whtBaseURL() = url;
}

std::string WHTLogicEngine::baseURL() {
    std::lock_guard guard(whtBaseURLMutex());
    return whtBaseURL();
}

std::string WHTLogicEngine::signKey() {
    return base::jsonString(base::AppSettings::value("checkIn"), "signKey");
}

std::string WHTLogicEngine::sign(const std::map<std::string, std::string>& params, const std::string& key) {
    base::Json table = base::Json::object();
    for (const auto& [name, value] : params)
        table[name] = value;
    return VADODUtility::dictionaryToMD5String(table, key);
}

std::shared_ptr<WHTURLRequest> WHTLogicEngine::requestWithApi(const std::string& action, const std::string& module,
                                                              const std::map<std::string, std::string>& params) {
    if (action.empty() || module.empty()) return nullptr;
    std::map<std::string, std::string> table = params;
    const std::string device = UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier().value_or("");
    table["action"] = action;
    table["module"] = module;
    table["client_type"] = "1";
    table["client_version"] = "1.2.0";
    table["ttid"] = "492143@ude46567_rajtal_0.5.2";
    table["client_name"] = base::Bundle::identifier();
    table["client_source"] = "vEdoru";
    table["api_version"] = "1.2.2";
    table["wht_type"] = "shop";
    table["imei"] = device;
    table["imsi"] = device;
    table.erase("sid");
    table.erase("digest");
    const bool withSession = ZAPI::isLoggedIn();
    if (withSession) table["sid"] = ZAPI::wapSID();
    const std::string digest = sign(table, signKey());

    std::string url = baseURL() + "?";
    for (const auto& [name, value] : table) {
        if (name == "sid") continue;  // travels in its header
        url += urlEncodedString(name) + "=" + urlEncodedString(value) + "&";
    }
    url += "digest=" + urlEncodedString(digest);
    checkinLogger().logDebug("action=%s module=%s", action.c_str(), module.c_str());

    auto request = WHTURLRequest::create(url);
    if (withSession) request->addRequestHeader("sid", table["sid"]);
    request->signedParams = table;
    request->timeOutSeconds = static_cast<double>(ZDConfig::integerValue("ZC_TIMEOUT_WHT"));
    if (request->timeOutSeconds <= 0) request->timeOutSeconds = 20;
    request->useCookiePersistence = false;
    return request;
}

void WHTLogicEngine::startRequest(const std::shared_ptr<WHTURLRequest>& request) {
    WHTNetworkQueue::sharedQueue()->addRequestAndGo(request);
}

void WHTLogicEngine::send(const std::string& action, const std::string& module,
                          const std::map<std::string, std::string>& params, int32_t commandId,
                          const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    auto request = requestWithApi(action, module, params);
    if (!request) return;
    request->publicCMDID = commandId;
    request->delegate = shared_from_this();
    request->setResponseDelegate(delegate);
    startRequest(request);
}

void WHTLogicEngine::cancelRequest(const WHTLogicEngineDelegate* delegate) {
    if (!delegate) return;
    WHTNetworkQueue::sharedQueue()->cancelRequestWithEngineDelegate(delegate);
}

std::shared_ptr<WHTURLResponse> WHTLogicEngine::requestSuccess(WHTURLRequest&, const base::Json&) { return nullptr; }

void WHTLogicEngine::report(WHTURLRequest& request, const std::shared_ptr<WHTResponseError>& error) {
    error->publicCMDID = request.publicCMDID;
    if (auto delegate = request.responseDelegate()) delegate->whtLogicEngineFail(*this, request, error);
}

void WHTLogicEngine::requestFinished(net::HttpRequest& http) {
    auto* made = dynamic_cast<WHTURLRequest*>(&http);
    if (!made) return;
    auto request = std::static_pointer_cast<WHTURLRequest>(made->shared_from_this());
    const std::optional<std::string> body = request->responseString();
    std::optional<base::Json> document = body ? base::parseJson(*body) : std::nullopt;
    // An error page or a body that is no JSON object is a failure, not an empty success.
    if (request->responseStatusCode() >= 400 || !document || !document->is_object()) {
        base::Json details = {{"Code", kWhtBadServerResponseCode}, {"status", request->responseStatusCode()}};
        report(*request, whtNetworkError(kWhtBadServerResponseCode, details));
        return;
    }
    checkinLogger().logDebug("command %d answered %zu bytes", static_cast<int>(request->publicCMDID),
                             body ? body->size() : size_t(0));
    auto error = std::make_shared<WHTResponseError>();
    error->errorCode = base::jsonInt(*document, "result");
    error->errorString = base::jsonString(*document, "desc");
    error->errorCodeString = std::to_string(base::jsonInt(*document, "errorType"));
    if (error->errorCode < 0) {
        report(*request, error);
        return;
    }
    std::shared_ptr<WHTURLResponse> reply = requestSuccess(*request, *document);
    if (!reply) return;
    if (auto delegate = request->responseDelegate()) delegate->whtLogicEngineSuccess(*this, *request, reply);
}

void WHTLogicEngine::requestFailed(net::HttpRequest& http) {
    auto* made = dynamic_cast<WHTURLRequest*>(&http);
    if (!made) return;
    auto request = std::static_pointer_cast<WHTURLRequest>(made->shared_from_this());
    const net::Error& failure = request->error();
    int platformCode = kWhtCannotConnectCode;
    if (failure.code == net::ErrorCode::RequestTimedOut) platformCode = kWhtTimedOutCode;
    if (net::Reachability::simulatedNetwork() == net::NetworkStatus::NotReachable) platformCode = kWhtNotConnectedCode;
    base::Json details = {{"Code", platformCode}, {"NSLocalizedDescription", failure.message}};
    report(*request, whtNetworkError(failure.intCode(), details));
}
