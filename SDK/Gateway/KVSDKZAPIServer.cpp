#include "SDK/Gateway/KVSDKZAPIServer.h"

#include <algorithm>
#include <vector>

#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

namespace {

constexpr char kTimestampFormat[] = "yyyy-MM-dd HH:mm:ss";

// The text a parameter travels as: strings as they are, every other value as its JSON text
// (the parameter source's rule, so the sign covers exactly what is sent).
std::string wireText(const base::Json& value) {
    return value.is_string() ? value.get<std::string>() : kvJSONString(value);
}

// The reply body with line feeds and carriage returns removed and tabs widened to four
// spaces, so that replies with raw control characters inside strings still parse.
base::Data cleanedReply(const base::Data& bytes) {
    base::Data cleaned;
    cleaned.reserve(bytes.size());
    for (uint8_t byte : bytes) {
        if (byte == '\n' || byte == '\r') continue;
        if (byte == '\t') {
            cleaned.insert(cleaned.end(), 4, ' ');
            continue;
        }
        cleaned.push_back(byte);
    }
    return cleaned;
}

}  // namespace

// --- creation and parameters -------------------------------------------------------------

std::shared_ptr<KVSDKZAPIServer> KVSDKZAPIServer::requestWithMethod(const std::string& method) {
    std::shared_ptr<KVSDKZAPIServer> request(new KVSDKZAPIServer);
    request->initWithMethod(method);
    return request;
}

void KVSDKZAPIServer::initWithMethod(const std::string& method) {
    apiMethod_ = method;
    usePost = true;
    needsUserSession = true;
    auto dataSource = vadodRequestDataSource();
    dataSource->mainURL = VADODConfiguration::shareInstance()->wapAPIURL();
    dataSource->usePost = usePost;
    vadodRequest();  // the wrapper, with this request as its delegate and data source
}

void KVSDKZAPIServer::setupDataSource(VADODRequestDataSource& dataSource) {
    dataSource.serverKind = VADODRequestDataSource::OpenPlatform;
}

void KVSDKZAPIServer::addParam(const base::Json& value, const std::string& key) {
    vadodRequestDataSource()->addParam(value, key);
}

void KVSDKZAPIServer::removeParam(const std::string& key) {
    vadodRequestDataSource()->removeParamForKey(key);
}

std::string KVSDKZAPIServer::param(const std::string& key) {
    const auto& all = params();
    auto it = all.find(key);
    return it != all.end() ? wireText(*it) : std::string();
}

void KVSDKZAPIServer::setupZAPIRequestProtocolParameters() {
    const auto configuration = VADODConfiguration::shareInstance();
    addParam(configuration->appKey().value_or(std::string()), "app_key");
    addParam("json", "format");
    addParam("2.0", "v");
    addParam("md5", "sign_method");
    addParam(apiMethod_, "method");
    const std::string session =
        configuration->accountInfo()->zapiSession().value_or(std::string());
    if (needsUserSession && !session.empty())
        addParam(session, "session");
    else
        removeParam("session");
    if (!params().contains("timestamp")) {
        const double corrected = base::Clock::now() + configuration->timestampOffset();
        addParam(vadodStringWithFormat(corrected, kTimestampFormat), "timestamp");
    }
}

std::string KVSDKZAPIServer::signBaseString() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : params().items())
        if (key != "sign") keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const auto& key : keys) text += key + wireText(params().at(key));
    return text;
}

std::optional<std::string> KVSDKZAPIServer::sign() {
    const auto configuration = VADODConfiguration::shareInstance();
    const std::string text = signBaseString();
    if (configuration->safeSecret()) {
        auto manager = KVSecretMgr::sharedInstance();
        if (!manager) return std::nullopt;
        return manager->getZapiSignWithParam(text);
    }
    const std::string& secret = configuration->appSecret();
    return vadodMd5(secret + text + secret);
}

void KVSDKZAPIServer::setupZAPIRequestDataSourceAndRequest() {
    vadodRequest()->timeOutSeconds = timeOutSeconds;
    auto dataSource = vadodRequestDataSource();
    // A user's session never travels in a URL (where proxies and server logs keep it): a
    // request that carries one goes as a POST whatever usePost says.
    dataSource->usePost = usePost || params().contains("session");
    dataSource->mainURL = !mainURLForRequest.empty()
                              ? mainURLForRequest
                              : VADODConfiguration::shareInstance()->zapiAPIURL();
    // A null sign is stored as the empty string, which the server rejects.
    const auto signature = sign();
    addParam(signature ? base::Json(*signature) : base::Json(), "sign");
}

std::string KVSDKZAPIServer::endpoint() { return vadodRequestDataSource()->mainURL; }

// --- reading replies -----------------------------------------------------------------------

std::shared_ptr<VADODErrorResponse> KVSDKZAPIServer::handleError(
    const std::optional<base::Json>& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    auto it = reply->find("error_response");
    if (it == reply->end()) return nullptr;
    auto error = VADODErrorResponse::modelWithJSON(it->is_object() ? *it : base::Json::object());
    error->raw = *it;
    return error;
}

void KVSDKZAPIServer::setResponseFromRquest(VADODRequest& request) {
    const auto& bytes = request.responseData();
    setResponseData(bytes ? std::optional<base::Data>(cleanedReply(*bytes)) : std::nullopt);
}

std::shared_ptr<VADODErrorResponse> KVSDKZAPIServer::readReply(VADODRequest& request,
                                                               const char* where) {
    setResponseFromRquest(request);
    requestHeaders = request.requestHeaders();
    std::shared_ptr<VADODErrorResponse> error;
    std::optional<std::shared_ptr<VADODErrorResponse>> handled;
    if (auto handler = errorHandle.lock()) handled = handler->vadodErrorHandleWithServer(*this);
    if (handled) {
        error = *handled;
    } else {
        auto reply = parsedResponse();
        if (!reply || !reply->is_object()) {
            // A reply that is not a JSON object carries neither a result nor an error.
            error = VADODErrorResponse::modelWithJSON(
                base::Json{{"code", VADODErrorResponse::kJSONParseCode},
                           {"msg", VADODErrorResponse::kJSONParseMessage}});
            error->errorLocation = std::string("KVSDKZAPIServer::") + where;
        } else {
            error = handleError(reply);
        }
    }
    if (error) {
        openSDKNSLog("%s %d: %s failed: %s", where, __LINE__, apiMethod_.c_str(),
                     error->errorCode.value_or("").c_str());
        vadodError = error;
    } else {
        cacheResponseString();
    }
    return error;
}

// --- starts --------------------------------------------------------------------------------

void KVSDKZAPIServer::startAsynchronous() {
    ++runId_;
    clearData();
    isFromCache = false;
    setupZAPIRequestProtocolParameters();
    setupZAPIRequestDataSourceAndRequest();
    openSDKNSLog("%s %d: %s", __func__, __LINE__, apiMethod_.c_str());
    vadodRequest()->startAsynchronous();
    VADODServerQueue::shareInstance()->addRequest(shared_from_this());
}

void KVSDKZAPIServer::startSynchronous() {
    auto self = shared_from_this();
    clearData();
    isFromCache = false;
    setupZAPIRequestProtocolParameters();
    setupZAPIRequestDataSourceAndRequest();
    openSDKNSLog("%s %d: %s", __func__, __LINE__, apiMethod_.c_str());
    auto wrapper = vadodRequest();
    const bool transferred = wrapper->startSynchronous();
    responseHeaders = wrapper->responseHeaders();
    if (transferred) {
        readReply(*wrapper, __func__);
    } else {
        requestHeaders = wrapper->requestHeaders();
        haveError(wrapper->error());
        openSDKNSLog("%s %d: %s failed: %s", __func__, __LINE__, apiMethod_.c_str(),
                     vadodError->errorCode.value_or("").c_str());
    }
}

void KVSDKZAPIServer::clearDelegatesAndCancel() {
    auto self = shared_from_this();
    ++runId_;
    if (vadodRequest_) vadodRequest_->cancelRequest();
    setDelegate(nullptr);
    requestDidStartSelector = nullptr;
    requestDidFinishSelector = nullptr;
    requestDidFailedSelector = nullptr;
    // The cancelled wrapper has forgotten its delegate; the next start makes a fresh one.
    setVadodRequest(nullptr);
    removeFromQueue();
}

// --- the HTTP wrapper's reports ------------------------------------------------------------

void KVSDKZAPIServer::requestStarted(VADODRequest&) {
    auto self = shared_from_this();
    performDelegatStartSelector();
}

void KVSDKZAPIServer::requestFinished(VADODRequest& request) {
    auto self = shared_from_this();
    if (readReply(request, __func__))
        performDelegatFailSelector();
    else
        performDelegatSuccessSelector();
    removeFromQueue();
}

void KVSDKZAPIServer::requestFailed(VADODRequest& request) {
    auto self = shared_from_this();
    reportTransportFailure(request);
}
