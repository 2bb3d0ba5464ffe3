// The login library's request models: one gateway call each (the app token and public key,
// the password login, the automatic login), made synchronously on the calling thread. The
// engine (VADODLoginEngine) uses their call methods; a model can also run on its own as an
// operation (startWithBlock), reporting to its block on the main thread.
//
// Contract:
// - The call methods block the calling thread (never call them on the main thread in the
//   app); they keep the reply text in responseString and return the result, or nullopt with
//   the error (a local error when an argument is missing, or the gateway's, with
//   errorLocation naming the operation).
// - Login and automatic login are POSTs (the password and tokens travel in the body, never in
//   the URL). With httpsLogin on, they and the app-token call (which brings the public key)
//   go to the configuration's secure gateway URL.
// - The callbacks are kept under the model's lock: cancelRequest() clears them, and a caller
//   reads them (successBlock() ...) at the moment it reports, so none runs after a cancel.
// - Nothing secret reaches a log line.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODLoginEngine.h"
#include "base/Json.h"
#include "base/OperationQueue.h"

class KVSDKGWAPServer;
class VADODErrorResponse;

// Keys of the result dictionary of a login and an automatic login.
inline constexpr char kVADODLoginSDKZapiSession[] = "kVADODLoginSDKZapiSession";
inline constexpr char kVADODLoginSDKSessionId[] = "kVADODLoginSDKSessionId";
inline constexpr char kVADODLoginSDKNick[] = "kVADODLoginSDKNick";
inline constexpr char kVADODLoginSDKUserId[] = "kVADODLoginSDKUserId";
inline constexpr char kVADODLoginSDKAutoToken[] = "kVADODLoginSDKAutoToken";
inline constexpr char kVADODLoginSDKEcode[] = "kVADODLoginSDKEcode";
inline constexpr char kVADODLoginSDKTime[] = "kVADODLoginSDKTime";
inline constexpr char kVADODLoginSDKCookies[] = "kVADODLoginSDKCookies";
inline constexpr char kVADODLoginSDKSSToken[] = "kVADODLoginSDKSSToken";
inline constexpr char kVADODLoginSDKLoginKey[] = "kVADODLoginSDKLoginKey";

// The library's own error codes.
inline constexpr char kLoginUsernameOrPasswordIsNULL[] = "kLoginUsernameOrPasswordIsNULL";
inline constexpr char kLoginPubKeyOrAppTokenIsNULL[] = "kLoginPubKeyOrAppTokenIsNULL";
inline constexpr char kLoginAutoLoginTokenIsNULL[] = "kLoginAutoLoginTokenIsNULL";
inline constexpr char kLoginUnKnowError[] = "kLoginUnKnowError";

class VADODLoginModel : public base::Operation {
public:
    using ModelBlock =
        std::function<void(VADODLoginModel& model, std::shared_ptr<VADODErrorResponse> error)>;

    ~VADODLoginModel() override = default;

    void setModelSuccessBlock(VADODLoginEngine::SuccessBlock block);
    void setModelFailureBlock(VADODLoginEngine::FailBlock block);
    void setNeedCheckCodeBlock(VADODLoginEngine::NeedCheckCodeBlock block);
    VADODLoginEngine::SuccessBlock modelSuccessBlock() const;
    VADODLoginEngine::FailBlock modelFailureBlock() const;
    VADODLoginEngine::NeedCheckCodeBlock needCheckCodeBlock() const;

    // The reply text parsed as JSON; nullopt when the text is empty or not JSON.
    std::optional<base::Json> responseJSON() const;

    // Stores the block and runs the model on the login models' operation queue; the block
    // comes on the main thread with the model and its error (null on success).
    void startWithBlock(ModelBlock block);
    // Clears the delegate and every callback.
    void cancelRequest();

    bool synchronous = false;
    bool needMainThreadCallBack = true;
    bool httpsLogin = true;
    bool rememberMe = false;  // kept for callers; no call reads it
    base::Json userInfo;      // the caller's, never sent
    std::string responseString;
    std::shared_ptr<VADODErrorResponse> error;
    std::weak_ptr<void> delegate;  // kept for callers; no call reports to it

protected:
    VADODLoginModel() = default;
    // Sends the request synchronously and answers its reply's "data" object, or nullopt with
    // the gateway's error (its errorLocation set to `location`).
    std::optional<base::Json> send(KVSDKGWAPServer& request, const std::string& location,
                                   std::shared_ptr<VADODErrorResponse>& errorOut);
    // The secure endpoint for login calls, when httpsLogin.
    void chooseEndpoint(KVSDKGWAPServer& request) const;
    // Calls loginModelBlock on the main thread (at once when already there).
    void report();

private:
    mutable std::mutex lock_;
    VADODLoginEngine::SuccessBlock success_;
    VADODLoginEngine::FailBlock failure_;
    VADODLoginEngine::NeedCheckCodeBlock checkCode_;
    ModelBlock loginModelBlock_;
};

class VADODLoginGetAppTokenModel final : public VADODLoginModel {
public:
    static std::shared_ptr<VADODLoginGetAppTokenModel> create();
    // {"pubKey", "autoLoginToken" (the app token)} for `username`.
    std::optional<base::Json> getAppToken(std::shared_ptr<VADODErrorResponse>& errorOut);

    std::string username;
    std::string pubkey, appToken;  // results of the operation form

protected:
    void main() override;
};

class VADODLoginLoginModel final : public VADODLoginModel {
public:
    static std::shared_ptr<VADODLoginLoginModel> create();
    // The result dictionary (keys above); the check code is sent only when both its id and
    // text are non-empty.
    std::optional<base::Json> loginWithUsername(const std::string& username,
                                                const std::string& password,
                                                const std::string& appToken,
                                                const std::string& pubkey,
                                                const std::string& checkCodeId,
                                                const std::string& checkCode,
                                                std::shared_ptr<VADODErrorResponse>& errorOut);

    std::string username, password, checkCodeId, checkCode, pubkey, appToken;
    // Results of the operation form.
    std::string zapiSession, sid, nick, userId, loginToken, ecode, logintime;
    base::Json cookies;

protected:
    void main() override;
};

class VADODLoginAutoLoginModel final : public VADODLoginModel {
public:
    static std::shared_ptr<VADODLoginAutoLoginModel> create();
    // The result dictionary (keys above; no auto-login token).
    std::optional<base::Json> autoLoginWithUsername(const std::string& username,
                                                    const std::string& autoToken,
                                                    std::shared_ptr<VADODErrorResponse>& errorOut);

    std::string username, autoLoginToken;

protected:
    void main() override {}  // the operation form of an automatic login does nothing
};

// The "t" of the login calls: the corrected current time in whole seconds.
std::string vadodLoginTimeStamp();
// A library error with its code, message and location.
std::shared_ptr<VADODErrorResponse> vadodLoginError(const char* code, const std::string& location);
