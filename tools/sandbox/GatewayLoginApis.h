// The gateway's login APIs, played for the gateway road (GatewayRoad.h), which routes these
// calls here once a call's app key, time and sign have passed its checks:
// - "com.virivo.client.sys.getAppToken" (data "key" = user name): a fresh app token for that
//   user and the road's RSA public key, "pubKey" = "<modulus>\n<exponent>" in decimal. The key
//   pair is real (OpenSSL, 1024 bits), made on first use.
// - "com.virivo.client.sys.login" ("v" = "v3"): the app token must have been issued for that
//   user (it is used up), "zapiToken" must match, the hex "password" is decrypted with the
//   private key and checked. A user who must pass a check code (marked so, or after
//   checkCodeAfterFailures wrong passwords in a row) gets sub-code "ERROR_NEED_CHECK_CODE"
//   with a new "checkCodeId" and "checkCodeUrl" until a login carries the right code for an
//   id (each id is good for one try). Success: a new session of the road with "sid", "ecode",
//   "nick", "userId", "token" (an auto-login token), "time", "cookies", "ssoToken",
//   "loginKey". Failures answer a gateway error with a sub-code and message.
// - "com.virivo.client.sys.checkcode": a new check-code id and the URL of its picture, a PNG
//   of the code's text served at <base>/gw/checkcode/<id>.png.
// - "com.virivo.client.sys.autoLogin" ("v" = "v3"; data "key" = nick, "token"): a new session;
//   the token stays valid.
// - "com.virivo.client.sys.checklogin" (data "sid", "usernick"): "isLogin" "1" or "0".
// - "com.virivo.zoze.login.vureroSsoLogin" (data "appId", "authorizationCode"): for a code
//   the road issued (issueAuthorizationCode, one use), "nick" and a new "autoLoginToken".
//
// Users: prepare() writes <data>/gateway/users.json when missing (users "shopper" and
// "guarded", the latter always asked for a check code; passwords made at random then) and
// loads it; addUser() adds more in-process.
//
// Auto-login tokens outlive the road, as a login service's do: they are kept in
// <data>/gateway/autologin-tokens.json, by their SHA-256 digest only (never the token), the
// latest kAutoLoginTokensPerUser of each user, so a phone that kept its token logs in again
// after the servers started afresh. Sessions end with the road.
//
// Threads: any thread; the object locks itself. answer() is called with the road's lock
// held and calls back into the road only through the functions it is given. Passwords,
// tokens, codes and sessions never reach a log.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"
#include "sandbox/KeptTokens.h"

namespace httplib {
class Server;
}

namespace sandbox {

class GatewayLoginApis final {
public:
    static constexpr char kPicturePath[] = "/gw/checkcode/";
    static constexpr size_t kAutoLoginTokensPerUser = 16;

    struct User {
        std::string nick, password, userId;
        bool needsCheckCode = false;
    };
    struct Answer {
        std::string code;     // first "ret" entry, "CODE::message"
        std::string subCode;  // second "ret" entry, "" when none
        base::Json data = base::Json::object();
    };
    // What answer() needs of the road (called with the road's lock held).
    struct RoadAccess {
        std::function<base::Json(const std::string& nick, const std::string& userId)>
            createSession;  // {"sid", "ecode", "time"} of a new session
        std::function<std::string(const std::string& sid)> nickOfSession;  // "" when not live
    };

    explicit GatewayLoginApis(const std::string& gatewayFolder);
    ~GatewayLoginApis();

    static bool handles(const std::string& api);
    bool prepare();
    void install(httplib::Server& server);

    // `params`: every parameter of the call, "data" parsed; `host` the Host header (for the
    // picture URL); `appSecret` that of the call's app.
    Answer answer(const std::string& api, const base::Json& params, const std::string& host,
                  const std::string& appSecret, const RoadAccess& road);

    void addUser(const User& user);
    std::optional<User> user(const std::string& nick) const;
    void setCheckCodeAfterFailures(int count);  // default 3
    // The text of a check code the road issued; "" for an unknown or used id.
    std::string checkCodeText(const std::string& checkCodeId) const;
    // An authorization code for single sign-on of `nick` from the app `appId`.
    std::string issueAuthorizationCode(const std::string& appId, const std::string& nick);
    // Whether an auto-login token issued by the road is valid for the nick.
    bool isAutoLoginToken(const std::string& nick, const std::string& token) const;
    // Every auto-login token issued so far stops being valid.
    void forgetAutoLoginTokens();
    // The public key text sent with app tokens.
    std::string publicKey();
    // The PNG of a check code; nullopt for an unknown id.
    std::optional<base::Data> checkCodePicture(const std::string& checkCodeId) const;

private:
    struct Key;
    Answer getAppToken(const base::Json& data);
    Answer login(const base::Json& params, const std::string& host, const std::string& secret,
                 const RoadAccess& road);
    Answer autoLogin(const base::Json& params, const std::string& secret,
                     const RoadAccess& road);
    Answer checkLogin(const base::Json& data, const RoadAccess& road);
    Answer ssoLogin(const base::Json& data);
    Answer newCheckCode(const std::string& host, const std::string& message);
    Answer session(const User& user, bool withToken, bool withSSO, const RoadAccess& road);
    static const Key& keyLocked();
    std::optional<std::string> decryptLocked(const std::string& hex);

    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, User> users_;                     // by nick
    std::map<std::string, std::string> appTokens_;          // token -> nick
    KeptTokens autoLoginTokens_;                            // by nick
    std::map<std::string, std::string> checkCodes_;         // id -> text
    std::map<std::string, int> failures_;                   // nick -> wrong passwords in a row
    std::map<std::string, std::pair<std::string, std::string>> authCodes_;  // code -> app, nick
    int checkCodeAfterFailures_ = 3;
};

}  // namespace sandbox
