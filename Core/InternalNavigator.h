// The internal navigator: opens the app's screens from internal URLs
// (scheme://host/page/<name>?name=value&...#fragment). It builds the page's screen from the
// page registry (ZDContentFactory), applies the URL's parameters to its properties, checks
// the login gate ("#needLogin") and the user the URL names ("userId"), runs the page's flags
// and hands the screen to its delegate (the action engine), which pushes it.
//
// Contract: main thread only; one instance for the process. The delegate is held weakly. A
// NavigateInfo lives from newPageFromURL until its page is pushed or the navigation is
// cancelled; while a login is pending the login screen (or box) holds it.
//
// Safety: a URL that names a user is refused unless that user is the one logged in, whether
// or not it has a fragment; only parameters the page declares as required count towards its
// required number.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/NavigationController.h"

class InternalNavigator;
class ZDPageConfig;

class NavigateContext {
public:
    std::weak_ptr<ui::NavigationController> navigationController;
    std::weak_ptr<ui::ViewController> topController;
    base::Json others = base::Json::object();
};

class NavigateInfo {
public:
    std::shared_ptr<ui::ViewController> targetPage;
    std::vector<std::string> preProcess;
    bool isSingleton = false;
    std::string fragment;
    std::string userId;
};

class NavigatorDelegate {
public:
    virtual ~NavigatorDelegate() = default;
    // Pushes the screen (required).
    virtual void doNavigate(const std::shared_ptr<ui::ViewController>& screen) = 0;
    // Raises a login and later reports InternalNavigator::loginFinished (required).
    virtual void navigatorNeedLoginWithNavigateInfo(InternalNavigator& navigator,
                                                    const std::shared_ptr<NavigateInfo>& info) = 0;
    // Ends a navigation without a push (optional).
    virtual void doCancelNavigate() {}
};

class InternalNavigator {
public:
    static constexpr char kNeedLogin[] = "needLogin";
    static constexpr char kUserMismatch[] = "用户不匹配";
    static constexpr int64_t kInvalidPropertyTrace = 100001;

    static std::shared_ptr<InternalNavigator> sharedInstance();

    std::shared_ptr<NavigatorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigatorDelegate>& delegate) { delegate_ = delegate; }
    NavigateContext& context() { return context_; }

    // The page of an internal URL, ready to show; null when the URL does not parse, names no
    // registered page, or lacks required parameters.
    std::shared_ptr<NavigateInfo> newPageFromURL(const std::string& url);
    // Applies the login gate and the user check, then shows the page.
    void navigateToPage(const std::shared_ptr<NavigateInfo>& info);
    // Continues (success) or cancels a navigation that waited for a login.
    void loginFinished(bool success, const std::shared_ptr<NavigateInfo>& info);

    // Parameter names that carry a page-tracking record instead of a property.
    const std::set<std::string> keywords = {"staData"};

private:
    void doNavigateToPage(const std::shared_ptr<NavigateInfo>& info);
    void refuseUser();
    void reportInvalidProperty(const std::string& property, const std::string& url);

    std::weak_ptr<NavigatorDelegate> delegate_;
    NavigateContext context_;
};
