// The action engine: the one router that turns an action string (a banner, a home-page or
// channel cell, a push, a splash picture, a link inside a page, a scanned code) into a screen
// pushed on the navigation controller the caller names, or hands it to the system when it
// points outside the app. Strings carrying "internal:url=" or "iu=" go to the internal
// navigator, whose delegate the engine is: it performs the navigator's pushes and raises the
// login screen for pages that need a login.
//
// Contract:
// - Main thread only; one instance for the process. The delegate and the navigation
//   controller are held weakly. One routing finishes (push, cancel or failure) before the next
//   begins; the delegate, navigation controller and context are cleared by a push or a
//   cancel, and kept when an action yields nothing.
// - Strings from outside the app (URL scheme, push, splash picture; ActionOrigin::Outside)
//   pass only the action words of kOutsideActionWords (never "jump"), and their web pages
//   open only on the marketplace's hosts ("actionEngine" / "webHosts" and "extraWebHosts" of
//   the package settings, a host or any of its subdomains, over http or https). Strings from
//   the app's own servers route as they are.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Core/InternalNavigator.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Json.h"
#include "ui/NavigationController.h"

// The delegate of a routing is an ActionProcessDelegate (UI/Kit/ZDShellServices.h), which
// screens implement.
enum class ActionOrigin {
    Content,  // the app's own servers and screens
    Outside,  // a URL scheme, a push payload, a splash picture
};

class ActionEngine final : public NavigatorDelegate,
                           public ZDPortableLoginDelegate,
                           public MyDarevLoginViewControllerDelegate,
                           public std::enable_shared_from_this<ActionEngine> {
public:
    static constexpr char kClientChannelId[] = "201200@vodor_orirez_3.1.1";

    // Creating it makes it the internal navigator's delegate.
    static std::shared_ptr<ActionEngine> sharedInstance();

    std::shared_ptr<ActionProcessDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActionProcessDelegate>& delegate) { delegate_ = delegate; }

    // True when a screen was pushed or an internal page handed to the navigator.
    bool doAction(const std::string& action, const std::shared_ptr<ui::NavigationController>& navigation,
                  const base::Json& context, ActionOrigin origin = ActionOrigin::Content);

    // NavigatorDelegate.
    void doNavigate(const std::shared_ptr<ui::ViewController>& screen) override;
    void doCancelNavigate() override;
    void navigatorNeedLoginWithNavigateInfo(InternalNavigator& navigator,
                                            const std::shared_ptr<NavigateInfo>& info) override;
    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;
    // MyDarevLoginViewControllerDelegate.
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    // Whether a web page from outside the app (URL scheme, push, splash picture) may open in
    // the in-app web page: http or https on one of the marketplace's hosts.
    static bool isMarketplaceWebPage(const std::string& url);

    // The parameter map of an action's parameter text, by the action word's key pattern.
    std::map<std::string, std::string> getQueryParameters(const std::string& parameters,
                                                          const std::string& action) const;
    const std::map<std::string, std::string>& keysForActions() const { return keysForActions_; }

    // Connections made by the app at start-up.
    // The ad SDK's report of an affiliate click (url, seller id, session id, item id, is-mall).
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, bool)>
        vantelInvokeEvent;
    // The selected tab's navigation controller, where the login screen is presented on a
    // phone; when unset, the current routing's navigation controller.
    std::function<std::shared_ptr<ui::NavigationController>()> currentNavigationController;

    // The login box of the last tablet login, and the login screen of the last phone login.
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }
    std::shared_ptr<ui::NavigationController> navCtrl() const { return navCtrl_.lock(); }
    const base::Json& context() const { return context_; }

    ActionEngine(const ActionEngine&) = delete;
    ActionEngine& operator=(const ActionEngine&) = delete;
    ActionEngine();

private:
    using Parameters = std::map<std::string, std::string>;
    using Screen = std::shared_ptr<ui::ViewController>;

    bool handleActionInternal(const std::string& action);
    Screen handleActionJson(const Parameters& parameters);
    Screen handleActionBannerId(const Parameters& parameters);
    Screen handleActionItem(const Parameters& parameters);
    Screen handleActionSearch(const Parameters& parameters);
    Screen handleActionLink(const Parameters& parameters);
    Screen handleActionSecuriryLink(const Parameters& parameters);
    Screen handleActionJump(const Parameters& parameters);
    Screen handleActionApp(const Parameters& parameters);
    Screen handleActionShop(const Parameters& parameters);
    // Whether an internal URL is an affiliate click ("e=", "type=" and "unid=").
    static bool isFromVaziri(const std::string& url);
    // Dismisses the last screen of the modal chain above `screen`, without animation.
    static void dismissAllModelViewController(const std::shared_ptr<ui::ViewController>& screen);
    // Whether a web page may open for this routing.
    bool allowsWebPage(const std::string& url) const;
    void clearRouting();
    void finishLogin(bool success, const std::shared_ptr<void>& userInfo);

    std::weak_ptr<ActionProcessDelegate> delegate_;
    std::map<std::string, std::string> keysForActions_;
    std::weak_ptr<ui::NavigationController> navCtrl_;
    base::Json context_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    // The navigation waiting for the current login, recognised by identity when the login
    // screen or box answers with its user info.
    std::shared_ptr<NavigateInfo> loginInfo_;
    ActionOrigin origin_ = ActionOrigin::Content;
};

// Action words that strings from outside the app may use.
inline constexpr const char* kOutsideActionWords[] = {"json", "bannerid", "banner", "item",
                                                      "search", "link", "app", "shop"};
