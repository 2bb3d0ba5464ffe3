#include "SDK/Gateway/KVLoginEngine.h"

#include <mutex>

#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "SDK/TestingReset.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace {

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: the engine lives for the whole process, and its teardown at exit would
// reach the request registry, which may already be gone then.
std::shared_ptr<KVLoginEngine>& instanceSlot() {
    static auto* instance = new std::shared_ptr<KVLoginEngine>();
    return *instance;
}

// A text member of a JSON object; "" when absent or not text.
std::string textOf(const base::Json* object, const char* key) {
    if (!object || !object->is_object()) return {};
    const auto found = object->find(key);
    return found != object->end() && found->is_string() ? found->get<std::string>() : "";
}

void post(const char* name) {
    base::NotificationCenter::defaultCenter().postNotificationName(name);
}

}  // namespace

void resetKVLoginEngineForTesting() {
    std::shared_ptr<KVLoginEngine> old;
    std::lock_guard guard(instanceLock());
    old.swap(instanceSlot());
}

std::shared_ptr<KVLoginEngine> KVLoginEngine::sharedInstance() {
    // Every call, not only the first: the keychain may have changed since.
    VADODConfiguration::shareInstance()->setOldDeviceId(KVSessionGetStoredDeviceId().value_or(""));
    std::lock_guard guard(instanceLock());
    auto& instance = instanceSlot();
    if (!instance) {
        instance = std::make_shared<KVLoginEngine>();
        VADODLoginEngine::shareInstance();
    }
    return instance;
}

void KVLoginEngine::clearInstance() {
    std::shared_ptr<KVLoginEngine> old;
    {
        std::lock_guard guard(instanceLock());
        old = std::move(instanceSlot());
    }
    // `old` is released here, outside the lock, so its destructor may call back in.
}

bool KVLoginEngine::isCheckCodeDemand(const std::shared_ptr<VADODErrorResponse>& error) {
    if (!error || !error->errorCode) return false;
    return *error->errorCode == "ERROR_NEED_CHECK_CODE" || *error->errorCode == "1003";
}

KVLoginEngine::KVLoginEngine() : alive_(std::make_shared<bool>(true)) {}

KVLoginEngine::~KVLoginEngine() {
    delegate_.reset();
    delegateAddress_ = nullptr;
    cancelRequest();
}

// --- login ------------------------------------------------------------------------------------

void KVLoginEngine::login(const std::string& username, const std::string& password, bool ssoLogin,
                          const std::shared_ptr<KVLoginEngineDelegate>& delegate, bool syn) {
    login(username, password, ssoLogin, "", "", delegate, syn);
}

void KVLoginEngine::login(const std::string& username, const std::string& password, bool ssoLogin,
                          const std::string& checkCodeId, const std::string& checkCode,
                          const std::shared_ptr<KVLoginEngineDelegate>& delegate, bool syn) {
    setDelegate(delegate);
    ZDUserInfoMgr::saveLastLoginUserName(username);
    auto library = VADODLoginEngine::shareInstance();
    if (syn) {
        const auto result =
            library->loginWithUsername(username, password, checkCodeId, checkCode, true, nullptr,
                                       true, nullptr, nullptr, nullptr);
        report(result.errorResponse == nullptr, false, ssoLogin, result.errorResponse);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    auto succeeded = [this, alive, ssoLogin](VADODLoginEngine&, const std::string&) {
        if (alive.lock()) report(true, false, ssoLogin, nullptr);
    };
    auto failed = [this, alive, ssoLogin](VADODLoginEngine&,
                                          std::shared_ptr<VADODErrorResponse> error,
                                          const std::string&) {
        if (alive.lock()) report(false, false, ssoLogin, error);
    };
    // A check-code demand is a failed login whose error names it.
    auto needCheckCode = [this, alive, ssoLogin](VADODLoginEngine&, const std::string&,
                                                 const std::string&,
                                                 std::shared_ptr<VADODErrorResponse> error) {
        if (alive.lock()) report(false, false, ssoLogin, error);
    };
    library->loginWithUsername(username, password, checkCodeId, checkCode, false, nullptr, true,
                               std::move(succeeded), std::move(failed), std::move(needCheckCode));
}

void KVLoginEngine::autoLogin(const std::string& username, const std::string& autoToken,
                              bool ssoLogin, const std::shared_ptr<KVLoginEngineDelegate>& delegate,
                              bool syn) {
    setDelegate(delegate);
    auto library = VADODLoginEngine::shareInstance();
    if (syn) {
        const auto result = library->autoLoginWithUsername(username, autoToken, true, nullptr, true,
                                                           nullptr, nullptr);
        report(result.errorResponse == nullptr, true, ssoLogin, result.errorResponse);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    auto succeeded = [this, alive, ssoLogin](VADODLoginEngine&, const std::string&) {
        if (alive.lock()) report(true, true, ssoLogin, nullptr);
    };
    auto failed = [this, alive, ssoLogin](VADODLoginEngine&,
                                          std::shared_ptr<VADODErrorResponse> error,
                                          const std::string&) {
        if (alive.lock()) report(false, true, ssoLogin, error);
    };
    library->autoLoginWithUsername(username, autoToken, false, nullptr, true, std::move(succeeded),
                                   std::move(failed));
}

void KVLoginEngine::report(bool success, bool announceLogout, bool /*ssoLogin*/,
                           const std::shared_ptr<VADODErrorResponse>& error) {
    // Keep the engine alive through the callbacks, which may drop the last other reference.
    auto keep = weak_from_this().lock();
    if (success) {
        UT::updateUserAccount(ZAPI::userNick());
        post(KV_NOTIFICATION_USER_LOGGED_IN);
        if (auto target = delegate_.lock()) target->kvLoginEngineSuccess(*this);
        if (successBlock) successBlock(*this);
        return;
    }
    if (announceLogout && !(error && error->isTransportFailure())) {
        // The server refused the token: the stale session is cleared, so that what is
        // announced as logged out reads as logged out (analytics included). A login that did
        // not reach the server changes nothing: the session and its token stay for the next
        // try, and nothing is announced.
        logoutWithoutNotify();
        post(KV_NOTIFICATION_USER_LOGGED_OUT);
    }
    if (auto target = delegate_.lock()) target->kvLoginEngineFail(*this, error);
    if (failBlock) failBlock(*this, error);
}

// --- check code -----------------------------------------------------------------------------

void KVLoginEngine::refreshCheckCode(const std::shared_ptr<KVLoginEngineDelegate>& delegate,
                                     bool syn) {
    setDelegate(delegate);
    auto library = VADODLoginEngine::shareInstance();
    auto reportCode = [this](const std::string& codeId, const std::string& codeUrl) {
        if (auto target = delegate_.lock()) target->kvLoginEngineCheckcode(*this, codeId, codeUrl);
        if (checkcodeSuccessBlock) checkcodeSuccessBlock(*this, codeId, codeUrl);
    };
    auto reportFailure = [this](const std::shared_ptr<VADODErrorResponse>& error) {
        if (auto target = delegate_.lock()) target->kvLoginEngineFail(*this, error);
        if (checkcodeFailBlock) checkcodeFailBlock(*this, error);
    };
    if (syn) {
        const auto result = library->refreshCheckCodeSyn(true, nullptr, true, nullptr, nullptr);
        if (result.errorResponse)
            reportFailure(result.errorResponse);
        else
            reportCode(result.checkCodeId, result.checkCodeURL);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The code comes from this call's own reply, not from the library's latest-call fields,
    // which another call may have replaced meanwhile.
    auto succeeded = [alive, reportCode](VADODLoginEngine&, const std::string& reply) {
        if (!alive.lock()) return;
        const auto parsed = base::parseJson(reply);
        const base::Json* data = nullptr;
        if (parsed && parsed->is_object() && parsed->contains("data")) data = &(*parsed)["data"];
        reportCode(textOf(data, "checkCodeId"), textOf(data, "checkCodeUrl"));
    };
    auto failed = [alive, reportFailure](VADODLoginEngine&,
                                         std::shared_ptr<VADODErrorResponse> error,
                                         const std::string&) {
        if (alive.lock()) reportFailure(error);
    };
    library->refreshCheckCodeSyn(false, nullptr, true, std::move(succeeded), std::move(failed));
}

// --- logout -----------------------------------------------------------------------------------

void KVLoginEngine::logout() {
    post(KV_NOTIFICATION_USER_WILL_LOGOUT);
    logoutWithoutNotify();
    notifyLogout();
}

void KVLoginEngine::logoutDelayNotify() {
    post(KV_NOTIFICATION_USER_WILL_LOGOUT);
    logoutWithoutNotify();
    base::RunLoop::current().postDelayed(0.1, base::Receiver(alive_), [this] { notifyLogout(); });
}

void KVLoginEngine::notifyLogout() { post(KV_NOTIFICATION_USER_LOGGED_OUT); }

void KVLoginEngine::logoutWithoutNotify() {
    VADODLoginEngine::shareInstance()->logout();
    UT::updateUserAccount(std::string());
}

// --- housekeeping -----------------------------------------------------------------------------

void KVLoginEngine::cancelRequest() { ZapiRequestQueue::removeRequestWithDelegate(this); }

void KVLoginEngine::clearDelegateIf(const KVLoginEngineDelegate* delegate) {
    if (delegate == nullptr || delegate != delegateAddress_) return;
    delegate_.reset();
    delegateAddress_ = nullptr;
}
