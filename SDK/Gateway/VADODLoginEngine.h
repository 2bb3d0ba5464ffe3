// The login library: password login (fetching the app token and the server's RSA key first,
// with an optional check code), automatic login with the stored token, the session check,
// fetching a new check code, and logout. Successful logins write the session into the
// gateway account store, which every gateway request and the session facade read.
//
// Contract:
// - One process-wide engine. shareInstance() creates the library's engine on first use and
//   installs it; install() replaces it (tests install fakes that override the two virtual
//   calls the gateway core makes); installed() never creates one.
// - Every login, automatic login, session check and check-code call does its work under a
//   lock of its kind (made with the engine; calls of one kind run one after another). With
//   `syn` the work runs on the calling thread, as a serial queue's sync would run it, and no
//   callback is made; the returned result tells the outcome. Without `syn` the call returns
//   at once (an empty result), the work runs on a serial queue of its own and the callbacks
//   come later: login callbacks always on the main queue, the others on the main queue when
//   needMainThreadCallBack, else on the worker.
// - Each call carries its own result; the engine's "last result" accessors are a copy of the
//   latest finished call's, kept under a lock, for callers that read them afterwards.
// - The stored auto-login token after an automatic login is the token that login used (the
//   reply carries none; for the stored session's renewal it is the stored token).
// - Login and automatic login go to the configuration's secure gateway URL when httpsLogin()
//   (the default); passwords, tokens, session ids and cookies never reach a log line.
// - Notifications (default centre, object none): kLoginSDKNotificationLoginSuccess,
//   kLoginSDKNotificationLoginFail, kNotificationLoginLogout, posted on the thread the work
//   runs on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

class VADODErrorResponse;

// How an automatic login for the request cores ended.
enum class VADODAutoLoginAnswer {
    Succeeded,
    Refused,      // the server refused the nick or token, or there was none to send
    Unreachable,  // no readable answer (no network, a time-out): the token may still be good
};

inline constexpr char kLoginSDKNotificationLoginSuccess[] = "kLoginSDKNotificationLoginSuccess";
inline constexpr char kLoginSDKNotificationLoginFail[] = "kLoginSDKNotificationLoginFail";
inline constexpr char kNotificationLoginLogout[] = "kNotificationLoginLogout";

// The outcome of one call.
struct VADODLoginResult {
    std::shared_ptr<VADODErrorResponse> errorResponse;  // null on success
    std::string checkCodeId;   // login asking for a check code; check-code refresh
    std::string checkCodeURL;  // the same
    std::string ssoToken;      // login and automatic login
    base::Json userInfo;       // the caller's user info, handed back
    bool isLogin = false;      // session check: whether the gateway says logged in
    std::string responseString;  // the last gateway reply text of the call
};

class VADODLoginEngine : public std::enable_shared_from_this<VADODLoginEngine> {
public:
    VADODLoginEngine();
    virtual ~VADODLoginEngine();
    VADODLoginEngine(const VADODLoginEngine&) = delete;
    VADODLoginEngine& operator=(const VADODLoginEngine&) = delete;

    // The installed engine; the library's own one is made and installed when none is.
    static std::shared_ptr<VADODLoginEngine> shareInstance();
    // The installed engine, or null; creates nothing.
    static std::shared_ptr<VADODLoginEngine> installed();
    // Installs (or, with null, removes) the engine.
    static void install(std::shared_ptr<VADODLoginEngine> engine);

    using SuccessBlock =
        std::function<void(VADODLoginEngine& engine, const std::string& responseString)>;
    using FailBlock = std::function<void(VADODLoginEngine& engine,
                                         std::shared_ptr<VADODErrorResponse> error,
                                         const std::string& responseString)>;
    // The login's error (its errorCode already the sub-code) comes along, so the caller needs
    // no shared state to report it.
    using NeedCheckCodeBlock = std::function<void(
        VADODLoginEngine& engine, const std::string& checkCodeId,
        const std::string& checkCodeURL, std::shared_ptr<VADODErrorResponse> error)>;
    // The answer of a session check: an error (null on success) and whether the gateway says
    // the user is logged in (false with an error).
    using SessionCheckBlock =
        std::function<void(std::shared_ptr<VADODErrorResponse> error, bool isLogin)>;

    // Password login; the check code is sent only when both its id and text are non-empty.
    VADODLoginResult loginWithUsername(const std::string& username, const std::string& password,
                                       const std::string& checkCodeId,
                                       const std::string& checkCode, bool syn,
                                       const base::Json& userInfo, bool needMainThreadCallBack,
                                       SuccessBlock successBlock, FailBlock failBlock,
                                       NeedCheckCodeBlock needCheckCodeBlock);
    VADODLoginResult loginWithUsername(const std::string& username, const std::string& password,
                                       bool syn, const base::Json& userInfo,
                                       bool needMainThreadCallBack, SuccessBlock successBlock,
                                       FailBlock failBlock,
                                       NeedCheckCodeBlock needCheckCodeBlock);
    // Automatic login with a nick and its auto-login token; the stored token is kept.
    VADODLoginResult autoLoginWithUsername(const std::string& nick, const std::string& autoToken,
                                           bool syn, const base::Json& userInfo,
                                           bool needMainThreadCallBack,
                                           SuccessBlock successBlock, FailBlock failBlock);
    // Asks whether the nick's session is still logged in. Synchronous: the answer. Otherwise
    // false at once and the answer through the block. Virtual so tests can stand in for it.
    virtual bool checkSessionAdjectiveWithUsername(const std::string& nick,
                                                   const std::string& sid, bool syn,
                                                   bool needMainThreadCallBack,
                                                   SessionCheckBlock block);
    // Fetches a new check code (its id and picture URL).
    VADODLoginResult refreshCheckCodeSyn(bool syn, const base::Json& userInfo,
                                         bool needMainThreadCallBack, SuccessBlock successBlock,
                                         FailBlock failBlock);
    // Logs in again synchronously with the stored nick and auto-login token (called by the
    // gateway core off the main thread). nullopt: not answered, no login was made (only
    // stand-ins answer so); the library's engine always answers.
    virtual std::optional<VADODAutoLoginAnswer> autoLoginForZozeServer();

    // Clears the account store and the login and other cookies, then posts
    // kNotificationLoginLogout.
    void logout();
    // Null does nothing; else deletes the login cookies and, for an array of cookie strings,
    // sets them.
    void setCookies(const base::Json& cookies);
    // The callbacks of the calls in flight are dropped (none of theirs runs afterwards).
    void cancelReqeust();

    bool httpsLogin() const;
    // Tests against the loopback gateway switch it off; production keeps it on.
    void setHttpsLogin(bool https);

    // A copy of the latest call's result fields.
    std::shared_ptr<VADODErrorResponse> errorResponse() const;
    std::string checkCodeId() const;
    std::string checkCodeURL() const;
    std::string ssoToken() const;
    base::Json userInfo() const;

    static void postLoginSuccessNotificationWithObject();
    static void postLoginFailNotificationWithObject();
    static void postLogoutNotificationWithObject();

private:
    // Keeps a finished call's result as the engine's latest.
    void finish(const VADODLoginResult& result);
    struct State;
    std::unique_ptr<State> state_;
};
