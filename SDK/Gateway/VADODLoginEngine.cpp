#include "SDK/Gateway/VADODLoginEngine.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODCookieUtility.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODInstalledComponent.h"
#include "SDK/Gateway/VADODLoginModel.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace {

constexpr char kCheckLoginAPI[] = "com.virivo.client.sys.checklogin";
constexpr char kCheckCodeAPI[] = "com.virivo.client.sys.checkcode";
constexpr char kNeedCheckCode[] = "ERROR_NEED_CHECK_CODE";
constexpr char kNeedCheckCodeNumber[] = "1003";

std::string where(const char* operation, int line) {
    return std::string(operation) + ", " + std::to_string(line);
}

std::string textOf(const base::Json& object, const char* key) {
    if (!object.is_object()) return "";
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

std::optional<std::string> optionalText(const base::Json& object, const char* key) {
    std::string text = textOf(object, key);
    if (text.empty()) return std::nullopt;
    return text;
}

// The reply's "data" object of a finished request; empty when there is none.
base::Json replyData(const KVSDKGWAPServer& request) {
    auto reply = request.responseJSON();
    if (!reply || !reply->is_object()) return base::Json::object();
    auto data = reply->find("data");
    return data != reply->end() && data->is_object() ? *data : base::Json::object();
}

// The integer value of a reply field, as the gateway sends it (a number or its text); a
// number the integer cannot hold counts as a malformed field (0), never converted.
long integerValue(const base::Json& data, const char* key) {
    auto found = data.find(key);
    if (found == data.end()) return 0;
    if (found->is_boolean()) return found->get<bool>() ? 1 : 0;
    if (found->is_number_unsigned()) {
        const uint64_t number = found->get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<long>::max()) ? 0 : static_cast<long>(number);
    }
    if (found->is_number_integer()) return static_cast<long>(found->get<int64_t>());
    if (found->is_number()) {
        const double number = std::trunc(found->get<double>());
        constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
        if (!std::isfinite(number) || number >= kLimit || number < -kLimit) return 0;
        return static_cast<long>(number);
    }
    if (found->is_string()) return std::strtol(found->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

// Runs a call's work: on the calling thread for a synchronous call (the caller waits, as on a
// serial queue's sync), else on a serial queue of the call's own.
void runWork(bool syn, const char* label, std::function<void()> work) {
    if (syn) {
        work();
        return;
    }
    auto queue = base::DispatchQueue::create(label);
    queue->async([queue, work = std::move(work)] { work(); });
}

// A callback: on the main thread when asked (not waiting for it), else at once.
void deliver(bool onMain, std::function<void()> call) {
    if (onMain)
        base::dispatchMain(std::move(call));
    else
        call();
}

// deliver() for one call's callbacks: each runs only while no cancelReqeust() came after the
// call began (`epochs` counts the cancels; `owner` keeps it alive).
std::function<void(bool, std::function<void()>)> cancellableDelivery(
    std::shared_ptr<VADODLoginEngine> owner, const std::atomic<unsigned>& epochs) {
    const unsigned epoch = epochs;
    return [owner = std::move(owner), &epochs, epoch](bool onMain, std::function<void()> call) {
        deliver(onMain, [owner, &epochs, epoch, call = std::move(call)] {
            if (epochs == epoch) call();
        });
    };
}

// Writes a login's session into the account store; `loginToken` is the auto-login token to
// keep (a password login's from its reply, an automatic login's the one it used).
void storeSession(VADODAccountInfo& account, const base::Json& session,
                  const std::optional<std::string>& loginToken) {
    account.setZapiSession(optionalText(session, kVADODLoginSDKZapiSession));
    account.setSid(optionalText(session, kVADODLoginSDKSessionId));
    account.setNick(optionalText(session, kVADODLoginSDKNick));
    account.setUserId(optionalText(session, kVADODLoginSDKUserId));
    account.setLoginToken(loginToken);
    account.setEcode(optionalText(session, kVADODLoginSDKEcode));
    account.setLogintime(optionalText(session, kVADODLoginSDKTime));
    account.setCookies(session.value(kVADODLoginSDKCookies, base::Json()));
    account.setLoginKey(optionalText(session, kVADODLoginSDKLoginKey));
    account.setSsoToken(optionalText(session, kVADODLoginSDKSSToken));
}

}  // namespace

struct VADODLoginEngine::State {
    // One lock per kind of call, made with the engine.
    std::mutex loginLock, autoLoginLock, sessionLock, checkCodeLock;
    mutable std::mutex lock;  // guards the fields below
    VADODLoginResult last;
    std::shared_ptr<VADODLoginGetAppTokenModel> getAppTokenModel;
    std::shared_ptr<VADODLoginLoginModel> loginModel;
    std::shared_ptr<VADODLoginAutoLoginModel> autoLoginModel;
    std::atomic<bool> httpsLogin = true;
    // Bumped by cancelReqeust(): callbacks of login calls made before it are dropped.
    std::atomic<unsigned> cancelEpoch = 0;
};

VADODLoginEngine::VADODLoginEngine() : state_(std::make_unique<State>()) {}
VADODLoginEngine::~VADODLoginEngine() = default;

std::shared_ptr<VADODLoginEngine> VADODLoginEngine::shareInstance() {
    static std::mutex creating;
    std::lock_guard guard(creating);
    if (auto engine = installed()) return engine;
    auto engine = std::make_shared<VADODLoginEngine>();
    install(engine);
    return engine;
}

std::shared_ptr<VADODLoginEngine> VADODLoginEngine::installed() {
    return VADODInstalledComponent<VADODLoginEngine>::get();
}

void VADODLoginEngine::install(std::shared_ptr<VADODLoginEngine> engine) {
    VADODInstalledComponent<VADODLoginEngine>::set(std::move(engine));
}

// --- password login ------------------------------------------------------------------------

VADODLoginResult VADODLoginEngine::loginWithUsername(
    const std::string& username, const std::string& password, bool syn,
    const base::Json& userInfo, bool needMainThreadCallBack, SuccessBlock successBlock,
    FailBlock failBlock, NeedCheckCodeBlock needCheckCodeBlock) {
    return loginWithUsername(username, password, "", "", syn, userInfo, needMainThreadCallBack,
                             std::move(successBlock), std::move(failBlock),
                             std::move(needCheckCodeBlock));
}

VADODLoginResult VADODLoginEngine::loginWithUsername(
    const std::string& username, const std::string& password, const std::string& checkCodeId,
    const std::string& checkCode, bool syn, const base::Json& userInfo,
    bool /*needMainThreadCallBack*/, SuccessBlock successBlock, FailBlock failBlock,
    NeedCheckCodeBlock needCheckCodeBlock) {
    auto self = shared_from_this();
    auto outcome = std::make_shared<VADODLoginResult>();
    auto report = cancellableDelivery(self, state_->cancelEpoch);
    runWork(syn, "VADODLoginEngine.login", [=, this] {
        std::lock_guard kind(state_->loginLock);
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        VADODLoginResult& result = *outcome;

        auto tokenModel = VADODLoginGetAppTokenModel::create();
        tokenModel->username = username;
        tokenModel->userInfo = userInfo;
        tokenModel->synchronous = syn;
        tokenModel->httpsLogin = httpsLogin();
        tokenModel->setModelSuccessBlock(successBlock);
        tokenModel->setModelFailureBlock(failBlock);
        tokenModel->setNeedCheckCodeBlock(needCheckCodeBlock);
        {
            std::lock_guard guard(state_->lock);
            state_->getAppTokenModel = tokenModel;
        }
        std::shared_ptr<VADODErrorResponse> error;
        auto token = tokenModel->getAppToken(error);
        result.userInfo = tokenModel->userInfo;
        if (!token) {
            // The stored session stays as it was; no notification.
            result.errorResponse = error;
            result.responseString = tokenModel->responseString;
            finish(result);
            if (!syn)
                report(true, [self, tokenModel, error, text = result.responseString] {
                    if (auto fail = tokenModel->modelFailureBlock()) fail(*self, error, text);
                });
            return;
        }

        logout();
        account->setPubkey(optionalText(*token, "pubKey"));
        account->setAppToken(optionalText(*token, "autoLoginToken"));

        auto loginModel = VADODLoginLoginModel::create();
        loginModel->userInfo = tokenModel->userInfo;
        loginModel->setModelSuccessBlock(tokenModel->modelSuccessBlock());
        loginModel->setModelFailureBlock(tokenModel->modelFailureBlock());
        loginModel->setNeedCheckCodeBlock(tokenModel->needCheckCodeBlock());
        loginModel->username = username;
        loginModel->password = password;
        loginModel->pubkey = account->pubkey().value_or("");
        loginModel->appToken = account->appToken().value_or("");
        loginModel->checkCodeId = checkCodeId;
        loginModel->checkCode = checkCode;
        loginModel->synchronous = syn;
        loginModel->httpsLogin = httpsLogin();
        {
            std::lock_guard guard(state_->lock);
            state_->loginModel = loginModel;
        }
        auto session = loginModel->loginWithUsername(
            username, password, loginModel->appToken, loginModel->pubkey, checkCodeId, checkCode,
            error);
        result.responseString = loginModel->responseString;
        if (!session) {
            result.errorResponse = error;
            const std::string subCode = error->sub_code.value_or("");
            if (subCode == kNeedCheckCode || subCode == kNeedCheckCodeNumber) {
                error->errorCode = error->sub_code;
                error->msg = error->sub_msg;
                const auto reply = loginModel->responseJSON();
                const base::Json data =
                    reply && reply->is_object() && reply->contains("data") ? (*reply)["data"]
                                                                           : base::Json();
                result.checkCodeId = textOf(data, "checkCodeId");
                result.checkCodeURL = textOf(data, "checkCodeUrl");
                openSDKNSLog("%s %d: login needs a check code", __func__, __LINE__);
                finish(result);
                if (!syn)
                    report(true, [self, loginModel, error, id = result.checkCodeId,
                                   url = result.checkCodeURL] {
                        if (auto ask = loginModel->needCheckCodeBlock()) ask(*self, id, url, error);
                    });
                return;
            }
            openSDKNSLog("%s %d: login failed: %s", __func__, __LINE__,
                         error->errorCode.value_or("").c_str());
            finish(result);
            if (!syn)
                report(true, [self, loginModel, error, text = result.responseString] {
                    if (auto fail = loginModel->modelFailureBlock()) fail(*self, error, text);
                });
            postLoginFailNotificationWithObject();
            return;
        }

        storeSession(*account, *session, optionalText(*session, kVADODLoginSDKAutoToken));
        result.ssoToken = textOf(*session, kVADODLoginSDKSSToken);
        setCookies(account->cookies());
        openSDKNSLog("%s %d: login succeeded", __func__, __LINE__);
        finish(result);
        if (!syn)
            report(true, [self, loginModel, text = result.responseString] {
                if (auto success = loginModel->modelSuccessBlock()) success(*self, text);
            });
        postLoginSuccessNotificationWithObject();
    });
    return syn ? *outcome : VADODLoginResult{};
}

// --- automatic login -----------------------------------------------------------------------

VADODLoginResult VADODLoginEngine::autoLoginWithUsername(
    const std::string& nick, const std::string& autoToken, bool syn, const base::Json& userInfo,
    bool needMainThreadCallBack, SuccessBlock successBlock, FailBlock failBlock) {
    auto self = shared_from_this();
    auto outcome = std::make_shared<VADODLoginResult>();
    auto report = cancellableDelivery(self, state_->cancelEpoch);
    runWork(syn, "VADODLoginEngine.autoLogin", [=, this] {
        std::lock_guard kind(state_->autoLoginLock);
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        VADODLoginResult& result = *outcome;

        auto model = VADODLoginAutoLoginModel::create();
        model->username = nick;
        model->autoLoginToken = autoToken;
        model->synchronous = syn;
        model->userInfo = userInfo;
        model->needMainThreadCallBack = needMainThreadCallBack;
        model->httpsLogin = httpsLogin();
        model->setModelSuccessBlock(successBlock);
        model->setModelFailureBlock(failBlock);
        {
            std::lock_guard guard(state_->lock);
            state_->autoLoginModel = model;
        }
        std::shared_ptr<VADODErrorResponse> error;
        auto session = model->autoLoginWithUsername(nick, autoToken, error);
        result.userInfo = model->userInfo;
        result.responseString = model->responseString;
        if (!session) {
            if (!error->sub_code.value_or("").empty()) error->errorCode = error->sub_code;
            if (!error->sub_msg.value_or("").empty()) error->msg = error->sub_msg;
            result.errorResponse = error;
            finish(result);
            if (!syn)
                report(needMainThreadCallBack, [self, model, error, text = result.responseString] {
                    if (auto fail = model->modelFailureBlock()) fail(*self, error, text);
                });
            postLoginFailNotificationWithObject();
            return;
        }

        // The token used stays valid: it is kept as the stored auto-login token (the reply
        // carries none). For the stored session's own renewal that is the stored token.
        logout();
        storeSession(*account, *session, autoToken);
        result.ssoToken = textOf(*session, kVADODLoginSDKSSToken);
        setCookies(account->cookies());
        openSDKNSLog("%s %d: automatic login succeeded", __func__, __LINE__);
        finish(result);
        if (!syn)
            report(needMainThreadCallBack, [self, model, text = result.responseString] {
                if (auto success = model->modelSuccessBlock()) success(*self, text);
            });
        postLoginSuccessNotificationWithObject();
    });
    return syn ? *outcome : VADODLoginResult{};
}

std::optional<VADODAutoLoginAnswer> VADODLoginEngine::autoLoginForZozeServer() {
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    const auto result = autoLoginWithUsername(account->nick().value_or(""),
                                              account->loginToken().value_or(""), true,
                                              base::Json(), false, nullptr, nullptr);
    if (!result.errorResponse) return VADODAutoLoginAnswer::Succeeded;
    return result.errorResponse->isTransportFailure() ? VADODAutoLoginAnswer::Unreachable
                                                      : VADODAutoLoginAnswer::Refused;
}

// --- session check and check code ----------------------------------------------------------

bool VADODLoginEngine::checkSessionAdjectiveWithUsername(const std::string& nick,
                                                         const std::string& sid, bool syn,
                                                         bool needMainThreadCallBack,
                                                         SessionCheckBlock block) {
    auto self = shared_from_this();
    auto request = KVSDKGWAPServer::requestWithMethod(kCheckLoginAPI);
    request->usePost = true;  // the session id travels in the body
    request->addParam("1.0", "v");
    request->addDataParam(sid, "sid");
    request->addDataParam(nick, "usernick");
    auto outcome = std::make_shared<VADODLoginResult>();
    runWork(syn, "VADODLoginEngine.checkSession", [=, this] {
        std::lock_guard kind(state_->sessionLock);
        VADODLoginResult& result = *outcome;
        request->startSynchronous();
        result.responseString = request->responseString().value_or("");
        if (auto error = request->vadodError) {
            error->errorLocation = where(__func__, __LINE__);
            result.errorResponse = error;
        } else {
            result.isLogin = integerValue(replyData(*request), "isLogin") != 0;
        }
        finish(result);
        if (!syn && block)
            deliver(needMainThreadCallBack, [block, error = result.errorResponse,
                                             isLogin = result.isLogin] { block(error, isLogin); });
        (void)self;
    });
    return syn && outcome->isLogin;
}

VADODLoginResult VADODLoginEngine::refreshCheckCodeSyn(bool syn, const base::Json& userInfo,
                                                       bool needMainThreadCallBack,
                                                       SuccessBlock successBlock,
                                                       FailBlock failBlock) {
    auto self = shared_from_this();
    auto request = KVSDKGWAPServer::requestWithMethod(kCheckCodeAPI);
    auto outcome = std::make_shared<VADODLoginResult>();
    runWork(syn, "VADODLoginEngine.checkCode", [=, this] {
        std::lock_guard kind(state_->checkCodeLock);
        VADODLoginResult& result = *outcome;
        result.userInfo = userInfo;
        request->startSynchronous();
        result.responseString = request->responseString().value_or("");
        auto error = request->vadodError;
        if (error) {
            error->errorLocation = where(__func__, __LINE__);
            result.errorResponse = error;
        } else {
            const base::Json data = replyData(*request);
            result.checkCodeURL = textOf(data, "checkCodeUrl");
            result.checkCodeId = textOf(data, "checkCodeId");
        }
        finish(result);
        if (syn) return;
        if (error) {
            if (failBlock)
                deliver(needMainThreadCallBack, [self, failBlock, error,
                                                 text = result.responseString] {
                    failBlock(*self, error, text);
                });
        } else if (successBlock) {
            deliver(needMainThreadCallBack, [self, successBlock, text = result.responseString] {
                successBlock(*self, text);
            });
        }
    });
    return syn ? *outcome : VADODLoginResult{};
}

// --- logout and cookies --------------------------------------------------------------------

void VADODLoginEngine::logout() {
    VADODConfiguration::shareInstance()->accountInfo()->clearAccountInfo();
    VADODCookieUtility::deleteZOZELoginCookies();
    VADODCookieUtility::deleteAllCookiesFromCookieStorge();
    postLogoutNotificationWithObject();
}

void VADODLoginEngine::setCookies(const base::Json& cookies) {
    if (cookies.is_null()) return;
    VADODCookieUtility::deleteZOZELoginCookies();
    if (cookies.is_array()) VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(cookies);
}

void VADODLoginEngine::cancelReqeust() {
    ++state_->cancelEpoch;
    std::lock_guard guard(state_->lock);
    if (state_->getAppTokenModel) state_->getAppTokenModel->cancelRequest();
    if (state_->loginModel) state_->loginModel->cancelRequest();
    if (state_->autoLoginModel) state_->autoLoginModel->cancelRequest();
}

// --- results and settings ------------------------------------------------------------------

void VADODLoginEngine::finish(const VADODLoginResult& result) {
    std::lock_guard guard(state_->lock);
    state_->last = result;
}

bool VADODLoginEngine::httpsLogin() const { return state_->httpsLogin; }
void VADODLoginEngine::setHttpsLogin(bool https) { state_->httpsLogin = https; }

std::shared_ptr<VADODErrorResponse> VADODLoginEngine::errorResponse() const {
    std::lock_guard guard(state_->lock);
    return state_->last.errorResponse;
}
std::string VADODLoginEngine::checkCodeId() const {
    std::lock_guard guard(state_->lock);
    return state_->last.checkCodeId;
}
std::string VADODLoginEngine::checkCodeURL() const {
    std::lock_guard guard(state_->lock);
    return state_->last.checkCodeURL;
}
std::string VADODLoginEngine::ssoToken() const {
    std::lock_guard guard(state_->lock);
    return state_->last.ssoToken;
}
base::Json VADODLoginEngine::userInfo() const {
    std::lock_guard guard(state_->lock);
    return state_->last.userInfo;
}

void VADODLoginEngine::postLoginSuccessNotificationWithObject() {
    base::NotificationCenter::defaultCenter().postNotificationName(
        kLoginSDKNotificationLoginSuccess);
}
void VADODLoginEngine::postLoginFailNotificationWithObject() {
    base::NotificationCenter::defaultCenter().postNotificationName(kLoginSDKNotificationLoginFail);
}
void VADODLoginEngine::postLogoutNotificationWithObject() {
    base::NotificationCenter::defaultCenter().postNotificationName(kNotificationLoginLogout);
}
