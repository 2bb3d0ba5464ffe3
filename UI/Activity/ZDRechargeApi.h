// The phone top-up service's facade over the app's login, the payment hand-off and the in-app
// web page. Every operation takes one callback (state, response):
//   0 success (login: null; payment: null; web page closed: {"webURL"}), 1 failure (login:
//   {"errCode", "errMsg"}; payment: null), 2 the login needs a check code and 3 a new check
//   code ({"checkCodeId", "checkCodeURL"}), 4 the check code could not be fetched
//   ({"errCode", "errMsg"}), 5 the shopper closed the login screen or box (null).
// Logins announce themselves as every login of the app does (KV_NOTIFICATION_USER_LOGGED_IN
// after a password or automatic login, KV_NOTIFICATION_USER_LOGGED_OUT after a failed
// automatic login), payments with "_ZDVureroSuccessNotification_" or
// "_ZDVureroFailNotification_".
//
// Contract: main thread only; callbacks come on the main thread, each exactly once (a payment
// too, whether it was paid in the web cashier or in the payment app). An API
// object waits for one answer at a time: a call made while another waits first answers the
// waiting one with state 5 (it was superseded), so no result reaches the wrong caller. A
// payment without a trade number answers state 1 at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Json.h"

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

using RechargeBlock = std::function<void(int state, const base::Json& response)>;

// What screens may know of the logged-in session: who, and the session id a payment needs.
// The session code and the automatic-login token stay in the login layer.
struct ZDRechargeLoginData {
    std::string userNick;
    std::string zapiSid;
    std::string userId;
    std::string loginTime;
};

class ZDRechargeLoginApi final : public MyDarevLoginViewControllerDelegate,
                                 public ZDPortableLoginDelegate,
                                 public std::enable_shared_from_this<ZDRechargeLoginApi> {
public:
    void loginWithUserName(const std::string& userName, const std::string& password, RechargeBlock block);
    void autoLoginWithUserName(const std::string& userName, const std::string& token, RechargeBlock block);
    void refreshCheckCode(RechargeBlock block);
    void loginDarevControllerWithPresentingController(const std::shared_ptr<ui::ViewController>& presenting,
                                                      RechargeBlock block);
    void loginUsingDarevAlertWithBlock(RechargeBlock block);
    // Every login result passes here: the notifications asked for, then the waiting callback.
    void respond(int state, const base::Json& response, bool successNotify, bool failNotify);

    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

    std::shared_ptr<MyDarevLoginViewController> loginController;
    std::shared_ptr<ZDPortableLogin> portableLogin;

private:
    // Answers a callback still waiting with 5, then waits for `block`; the number tells the
    // engine's answers of a superseded call apart.
    uint64_t wait(RechargeBlock block);
    void closeLoginScreen(int state);

    RechargeBlock loginBlock_;
    uint64_t call_ = 0;
    std::weak_ptr<ui::ViewController> presenting_;
};

class ZDRechargeVureroApi final : public std::enable_shared_from_this<ZDRechargeVureroApi> {
public:
    // A payment handed to the payment app no longer answers through the library: its outcome
    // comes as the shell's payment notifications, which answer the callback then (0 on
    // "_ZDVureroSuccessNotification_", 1 on "_ZDVureroFailNotification_"), provided the
    // order the library handed to the app last is still this payment's.
    void vureroWithTradeNo(const std::string& tradeNo, RechargeBlock block);
    // The payment library's result text.
    void vureroResultSelector(const std::string& result);

private:
    bool awaitsPaymentApp() const;

    RechargeBlock vureroBlock_;
    std::string order_;  // the payment order text of the payment waiting
    bool observesPaymentApp_ = false;
};

class ZDRechargeWebViewApi final : public ZDWebViewControllerDelegate,
                                   public std::enable_shared_from_this<ZDRechargeWebViewApi> {
public:
    void loadDarevWebControllerURL(const std::string& url, const std::shared_ptr<ui::NavigationController>& navigation,
                                   RechargeBlock block);
    bool zdWebViewControllerBack(ZDWebViewController& page) override;

private:
    RechargeBlock webviewBlock_;
};

class ZDRechargeApi final {
public:
    static std::shared_ptr<ZDRechargeApi> sharedInstance();

    static bool isLoggedIn();
    static void loginWithUserName(const std::string& userName, const std::string& password, RechargeBlock block);
    static void autoLoginWithUserName(const std::string& userName, const std::string& token, RechargeBlock block);
    static void refreshCheckCode(RechargeBlock block);
    static void loginDarevControllerWithPresentingController(const std::shared_ptr<ui::ViewController>& presenting,
                                                             RechargeBlock block);
    static void loginUsingDarevAlertWithBlock(RechargeBlock block);
    // nullopt when nobody is logged in.
    static std::optional<ZDRechargeLoginData> getDarevLoginData();
    static void logout();
    static void vureroWithTradeNo(const std::string& tradeNo, RechargeBlock block);
    static void loadDarevWebControllerURL(const std::string& url,
                                          const std::shared_ptr<ui::NavigationController>& navigation,
                                          RechargeBlock block);

    std::shared_ptr<ZDRechargeLoginApi> loginApi = std::make_shared<ZDRechargeLoginApi>();
    std::shared_ptr<ZDRechargeVureroApi> vureroApi = std::make_shared<ZDRechargeVureroApi>();
    std::shared_ptr<ZDRechargeWebViewApi> webviewApi = std::make_shared<ZDRechargeWebViewApi>();
};
