// The one object through which the app logs the shopper in, logs in again automatically,
// fetches a fresh check code during a login, and logs out. It turns the login library's
// callbacks into calls on one delegate (and optional blocks), keeps usage analytics' user
// account in step, remembers the last user name typed, and announces login and logout with
// three notifications.
//
// Contract:
// - Main thread only; every report is made on the main thread. A synchronous operation
//   reports before it returns.
// - The delegate is held weakly: one that has gone is never called. Every login, automatic
//   login and check-code operation replaces it with the one passed (null allowed); reports
//   go to the delegate and blocks current when they are made.
// - Report order on success: analytics account = session nick, then
//   KV_NOTIFICATION_USER_LOGGED_IN, then the delegate, then successBlock. On failure:
//   KV_NOTIFICATION_USER_LOGGED_OUT only for an automatic login whose token the server
//   refused (its stale session is cleared first), then the delegate, then failBlock. An
//   automatic login that got no readable answer (no network, a time-out) keeps the session
//   and its token and posts nothing.
// - Notifications are posted on the default centre with no object and no user info.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SDK/Gateway/VADODServerDelegate.h"

class VADODErrorResponse;
class KVLoginEngine;

inline constexpr char KV_NOTIFICATION_USER_LOGGED_IN[] = "KV_NOTIFICATION_USER_LOGGED_IN";
inline constexpr char KV_NOTIFICATION_USER_WILL_LOGOUT[] = "KV_NOTIFICATION_USER_WILL_LOGOUT";
inline constexpr char KV_NOTIFICATION_USER_LOGGED_OUT[] = "KV_NOTIFICATION_USER_LOGGED_OUT";

// Every operation is optional: the defaults do nothing.
class KVLoginEngineDelegate {
public:
    virtual ~KVLoginEngineDelegate() = default;
    // A login or automatic login succeeded.
    virtual void kvLoginEngineSuccess(KVLoginEngine& /*engine*/) {}
    // A login, automatic login or check-code fetch failed, or the server asks for a check
    // code (errorCode "ERROR_NEED_CHECK_CODE" or "1003"; raw["data"] holds "checkCodeId" and
    // "checkCodeUrl").
    virtual void kvLoginEngineFail(KVLoginEngine& /*engine*/,
                                   const std::shared_ptr<VADODErrorResponse>& /*error*/) {}
    // A fresh check code has been fetched.
    virtual void kvLoginEngineCheckcode(KVLoginEngine& /*engine*/, const std::string& /*codeId*/,
                                        const std::string& /*codeUrl*/) {}
};

// The engine is the delegate of its own gateway requests (cancelRequest finds them by it).
class KVLoginEngine final : public std::enable_shared_from_this<KVLoginEngine>,
                            public VADODServerDelegate {
public:
    // Hands the keychain's old device id (none included) to the gateway configuration on every
    // call, then returns the engine, made on the first call. Making it installs the login
    // library's engine when none is installed.
    static std::shared_ptr<KVLoginEngine> sharedInstance();
    // Drops the engine; the next sharedInstance() makes a new one without delegate or blocks.
    static void clearInstance();
    // Whether a failed login's error is the server asking for a check code.
    static bool isCheckCodeDemand(const std::shared_ptr<VADODErrorResponse>& error);

    KVLoginEngine();
    ~KVLoginEngine() override;
    KVLoginEngine(const KVLoginEngine&) = delete;
    KVLoginEngine& operator=(const KVLoginEngine&) = delete;

    // Password login. The user name is stored as the last login name whatever the outcome.
    void login(const std::string& username, const std::string& password, bool ssoLogin,
               const std::shared_ptr<KVLoginEngineDelegate>& delegate, bool syn = false);
    void login(const std::string& username, const std::string& password, bool ssoLogin,
               const std::string& checkCodeId, const std::string& checkCode,
               const std::shared_ptr<KVLoginEngineDelegate>& delegate, bool syn = false);
    // Automatic login with a nick and its token; a failure announces the logout.
    void autoLogin(const std::string& username, const std::string& autoToken, bool ssoLogin,
                   const std::shared_ptr<KVLoginEngineDelegate>& delegate, bool syn = false);
    // Fetches a new check code; no notification either way, the session untouched.
    void refreshCheckCode(const std::shared_ptr<KVLoginEngineDelegate>& delegate,
                          bool syn = false);

    // WILL_LOGOUT, logoutWithoutNotify, LOGGED_OUT.
    void logout();
    // As logout, but LOGGED_OUT comes 0.1 s later on the current run loop.
    void logoutDelayNotify();
    // The library's logout, then the analytics account "". Posts none of the three.
    void logoutWithoutNotify();
    // Cancels the live gateway requests whose delegate is the engine.
    void cancelRequest();
    void confirmWriteSSO() {}

    std::shared_ptr<KVLoginEngineDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<KVLoginEngineDelegate>& delegate) {
        delegate_ = delegate;
        delegateAddress_ = delegate.get();
    }
    // Clears the delegate only when it is `delegate` (a screen that goes away must not drop
    // another screen's pending result).
    void clearDelegateIf(const KVLoginEngineDelegate* delegate);

    std::function<void(KVLoginEngine&)> successBlock;
    std::function<void(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>&)> failBlock;
    std::function<void(KVLoginEngine&, const std::string& codeId, const std::string& codeUrl)>
        checkcodeSuccessBlock;
    std::function<void(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>&)>
        checkcodeFailBlock;

private:
    void report(bool success, bool announceLogout, bool ssoLogin,
                const std::shared_ptr<VADODErrorResponse>& error);
    void notifyLogout();

    std::weak_ptr<KVLoginEngineDelegate> delegate_;
    // The delegate's address, so a delegate can name itself from its destructor.
    const KVLoginEngineDelegate* delegateAddress_ = nullptr;
    std::shared_ptr<bool> alive_;  // guards the delayed notification and library callbacks
};
