// The application delegate. Its launch chooses the server environment (the user default
// "ZC_ENVIRONMENT", else the package information's, else 3), fills the configuration, makes
// the context, registers for pushes (keeping a launch push's "action" as the pending action),
// makes the login engine and the account caches, registers the sharing SDKs and the web user
// agent ("<system agent>;K-UA=<client version>"), and builds the assist layer, the theme
// table and the logic layer, which it holds for the life of the process. It relays the
// life-cycle events to the subsystems that care.
//
// It also holds the single sign-on from the payment service's app: the payment app opens this
// app's URL with "app_id" and "auth_code", the code is exchanged at the gateway for a nick and
// an automatic-login token, the shopper confirms the account by its nick, and the login engine
// logs in with them.
//
// Contract:
// - Main thread only. Live in a std::shared_ptr (it is the exchange request's and the
//   confirmation's delegate, held weakly by both).
// - A hand-over is accepted only when another app opened the URL and that app is the payment
//   service's (QuixSettings::isPaymentApp of the source application), its host is not the
//   app's action host "zidevezazuz", nobody is logged in, and "app_id" and "auth_code" are
//   non-empty; anything else does nothing.
// - The account is logged in only after the shopper chose "login" in the confirmation box
//   and while still nobody is logged in; the token is kept in memory until then, never
//   stored or logged.
// - The outcome reaches the app only through the login engine's notifications; a failed
//   exchange is silent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <utility>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Application.h"
#include "share/WXApi.h"
#include "ui/AlertView.h"

namespace ui {
class Image;
}
class AssistLayer;
class LogicLayer;
class ThemeLib;
class StatisticManager;
class UILayer;

inline constexpr char ZDAppDidEnterBackNotification[] = "ZDAppDidEnterBackNotification";

class ZDAppDelegate : public base::ApplicationDelegate,
                      public VADODServerDelegate,
                      public share::WXApiDelegate,
                      public ui::AlertViewDelegate,
                      public std::enable_shared_from_this<ZDAppDelegate> {
public:
    static constexpr char kClientScheme[] = "darev";
    static constexpr char kActionHost[] = "zidevezazuz";
    static constexpr char kAffiliateScheme[] = "deduru";
    static constexpr char kPaymentAnswerHost[] = "vaultor";

    static constexpr char kEnvironmentKey[] = "ZC_ENVIRONMENT";
    static constexpr char kOriginalUserAgentKey[] = "Darev_Orignal_User_Agent";

    ZDAppDelegate() = default;
    ~ZDAppDelegate() override;

    // The launch sequence; always true.
    bool didFinishLaunching(const base::Json& launchOptions) override;
    // The one-time registrations of the launch: account caches, sharing SDKs, user agent.
    void initSysConfiguration();
    void applicationDidReceiveMemoryWarning();
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;

    // The environment number the launch chooses.
    static int launchEnvironment();

    // The shell's layers and theme, made during launch and kept for the process.
    std::shared_ptr<ThemeLib> objThemeLib;
    std::shared_ptr<UILayer> objUILayer;
    std::shared_ptr<LogicLayer> objLogicLayer;
    std::shared_ptr<AssistLayer> objAssistLayer;
    // The launch's start-up statistic.
    std::shared_ptr<StatisticManager> statisticManager;
    // The "action" of the push the app was launched from, until the UI layer takes it.
    std::optional<std::string> pendingAction;
    // True while a page opened at WeChat's request is on screen.
    bool ssocCall = false;

    // Another app opened one of the client's URLs; ignored while the first-run guide runs.
    // Answers whether it opened something (an action or a single-sign-on exchange).
    bool openURL(const std::string& url, const std::string& sourceApplication,
                 const base::Json& annotation) override;
    // By scheme, compared exactly: the client's WeChat app id and its own ("darev") go to
    // parseWexinOrDarevURL, "wb" + the microblog key to the microblog SDK (answers reach the
    // logic layer), "deduru" to parseVaziriURL; others are ignored.
    bool parseURL(const std::string& url);
    // A "shareID=" query opens that item as WeChat's request; any other query goes to
    // parseVureroURL and then parseDarevURL; without a query the WeChat SDK reads the URL and
    // calls onReq or onResp.
    bool parseWexinOrDarevURL(const std::string& url);
    // The payment service's answer (host "vaultor"): its query is percent-escaped JSON whose
    // "memo"."ResultStatus" says the outcome. It is read only when one of the payment service's
    // apps opened it (QuixSettings::isPaymentApp); from any other app it is dropped without a
    // notification. "_ZDVureroSuccessNotification_" is posted only for a 9000 that the payment
    // library confirms as a signed payment of the order it last handed to the payment app;
    // anything else posts "_ZDVureroFailNotification_". Answers whether the URL was such an
    // answer (also when it was dropped).
    bool parseVureroURL(const std::string& url);
    // An affiliate link: the page the internal navigator builds from it is pushed on the
    // selected tab when it takes affiliate links (item and shop pages), after the ad SDK has
    // heard of the link and the caller's scheme ("sche=") has been kept to return to.
    bool parseVaziriURL(const std::string& url);
    // The action host ("zidevezazuz"): after "darev://zidevezazuz/?" either "action=" and an
    // action string, or a JSON object (plain or percent-escaped) with "action" and
    // "appScheme"; the UI layer opens it as an outside caller's. Any other host: the
    // single-sign-on hand-over (see above).
    bool parseDarevURL(const std::string& url);

    // A push: the badge is cleared and local notifications cancelled; its "action" is reported
    // and, when the shopper opened the push (the app was not active), opened by the UI layer.
    void didReceiveRemoteNotification(const base::Json& userInfo) override;
    // The device token goes to the UI layer's delayed upload.
    void didRegisterForRemoteNotifications(const base::Data& deviceToken) override;
    // "Error: <error>" is left in "tokenerr.txt" of the Library folder.
    void didFailToRegisterForRemoteNotifications(const std::string& error) override;
    // A calendar reminder the shopper opens from its banner shows its plan; one that fires while
    // the app is in front causes nothing.
    void didReceiveLocalNotification(const base::Json& notification) override;

    // WeChat asks for content (the liked-items page opens behind the login gate, as WeChat's
    // call) or shows content this app sent (its item opens).
    void onReq(const share::BaseReq& request) override;
    void onResp(const share::BaseResp&) override {}
    // Messages to WeChat's chat scene, without text; the response form answers WeChat's
    // get-message request.
    static void sendAppContentToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                                       const std::string& extInfo, const std::string& url);
    static void sendImageContent(const std::string& title, const ui::Image* image);
    static void sendWebPageToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                                    const std::string& url);
    static void responseWebPageToWeixin(const std::string& title, const std::string& desc, const ui::Image* image,
                                        const std::string& url);

    // Sends the exchange request with the hand-over's app id and authorisation code.
    void autoLoginWithVureroId(const std::string& appId, const std::string& authToken);
    // The exchange's reply: when it holds "nick" and "autoLoginToken" and nobody is logged
    // in, a box asks the shopper to log in as that nick ("sso_confirm_title"); "login" starts
    // the automatic login with them.
    void vureroSsoLoginFinished(VADODServer& request);
    // A failed exchange leaves the shopper logged out, without a message.
    void vureroSsoLoginFailed(VADODServer& request);
    // The confirmation's answer.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // The confirmation box while it waits for the shopper; null otherwise.
    const std::shared_ptr<ui::AlertView>& ssoConfirmation() const { return ssoConfirmation_; }

private:
    std::string openingSource_;  // the app opening a URL, while openURL runs
    std::optional<std::pair<std::string, std::string>> pendingSsoLogin_;  // nick, token
    std::shared_ptr<ui::AlertView> ssoConfirmation_;
};
