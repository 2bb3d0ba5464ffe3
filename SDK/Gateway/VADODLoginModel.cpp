#include "SDK/Gateway/VADODLoginModel.h"

#include <cctype>
#include <cmath>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODLoginUtil.h"
#include "SDK/Gateway/VADODNetworkSDKUtil.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"

namespace {

constexpr char kGetAppTokenAPI[] = "com.virivo.client.sys.getAppToken";
constexpr char kLoginAPI[] = "com.virivo.client.sys.login";
constexpr char kAutoLoginAPI[] = "com.virivo.client.sys.autoLogin";

std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string location(const char* operation, int line) {
    return std::string(operation) + " " + std::to_string(line);
}

// A reply field as text: strings as they are, numbers in decimal, anything else "".
std::string field(const base::Json& data, const char* key) {
    auto found = data.find(key);
    if (found == data.end()) return "";
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return std::to_string(found->get<long long>());
    if (found->is_number()) return base::dumpJson(*found);
    return "";
}

// The login signature: appKey + md5(secret) + user + t, encoded in GB 18030, MD5 in lower-case
// hex; `lowerSecret` lower-cases the secret first (the password login does, the automatic
// login does not). In safe-secret mode the outside secret manager answers for the stored nick.
std::optional<std::string> zapiToken(const std::string& user, const std::string& t,
                                     bool lowerSecret) {
    auto configuration = VADODConfiguration::shareInstance();
    if (configuration->safeSecret())
        return VADODNetworkSDKUtil::getZapiTokenWithNick(
            configuration->accountInfo()->nick().value_or(""), t);
    const std::string secret =
        lowerSecret ? lowerCased(configuration->appSecret()) : configuration->appSecret();
    const std::string text = configuration->appKey().value_or("") +
                             lowerCased(vadodMd5(secret)) + user + t;
    auto bytes = base::utf8ToGB18030(text);
    if (!bytes) bytes = base::utf8ToGB18030(text, base::Conversion::Lossy);
    if (!bytes) return std::nullopt;
    return base::md5Hex(*bytes, base::HexCase::Lower);
}

// The result dictionary of a login reply's data; `timeKey` is the reply's name of the time.
base::Json resultOf(const base::Json& data, const char* timeKey, bool withToken) {
    base::Json result = base::Json::object();
    auto put = [&](const char* key, const char* replyKey) {
        std::string value = field(data, replyKey);
        if (!value.empty()) result[key] = value;
    };
    put(kVADODLoginSDKZapiSession, "zapiSession");
    put(kVADODLoginSDKSessionId, "sid");
    put(kVADODLoginSDKNick, "nick");
    put(kVADODLoginSDKUserId, "userId");
    if (withToken) put(kVADODLoginSDKAutoToken, "token");
    put(kVADODLoginSDKEcode, "ecode");
    put(kVADODLoginSDKTime, timeKey);
    if (auto cookies = data.find("cookies"); cookies != data.end() && !cookies->is_null())
        result[kVADODLoginSDKCookies] = *cookies;
    put(kVADODLoginSDKSSToken, "ssoToken");
    put(kVADODLoginSDKLoginKey, "loginKey");
    return result;
}

bool hasSession(const base::Json& result) {
    return result.contains(kVADODLoginSDKSessionId) && result.contains(kVADODLoginSDKEcode);
}

std::string textOf(const base::Json& result, const char* key) {
    auto found = result.find(key);
    return found != result.end() && found->is_string() ? found->get<std::string>() : "";
}

std::shared_ptr<base::OperationQueue> modelQueue() {
    static const auto queue = base::OperationQueue::create("VADODLoginModel");
    return queue;
}

}  // namespace

std::string vadodLoginTimeStamp() {
    const double now =
        base::Clock::now() + VADODConfiguration::shareInstance()->timestampOffset();
    return std::to_string(static_cast<long>(std::floor(now)));
}

std::shared_ptr<VADODErrorResponse> vadodLoginError(const char* code,
                                                    const std::string& where) {
    std::string message = "未知错误";
    if (std::string(code) == kLoginUsernameOrPasswordIsNULL)
        message = "用户名或密码不能为空";
    else if (std::string(code) == kLoginPubKeyOrAppTokenIsNULL)
        message = "pubkey或appToken不能为空";
    else if (std::string(code) == kLoginAutoLoginTokenIsNULL)
        message = "自动登录令牌不能为空";
    auto error = std::make_shared<VADODErrorResponse>();
    error->errorCode = code;
    error->msg = message;
    error->errorLocation = where;
    return error;
}

// --- the base model ------------------------------------------------------------------------

void VADODLoginModel::setModelSuccessBlock(VADODLoginEngine::SuccessBlock block) {
    std::lock_guard guard(lock_);
    success_ = std::move(block);
}
void VADODLoginModel::setModelFailureBlock(VADODLoginEngine::FailBlock block) {
    std::lock_guard guard(lock_);
    failure_ = std::move(block);
}
void VADODLoginModel::setNeedCheckCodeBlock(VADODLoginEngine::NeedCheckCodeBlock block) {
    std::lock_guard guard(lock_);
    checkCode_ = std::move(block);
}
VADODLoginEngine::SuccessBlock VADODLoginModel::modelSuccessBlock() const {
    std::lock_guard guard(lock_);
    return success_;
}
VADODLoginEngine::FailBlock VADODLoginModel::modelFailureBlock() const {
    std::lock_guard guard(lock_);
    return failure_;
}
VADODLoginEngine::NeedCheckCodeBlock VADODLoginModel::needCheckCodeBlock() const {
    std::lock_guard guard(lock_);
    return checkCode_;
}

std::optional<base::Json> VADODLoginModel::responseJSON() const {
    if (responseString.empty()) return std::nullopt;
    return kvObjectFromJSONString(responseString);
}

void VADODLoginModel::startWithBlock(ModelBlock block) {
    {
        std::lock_guard guard(lock_);
        loginModelBlock_ = std::move(block);
    }
    modelQueue()->addOperation(std::static_pointer_cast<base::Operation>(shared_from_this()));
}

void VADODLoginModel::cancelRequest() {
    std::lock_guard guard(lock_);
    delegate.reset();
    success_ = nullptr;
    failure_ = nullptr;
    checkCode_ = nullptr;
    loginModelBlock_ = nullptr;
}

void VADODLoginModel::report() {
    auto self = std::static_pointer_cast<VADODLoginModel>(shared_from_this());
    auto call = [self] {
        ModelBlock block;
        {
            std::lock_guard guard(self->lock_);
            block = self->loginModelBlock_;
        }
        if (block) block(*self, self->error);
    };
    if (base::RunLoop::isMainThread())
        call();
    else
        base::dispatchMain(call);
}

void VADODLoginModel::chooseEndpoint(KVSDKGWAPServer& request) const {
    if (!httpsLogin) return;
    const std::string secure = VADODConfiguration::shareInstance()->wapAPISecurityURL();
    if (!secure.empty()) request.mainURLForRequest = secure;
}

std::optional<base::Json> VADODLoginModel::send(KVSDKGWAPServer& request,
                                                const std::string& where,
                                                std::shared_ptr<VADODErrorResponse>& errorOut) {
    request.startSynchronous();
    responseString = request.responseString().value_or("");
    if (request.vadodError) {
        errorOut = request.vadodError;
        errorOut->errorLocation = where;
        return std::nullopt;
    }
    auto reply = responseJSON();
    if (!reply || !reply->is_object()) return base::Json::object();
    auto data = reply->find("data");
    return data != reply->end() && data->is_object() ? *data : base::Json::object();
}

// --- the app token -------------------------------------------------------------------------

std::shared_ptr<VADODLoginGetAppTokenModel> VADODLoginGetAppTokenModel::create() {
    return std::shared_ptr<VADODLoginGetAppTokenModel>(new VADODLoginGetAppTokenModel);
}

std::optional<base::Json> VADODLoginGetAppTokenModel::getAppToken(
    std::shared_ptr<VADODErrorResponse>& errorOut) {
    if (username.empty()) {
        errorOut = vadodLoginError(kLoginUsernameOrPasswordIsNULL, location(__func__, __LINE__));
        return std::nullopt;
    }
    auto request = KVSDKGWAPServer::requestWithMethod(kGetAppTokenAPI);
    request->addDataParam(username, "key");
    chooseEndpoint(*request);  // the public key comes over the secure road too
    auto data = send(*request, location(__func__, __LINE__), errorOut);
    if (!data) {
        openSDKNSLog("%s %d: app token failed: %s", __func__, __LINE__,
                     errorOut->errorCode.value_or("").c_str());
        return std::nullopt;
    }
    const std::string key = field(*data, "pubKey");
    const std::string token = field(*data, "token");
    if (key.empty() || token.empty()) {
        errorOut = vadodLoginError(kLoginUnKnowError, location(__func__, __LINE__));
        return std::nullopt;
    }
    return base::Json{{"pubKey", key}, {"autoLoginToken", token}};
}

void VADODLoginGetAppTokenModel::main() {
    std::shared_ptr<VADODErrorResponse> failure;
    if (auto result = getAppToken(failure)) {
        pubkey = textOf(*result, "pubKey");
        appToken = textOf(*result, "autoLoginToken");
    }
    error = failure;
    report();
}

// --- the password login --------------------------------------------------------------------

std::shared_ptr<VADODLoginLoginModel> VADODLoginLoginModel::create() {
    return std::shared_ptr<VADODLoginLoginModel>(new VADODLoginLoginModel);
}

std::optional<base::Json> VADODLoginLoginModel::loginWithUsername(
    const std::string& name, const std::string& secret, const std::string& token,
    const std::string& key, const std::string& codeId, const std::string& code,
    std::shared_ptr<VADODErrorResponse>& errorOut) {
    if (name.empty() || secret.empty()) {
        errorOut = vadodLoginError(kLoginUsernameOrPasswordIsNULL, location(__func__, __LINE__));
        return std::nullopt;
    }
    if (token.empty() || key.empty()) {
        errorOut = vadodLoginError(kLoginPubKeyOrAppTokenIsNULL, location(__func__, __LINE__));
        return std::nullopt;
    }
    // A key the encryption cannot use fails the login here instead of sending nothing.
    auto encrypted = VADODLoginUtil::rsaEncrypt(secret, key);
    if (!encrypted) {
        errorOut = vadodLoginError(kLoginUnKnowError, location(__func__, __LINE__));
        return std::nullopt;
    }
    const auto configuration = VADODConfiguration::shareInstance();
    const std::string t = vadodLoginTimeStamp();
    auto request = KVSDKGWAPServer::requestWithMethod(kLoginAPI);
    request->usePost = true;
    request->addParam(t, "t");
    request->addParam("v3", "v");
    request->addDataParam(configuration->appKey().value_or(""), "appKey");
    request->addDataParam(name, "username");
    request->addDataParam(token, "token");
    request->addDataParam(*encrypted, "password");
    request->addDataParam("true", "needSSOToken");
    if (!codeId.empty() && !code.empty()) {
        request->addDataParam(codeId, "checkCodeId");
        request->addDataParam(code, "checkCode");
    }
    if (auto signature = zapiToken(name, t, true)) request->addDataParam(*signature, "zapiToken");
    chooseEndpoint(*request);
    auto data = send(*request, location(__func__, __LINE__), errorOut);
    if (!data) {
        openSDKNSLog("%s %d: login failed: %s / %s", __func__, __LINE__,
                     errorOut->errorCode.value_or("").c_str(),
                     errorOut->sub_code.value_or("").c_str());
        return std::nullopt;
    }
    base::Json result = resultOf(*data, "time", true);
    if (!hasSession(result)) {
        errorOut = vadodLoginError(kLoginUnKnowError, location(__func__, __LINE__));
        return std::nullopt;
    }
    openSDKNSLog("%s %d: login succeeded (%zu bytes of reply)", __func__, __LINE__,
                 responseString.size());
    return result;
}

void VADODLoginLoginModel::main() {
    std::shared_ptr<VADODErrorResponse> failure;
    if (auto result = loginWithUsername(username, password, appToken, pubkey, checkCodeId,
                                        checkCode, failure)) {
        zapiSession = textOf(*result, kVADODLoginSDKZapiSession);
        sid = textOf(*result, kVADODLoginSDKSessionId);
        nick = textOf(*result, kVADODLoginSDKNick);
        userId = textOf(*result, kVADODLoginSDKUserId);
        loginToken = textOf(*result, kVADODLoginSDKAutoToken);
        ecode = textOf(*result, kVADODLoginSDKEcode);
        logintime = textOf(*result, kVADODLoginSDKTime);
        cookies = result->value(kVADODLoginSDKCookies, base::Json());
    }
    error = failure;
    report();
}

// --- the automatic login -------------------------------------------------------------------

std::shared_ptr<VADODLoginAutoLoginModel> VADODLoginAutoLoginModel::create() {
    return std::shared_ptr<VADODLoginAutoLoginModel>(new VADODLoginAutoLoginModel);
}

std::optional<base::Json> VADODLoginAutoLoginModel::autoLoginWithUsername(
    const std::string& name, const std::string& token,
    std::shared_ptr<VADODErrorResponse>& errorOut) {
    if (name.empty()) {
        errorOut = vadodLoginError(kLoginUsernameOrPasswordIsNULL, location(__func__, __LINE__));
        return std::nullopt;
    }
    if (token.empty()) {
        errorOut = vadodLoginError(kLoginAutoLoginTokenIsNULL, location(__func__, __LINE__));
        return std::nullopt;
    }
    const auto configuration = VADODConfiguration::shareInstance();
    const std::string t = vadodLoginTimeStamp();
    auto request = KVSDKGWAPServer::requestWithMethod(kAutoLoginAPI);
    request->usePost = true;
    request->addParam(t, "t");
    request->addParam("v3", "v");
    request->addDataParam(name, "key");
    request->addDataParam(token, "token");
    request->addDataParam(configuration->appKey().value_or(""), "appKey");
    request->addDataParam("true", "needSSOToken");
    if (auto signature = zapiToken(name, t, false))
        request->addDataParam(*signature, "zapiToken");
    chooseEndpoint(*request);
    auto data = send(*request, location(__func__, __LINE__), errorOut);
    if (!data) {
        openSDKNSLog("%s %d: automatic login failed: %s / %s", __func__, __LINE__,
                     errorOut->errorCode.value_or("").c_str(),
                     errorOut->sub_code.value_or("").c_str());
        return std::nullopt;
    }
    base::Json result = resultOf(*data, "logintime", false);
    if (!hasSession(result)) {
        errorOut = vadodLoginError(kLoginUnKnowError, location(__func__, __LINE__));
        return std::nullopt;
    }
    openSDKNSLog("%s %d: automatic login succeeded", __func__, __LINE__);
    return result;
}
