// The app's bridge to the messenger: after a marketplace login (the login screen, the login
// box) it logs the same user into the messenger with the same name and password.
//
// Contract:
// - Main thread only. One instance, made by the logic layer (LogicLayer::pnLogic).
// - zividorLoginWithName does something only when the configuration switch
//   "ZP_DODERED_ENABLE" is on and both texts are non-empty: it remembers them and starts the
//   messenger login through `loginToServer`, the messenger core's login, which the messenger
//   installs when it starts (until then nothing is sent anywhere).
// - The remembered password lives only in memory, for a retry with a check code; it is never
//   logged and never written to disk.
#pragma once

#include <functional>
#include <memory>
#include <string>

// Posted (object nil, no payload) once the messenger has logged in.
inline constexpr char ZDZividorLoginSuccessNotification[] = "ZDZividorLoginSuccessNotification";
// Posted when a conversation changed, so unread counts are to be read again.
inline constexpr char kZividorUnreadChangedNotification[] = "kZividorUnreadChangedNotification";
// Posted when the messenger logged out or was disconnected by force.
inline constexpr char ZDZividorDataContextInvalid[] = "ZDZividorDataContextInvalid";

// Password types of the messenger core's login.
enum class PZPasswordType : int { Plain = 0, LoginToken = 1, PlainWithCheckCode = 128 };

class ZividorLogic final : public std::enable_shared_from_this<ZividorLogic> {
public:
    // The messenger core's login: user id, password or token, check code, check-code image
    // URL, password type.
    using LoginToServer = std::function<void(const std::string& userId, const std::string& token,
                                             const std::string& checkCode,
                                             const std::string& authCodeUrl, PZPasswordType type)>;

    static constexpr char kEnableSwitch[] = "ZP_DODERED_ENABLE";

    // The login after a marketplace login or from a login box (see the contract).
    void zividorLoginWithName(const std::string& name, const std::string& password);
    // The login after a marketplace login that hands the messenger the marketplace session
    // (the gateway sid, as a login token) instead of the password; the same switch and checks,
    // and nothing when there is no session.
    void zividorLoginWithSession(const std::string& name);

    // Follows the messenger core's login notices: `loginState` becomes 2 after a login and 0
    // after a failure, a log-out or a forced disconnect, and the bridge's own notifications
    // above are posted (a new message counts as a changed conversation).
    void observeMessenger();
    // 2 once the messenger has logged in, 0 otherwise.
    int loginState = 0;

    // Logs the messenger out when it is logged in (through `disconnectFromServer`).
    void zividorDisconnect();
    // Logs the messenger in again with its stored user id and token (through
    // `autoLoginToServer`) when "ZP_DODERED_ENABLE" is on and somebody is logged in.
    void zividorAutoLogin();

    // The account name and password of the login under way.
    std::string pzLoginUserName;
    std::string pzLoginPassword;
    // Filled by the messenger core; empty until then.
    LoginToServer loginToServer;
    // The messenger core's logout and its login with the stored id and token; both installed
    // by the core when it starts.
    std::function<void()> disconnectFromServer;
    std::function<void()> autoLoginToServer;

private:
    // The two logins' common step: with the switch on and both texts given, remembers the
    // name (and `remembered` as the password) and starts the core's login with `secret`.
    void startLogin(const std::string& name, const std::string& secret, const std::string& remembered,
                    PZPasswordType type);
};
