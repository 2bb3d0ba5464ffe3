// The shell's logic layer: the main and per-user databases, the badge counts
// (countNotification), the messenger bridge (pnLogic), the location service, the app-update
// offer, the splash picture's download and the channel configuration, on top of the
// supermarket list of BaseLogicLayer. It follows logins and logouts and raises the relogin
// box when the gateway client's automatic login has failed; it opens the item and web pages
// that pushes name and words the supermarket hint as an attributed text.
//
// Contract:
// - Main thread only. One instance for the process (sharedInstance, the application
//   delegate's objLogicLayer), made on first use and never destroyed.
// - Making it registers it for "KV_NOTIFICATION_USER_LOGGED_IN", "..._LOGGED_OUT" and
//   "kVADODNetworkSDKAutoLoginIsFail" (any sender). On a failed automatic login, when no box
//   of its own is showing: logout through the login engine, tips muted for 3 seconds, then a
//   ZDPortableLogin with the layer as its delegate is shown. Further notices are ignored while
//   that box is up; its success or cancellation forgets it.
// - The per-user database lives in a Documents folder named by a digest of the nick (no nick
//   text reaches a path); opening it for the nick already open does nothing.
// - The update offers block the main loop (modal box) until answered; the optional offer is
//   made at most once per calendar day (local zone), the forced one every time it is asked.
// - Engine replies are told apart by command id: 800 update, 801 splash, 1913 channel
//   configuration, 1914 supermarket list; others are ignored, and failures change nothing
//   but the channel flag.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/BaseLogicLayer.h"
#include "UI/Login/ZDPortableLogin.h"
#include "share/WeiboSDK.h"
#include "ui/AttributedString.h"

namespace base {
struct Notification;
}

class CountNotification;
class LocationManager;
class VariableOrderDownloader;
class ZDAutoupdateResponse;
class ZDSQLiteDatabase;
class ZividorLogic;
namespace ui {
class NavigationController;
class ViewController;
}

class LogicLayer final : public BaseLogicLayer, public ZDPortableLoginDelegate, public share::WeiboSDKDelegate {
public:
    static constexpr int32_t kAutoupdateCommand = 800;
    static constexpr int32_t kFlashPicCommand = 801;
    static constexpr int32_t kChannelConfigCommand = 1913;
    static constexpr char kUserDatabaseOpenNotification[] = "ZDUserDatabaseOpenNotification";
    static constexpr char kAutoupdateRemindKey[] = "AUTOUPDATE_LAST_REMIND_TIME";
    static constexpr char kDatabaseName[] = "darev.db";
    static constexpr double kTipsMuteSeconds = 3;
    static constexpr uint32_t kHintColor = 0xd00000;
    static constexpr uint32_t kHintTextColor = 0x888888;

    static std::shared_ptr<LogicLayer> sharedInstance();
    ~LogicLayer() override;

    // Databases.
    void updateDatabase();
    void purgeDatabase();
    void initUserDatabase(const std::string& nick);
    const std::shared_ptr<ZDSQLiteDatabase>& userDatabase() const { return userDatabase_; }
    const std::string& lastLoginUser() const { return lastLoginUser_; }

    // App updates.
    void loadAutoUpdateInfo();
    bool needRemindAutoupdate() const;
    void compulsionUpdate();
    std::shared_ptr<ZDAutoupdateResponse> autoupdateResponse;

    // The splash picture.
    void loadFlashPicInfo();
    void loadImageFinished();
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }

    // The channel configuration.
    void prepareAndRequestDarevChannelCellData();
    bool isRequestDarevChannelCellSuccess = false;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    void onSessionLogin(const base::Notification& notification);
    void onSessionLogout(const base::Notification& notification);
    void handleNeedRelogin(const base::Notification& notification);
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;
    void unmuteTipsManager();
    // The relogin box while it is showing; null otherwise.
    const std::shared_ptr<ZDPortableLogin>& reloginBox() const { return loginBox_; }

    // Microblog answers: a tip for a sent message (not for those sent from the user info
    // "From" 4); a successful authorisation hands its user id and token to the current share
    // screen when that screen binds accounts (ZDSinaWeiboBinding).
    void didReceiveWeiboResponse(const share::WBBaseResponse& response) override;

    // Push the page, animated, on `navigation` (nothing without one): the item's detail page;
    // a web page the app server approves first (the id, title and description are not used);
    // the same with the my-gifts button.
    static void jumpToDetail(const std::string& itemId, const std::shared_ptr<ui::NavigationController>& navigation);
    static void jumpToWebView(const std::string& id, const std::string& title, const std::string& desc,
                              const std::string& url, const std::shared_ptr<ui::NavigationController>& navigation);
    static void jumpToGiftView(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& url);

    // The supermarket hint: the plain text when not attributed; else the same wording with
    // the amounts in 0xd00000 and the rest in 0x888888, system font of 12, left-aligned,
    // truncated at the tail.
    static ui::AttributedString getSupermarketLogisticHintForShop(const std::string& shopId, double weight,
                                                                  double price, bool attributed);

    // The messenger bridge.
    std::shared_ptr<ZividorLogic> pnLogic;
    // The badge-count service the tab bar and the account pages read.
    std::shared_ptr<CountNotification> countNotification;
    std::shared_ptr<LocationManager> locationManager;
    // The screen sharing to or binding a microblog account; not owned.
    std::weak_ptr<ui::ViewController> curShareController;

private:
    friend class BaseLogicLayer;
    LogicLayer() = default;
    void init() override;
    void forget(ZDPortableLogin& box);
    std::shared_ptr<LogicLayer> self() { return std::static_pointer_cast<LogicLayer>(shared_from_this()); }
    void offerUpdate(bool forced);

    std::shared_ptr<ZDPortableLogin> loginBox_;
    std::shared_ptr<ZDSQLiteDatabase> userDatabase_;
    std::string lastLoginUser_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
