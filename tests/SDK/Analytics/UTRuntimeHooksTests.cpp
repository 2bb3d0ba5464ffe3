// The SDK's hooks into the app's platform: screens shown by navigation controllers tracked
// as pages, the application's life cycle as background and foreground switches, and the
// analytics cookies in the shared jar that web views send. Against the sandbox's collector
// and loopback servers over real HTTP, on the virtual clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsFixtures.h"
#include "base/AppLog.h"
#include "SDK/Analytics/UTCookieHelper.h"
#include "SDK/Analytics/UTExec.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTModuleManager.h"
#include "SDK/Analytics/UTNavigationDelegateHelper.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "base/Application.h"
#include "base/Date.h"
#include "net/CookieStorage.h"
#include "support/LoopbackServer.h"
#include "ui/ImagePickerController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

// A screen of the app, named by its class.
class Screen : public ui::ViewController {
public:
    static std::shared_ptr<Screen> make(std::string className) {
        auto screen = std::shared_ptr<Screen>(new Screen(std::move(className)));
        screen->init();
        return screen;
    }
    std::string className() const override { return className_; }

private:
    explicit Screen(std::string className) : className_(std::move(className)) {}
    std::string className_;
};

// The delegate the app set on a navigation controller: records the screens shown.
struct AppNavigationDelegate : ui::ImagePickerControllerDelegate {
    void navigationControllerDidShowViewController(ui::NavigationController&, ui::ViewController& shown,
                                                   bool) override {
        shown_.push_back(shown.className());
    }
    std::vector<std::string> shown_;
};

// A navigation controller that is its own delegate.
class SelfDelegatingNavigation : public ui::NavigationController, public ui::NavigationControllerDelegate {
public:
    static std::shared_ptr<SelfDelegatingNavigation> make(std::shared_ptr<ui::ViewController> root) {
        auto nav = std::shared_ptr<SelfDelegatingNavigation>(new SelfDelegatingNavigation());
        nav->init();
        nav->initWithRootViewController(std::move(root));
        nav->delegate = std::static_pointer_cast<SelfDelegatingNavigation>(nav->sharedFromThis());
        return nav;
    }
    void navigationControllerDidShowViewController(ui::NavigationController&, ui::ViewController&, bool) override {
        ++didShowCount;
    }
    int didShowCount = 0;
};

struct NavigationTrackingTest : analytics_test::RunningSdkTest {
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<AppNavigationDelegate> appDelegate = std::make_shared<AppNavigationDelegate>();

    // A visible window whose root is a navigation controller on `root`, with the app's delegate.
    std::shared_ptr<ui::NavigationController> showNavigation(std::shared_ptr<ui::ViewController> root) {
        auto nav = ui::NavigationController::withRootViewController(std::move(root));
        nav->delegate = appDelegate;
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return nav;
    }
    // Lets page enters made on this thread reach the collector.
    void stay(double seconds) {
        settle();
        env.advanceClock(seconds);
    }
};

TEST_F(NavigationTrackingTest, AShoppersPathThroughPushedAndPoppedScreensGivesPagesWithDurations) {
    UT::turnOnGlobalNavigationTrack({"SplashViewController"});
    EXPECT_TRUE(runtime->mSoftConfig()->mIsGlobalNavigationTrack());
    auto home = Screen::make("HomeViewController");
    auto detail = Screen::make("DetailViewController");
    auto cart = Screen::make("CartViewController");

    auto nav = showNavigation(home);
    stay(5);
    nav->pushViewController(detail, false);
    stay(12);
    nav->pushViewController(cart, true);  // Detail is left when the slide has ended
    env.fastForwardBy(ui::NavigationController::kTransitionDuration);
    stay(3);
    nav->popViewControllerAnimated(false);
    stay(2);
    nav->popViewControllerAnimated(false);
    stay(1);
    nav->pushViewController(Screen::make("SplashViewController"), false);  // excluded: Home stays
    stay(1);
    nav->popViewControllerAnimated(false);  // Home again: already entered
    stay(1);
    UT::pageLeave(UTPage("HomeViewController"));
    deliver();

    EXPECT_EQ(lines("2001"),
              (std::vector<std::string>{
                  "Page_HomeViewController 2001 - - 5000",
                  "Page_DetailViewController 2001 Page_HomeViewController - 12350",
                  "Page_CartViewController 2001 Page_DetailViewController - 3000",
                  "Page_DetailViewController 2001 Page_CartViewController - 2000",
                  "Page_HomeViewController 2001 Page_DetailViewController - 3000",
              }));
    EXPECT_EQ(appDelegate->shown_,
              (std::vector<std::string>{"HomeViewController", "DetailViewController", "CartViewController",
                                        "DetailViewController", "HomeViewController", "SplashViewController",
                                        "HomeViewController"}))
        << "the app's delegate hears every show";
    EXPECT_EQ(nav->delegate.lock(), appDelegate);
}

TEST_F(NavigationTrackingTest, WithTrackingOffTheAppsDelegateStillHearsAndNoPageIsWritten) {
    auto nav = showNavigation(Screen::make("HomeViewController"));
    nav->pushViewController(Screen::make("DetailViewController"), false);
    stay(1);
    deliver();
    EXPECT_EQ(appDelegate->shown_, (std::vector<std::string>{"HomeViewController", "DetailViewController"}));
    EXPECT_TRUE(lines("2001").empty());
}

TEST_F(NavigationTrackingTest, ImagePickersAndSelfDelegatingControllersAreHandledWithoutLoops) {
    UT::turnOnGlobalNavigationTrack();
    auto nav = SelfDelegatingNavigation::make(Screen::make("HomeViewController"));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(nav->didShowCount, 1) << "a controller that is its own delegate hears each show once";
    stay(2);

    auto picker = ui::ImagePickerController::create();
    picker->delegate = appDelegate;
    picker->pushViewController(Screen::make("AlbumViewController"), false);
    nav->presentViewController(picker, false);
    picker->popViewControllerAnimated(false);
    EXPECT_EQ(picker->delegate.lock(), appDelegate) << "the picker's delegate is the one the app set";
    EXPECT_EQ(appDelegate->shown_, (std::vector<std::string>{"AlbumViewController", "ViewController"}));
    stay(1);
    UT::pageLeave(UTPage("HomeViewController"));
    deliver();
    EXPECT_EQ(lines("2001"), std::vector<std::string>{"Page_HomeViewController 2001 - - 3000"})
        << "the picker's pages are not tracked";
}

TEST_F(NavigationTrackingTest, StoppingAndStartingTheHelperRegistersTheProxyOnce) {
    auto helper = UTNavigationDelegateHelper::sharedHelper();
    UT::turnOnGlobalNavigationTrack();
    UT::turnOnGlobalNavigationTrack();
    const auto modules = runtime->mModuleManager()->mModuleList();
    EXPECT_EQ(std::count(modules.begin(), modules.end(), helper), 1);
    ASSERT_EQ(helper->delegates().size(), 1u);
    EXPECT_EQ(helper->delegates()[0], UT::getExecProxy());
    EXPECT_TRUE(helper->enabled());

    helper->stop();
    EXPECT_FALSE(helper->enabled());
    EXPECT_TRUE(helper->delegates().empty());
    helper->start();
    helper->start();
    EXPECT_EQ(helper->delegates().size(), 1u);
    EXPECT_TRUE(helper->isRegisted());
}

TEST_F(NavigationTrackingTest, ResigningAndBecomingActiveSwitchTheSdkToBackgroundAndBack) {
    auto application = base::Application::shared();
    application->launch();
    UT::pageEnter(UTPage("Home"));
    stay(4);
    application->enterBackground();  // resigns active first
    settle();
    EXPECT_EQ(lines("1010"), std::vector<std::string>{"Page_Home 1010 4000 - -"});
    EXPECT_TRUE(runtime->mVariables()->mIsRunningBackground());
    env.fastForwardBy(3.1);

    application->becomeActive();
    EXPECT_FALSE(runtime->mVariables()->mIsRunningBackground());
    deliver();
    EXPECT_EQ(lines("1009"), (std::vector<std::string>{"Page_UTInit 1009 - - -", "Page_Home 1009 - - -"}));

    UT::uninit();  // the hooks leave with the runtime
    application->resignActive();
    application->becomeActive();
}

// Cookies.

struct AnalyticsCookieTest : analytics_test::RunningSdkTest {
    std::shared_ptr<net::CookieStorage> jar = net::CookieStorage::shared();

    std::optional<net::Cookie> cookie(const std::string& url, const std::string& name) {
        for (const auto& c : jar->cookiesForURL(url))
            if (c.name == name) return c;
        return std::nullopt;
    }
    // The cookie's value, or none: safe to compare inside an expectation.
    std::optional<std::string> cookieValue(const std::string& url, const std::string& name) {
        auto found = cookie(url, name);
        return found ? std::optional<std::string>(found->value) : std::nullopt;
    }
    static net::Cookie makeCookie(std::string name, std::string value, std::string domain) {
        net::Cookie c;
        c.name = std::move(name);
        c.value = std::move(value);
        c.domain = std::move(domain);
        c.expires = base::Date::now().addingSeconds(3600);
        return c;
    }
};

TEST_F(AnalyticsCookieTest, StartReplacesTheAnalyticsCookiesAndSetsTheSessionOnTheDefaultSites) {
    const std::string sid = UT::utsid().value_or("");
    ASSERT_FALSE(sid.empty());
    const auto& sites = UTBuiltInSettings::cookieUrls();
    ASSERT_EQ(sites.size(), 4u);
    for (const auto& site : sites) {
        auto c = cookie(site + "/", "utsid");
        ASSERT_TRUE(c) << site;
        EXPECT_EQ(c->value, sid);
        EXPECT_EQ(c->path, "/");
        EXPECT_NEAR(c->expires->seconds, base::Date::now().seconds + UTCookieHelper::kCookieLifetime, 1);
    }

    jar->setCookie(makeCookie("utkey", "a=1", "shop.example"));
    jar->setCookie(makeCookie("utsid", "stale", ".elsewhere.example"));
    jar->setCookie(makeCookie("session", "keep", "shop.example"));
    auto helper = std::make_shared<UTCookieHelper>();
    helper->setMRuntime(runtime);
    helper->start();
    EXPECT_FALSE(cookie("http://shop.example/", "utkey"));
    EXPECT_FALSE(cookie("http://www.elsewhere.example/", "utsid"));
    EXPECT_EQ(cookieValue("http://shop.example/", "session"), "keep");
    EXPECT_EQ(cookieValue(sites[0] + "/", "utsid"), sid);

    // Without a session id nothing is set.
    jar->deleteAllCookies();
    auto orphan = std::make_shared<UTCookieHelper>();
    orphan->start();
    EXPECT_TRUE(jar->cookies().empty());
}

TEST_F(AnalyticsCookieTest, PairsArePercentEncodedAndMergedIntoTheUrlsCookie) {
    const std::string url = "http://shop.example/item?id=1";
    UT::updateUTCookie(url, base::Json{{"a key", "v 1"}, {"b", "2"}});
    EXPECT_EQ(cookieValue(url, "utkey"), "a%20key=v%201,b=2");
    UT::updateUTCookie(url, base::Json{{"b", "3"}, {"c", "x/y"}});
    EXPECT_EQ(cookieValue(url, "utkey"), "a%20key=v%201,b=3,c=x%2Fy");
    EXPECT_FALSE(cookie("http://other.example/", "utkey"));

    UTLogger::setDebug(true);
    base::AppLogCapture log;
    UT::updateUTCookie("", base::Json{{"a", "1"}});
    UT::updateUTCookie(url, base::Json::object());
    UT::updateUTSIDToCookie("");
    UTLogger::setDebug(false);
    const std::string head = "\n***** UTEngine <error> ***** ";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{head + "updateUTCookie :: Url and dict can't be empty.",
                                                     head + "updateUTCookie :: Url and dict can't be empty.",
                                                     head + "UpdateUTSIDToCookie :: Url can't be empty."}));
    EXPECT_EQ(cookieValue(url, "utkey"), "a%20key=v%201,b=3,c=x%2Fy");
}

TEST_F(AnalyticsCookieTest, AWebPageShownInTheAppCarriesTheAnalyticsCookies) {
    test::LoopbackServer site;
    site.route("GET", "/page", test::Reply{.contentType = "text/html", .body = "<p>hi</p>"});
    const std::string url = site.url("/page");
    jar->deleteAllCookies();
    UT::updateUTSIDToCookie(url);
    UT::updateUTCookie(url, base::Json{{"spm", "a.b"}});
    EXPECT_EQ(cookieValue(UTBuiltInSettings::cookieUrls().back() + "/", "utsid"), UT::utsid().value_or(""))
        << "the log site gets the session too";

    auto webView = ui::WebView::create();
    webView->loadRequest(url);
    ASSERT_TRUE(env.runUntil([&] { return site.requestCount("/page") == 1; }));
    const std::string header = site.lastRequest("/page").header("cookie");
    EXPECT_NE(header.find("utsid=" + UT::utsid().value_or("?")), std::string::npos) << header;
    EXPECT_NE(header.find("utkey=spm=a.b"), std::string::npos) << header;
}

}  // namespace
