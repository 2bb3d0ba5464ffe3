// The app's bridge to the messenger: it logs the marketplace user into the messenger with the
// same account name and password, logs in again with the saved messenger token when the app
// becomes active, drops the connection when the app resigns, logs out when the marketplace
// session ends, and turns the messenger core's login events into boxes: a re-login box after a
// failed login (tag 32), a check-code box when the server asks for one (tag 64) and an offline
// notice after a forced disconnect (tag 16). It keeps the login state the rest of the app reads
// (zividorHasLogined) and announces outcomes with its own notifications.
//
// Contract:
// - Main thread only. One instance, made by the logic layer (create(), which registers the
//   observers) and kept for the life of the process.
// - The three login entry points (zividorLoginWithName, zividorAutoLogin, zividorAutoLoginV2)
//   start nothing unless the configuration switch "ZP_DODERED_ENABLE" is on; logout and
//   disconnect always run.
// - A successful login saves the messenger user id under "ZIVIDOR_LOCAL_USERID" in the user
//   defaults and its login token in the keychain (never in the defaults, never in a log);
//   zividorLogout removes both, whatever the state.
// - The typed password lives only in memory while a login (or its check-code retry) is under
//   way: a success, a failure that asks for a new password and a cancelled box forget it.
// - A re-login or check-code box the user cancels (or leaves empty), and a check code asked for
//   without its picture, post ZDZividorLoginCancelledNotification, so whoever waits for a
//   messenger login (the login gate) stops waiting.
// - The messenger is reached through the kit facade; the calls below named `...ToServer` are
//   the facade's by default, and tests may replace them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/Login/ZDBaseCheckAlert.h"
#include "UI/Login/ZDLogInAlertView.h"
#include "store/ManagedObject.h"
#include "ui/AlertView.h"

namespace base {
struct Notification;
}

// Posted (object nil) once the messenger has logged in.
inline constexpr char ZDZividorLoginSuccessNotification[] = "ZDZividorLoginSuccessNotification";
// Posted (object nil) when the user closed the offline notice with its cancel button.
inline constexpr char ZDZividorForceLogoutNotification[] = "ZDZividorForceLogoutNotification";
// Posted (object nil) when the messenger's data became invalid: a logout by the bridge, a
// forced disconnect. Live queries over the messenger store are dropped on it.
inline constexpr char ZDZividorDataContextInvalid[] = "ZDZividorDataContextInvalid";
inline constexpr char ZDZividorDataContextInvalidNotication[] = "ZDZividorDataContextInvalid";
// Posted (object nil) when the user cancelled the bridge's re-login or check-code box.
inline constexpr char ZDZividorLoginCancelledNotification[] = "ZDZividorLoginCancelledNotification";
// Posted by the session list (object nil) when a conversation changed, so unread counts are to
// be read again.
inline constexpr char kZividorUnreadChangedNotification[] = "kZividorUnreadChangedNotification";

// Password types of the messenger login.
enum class PZPasswordType : int { Plain = 0, LoginToken = 1, PlainWithCheckCode = 128 };

class ZividorLogic final : public std::enable_shared_from_this<ZividorLogic>,
                           public ui::AlertViewDelegate,
                           public ZDLogInAlertViewDelegate,
                           public ZDCheckCodeAlertViewDelegate {
public:
    // The messenger login: user id (no site prefix), password or token, check code, check-code
    // image URL, password type.
    using LoginToServer = std::function<void(const std::string& userId, const std::string& token,
                                             const std::string& checkCode, const std::string& authCodeUrl,
                                             PZPasswordType type)>;

    static constexpr char kEnableSwitch[] = "ZP_DODERED_ENABLE";
    static constexpr char kAppVersionKey[] = "ZP_ZIVIDOR_APP_VER";
    static constexpr char kLocalUserIdKey[] = "ZIVIDOR_LOCAL_USERID";
    // The keychain service of the saved login token (the account is the user id).
    static constexpr char kLocalTokenKey[] = "ZIVIDOR_LOCAL_TOKEN";
    static constexpr int kOfflineAlertTag = 16;
    static constexpr int kReloginAlertTag = 32;
    static constexpr int kCheckCodeAlertTag = 64;
    static constexpr char kLoginBoxTitle[] = "帕乐登录";

    // init: state 0, the client version handed to the kit, the emoticon table loading on a
    // background queue, and the observers of the marketplace logout and the core's login events.
    static std::shared_ptr<ZividorLogic> create();
    // A bridge without observers (screens' tests that only read the state).
    ZividorLogic();
    ~ZividorLogic() override;
    ZividorLogic(const ZividorLogic&) = delete;
    ZividorLogic& operator=(const ZividorLogic&) = delete;

    // --- entry points ---------------------------------------------------------------------------
    void zividorLoginWithName(const std::string& name, const std::string& password);
    // The messenger's own stored user and token, when somebody logged in on this device before.
    void zividorAutoLogin();
    // The user and token this bridge saved; true when a login was started.
    bool zividorAutoLoginV2();
    void zividorLogout();
    // Drops the connection, only while logged in (state 2 becomes 1).
    void zividorDisconnect();
    // 0 not logged in, 1 disconnected by the app, 2 logged in.
    int zividorHasLogined() const { return pzHasLogined; }
    // The peer's nick shown for a chat session: the id after a "rorivoru" prefix, else a member's
    // name (kvnick without one), or its kv_id after the site prefix; nullopt without members.
    static std::optional<std::string> nickFromPZSession(const std::shared_ptr<store::ManagedObject>& session);

    // --- the core's events --------------------------------------------------------------------
    void onSessionLogout(const base::Notification&);
    void onZividorLoginSuccess(const base::Notification&);
    void onZividorLoginSuccessWithCheckCode(const base::Notification&);
    void onZividorLoginFailed(const base::Notification&);
    void onZividorLoginNeedCheckCode(const base::Notification& notification);
    void onZividorWrongCheckCode(const base::Notification& notification);
    void onZividorLoginFailWithCheckCode(const base::Notification& notification);
    void onZividorForceDisconnected(const base::Notification&);
    void onZividorLogout(const base::Notification&);

    // --- the boxes' answers -------------------------------------------------------------------
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void logInAlertViewLogInWithUserIDPassword(ui::AlertView* alert, const std::string& userID,
                                               const std::string& password) override;
    void logInCancelled() override;
    void checkCodeAlertViewCheckcode(ui::AlertView* alert, const std::shared_ptr<KVCheckCode>& checkCode) override;
    void checkCodeAlertViewLoginWithUserId(ui::AlertView& alert, const std::string& userId,
                                           const std::string& password, const std::string& checkCode) override;
    void checkCodeAlertViewCancelled(ui::AlertView& alert) override;

    // The boxes shown last (null before).
    const std::shared_ptr<ui::AlertView>& reloginAlert() const { return reloginAlert_; }
    const std::shared_ptr<ZDBaseCheckAlert>& checkCodeAlert() const { return checkCodeAlert_; }
    const std::shared_ptr<ui::AlertView>& offlineAlert() const { return offlineAlert_; }

    std::string pzLoginUserName;
    std::string pzLoginPassword;
    std::string pzLoginCheckCodeUrl;
    int pzHasLogined = 0;
    bool pzLoginning = false;
    bool appLogout = false;

    // The facade's login, connection drop (plain logout) and manual logout.
    LoginToServer loginToServer;
    std::function<void()> disconnectFromServer;
    std::function<void()> logoutFromServer;

private:
    void observe();
    void startLogin(const std::string& name, const std::string& secret, const std::string& checkCode,
                    const std::string& url, PZPasswordType type);
    void showLoading();
    void showReloginBox(const std::string& name);
    void showCheckCodeBox();
    void showLockUserBox(const std::string& name);
    // The check-code events that may come without a URL.
    void onCheckCodeAgain(const base::Notification& notification);
    void forgetTypedLogin();
    void saveLogin();
    void removeSavedLogin();

    std::shared_ptr<ui::AlertView> reloginAlert_;
    std::shared_ptr<ZDBaseCheckAlert> checkCodeAlert_;
    std::shared_ptr<ui::AlertView> offlineAlert_;
};
