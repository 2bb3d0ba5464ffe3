// The in-app web page against the sandbox over real HTTP: which requests it loads and which it
// turns into native pages, the shop sub-domain look-up, the secured page and its bridge grant,
// the user agent for the payment service, the back button, titles, the gift page's login and
// the refresh.
#include "UI/Web/ZDWebViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Shop/ShopController.h"
#include "base/Application.h"
#include "base/UserDefaults.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

using sandbox::AppServerRoad;

class WebViewControllerTest : public testing::Test {
protected:
    WebViewControllerTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        sandbox.appRoad().setPage("links", [](const AppServerRoad::Call& call) {
            return "<html><head><title>Links</title></head><body>"
                   "<a id=\"item\" href=\"http://a.m.darev.example/i123.htm\">item</a>"
                   "<a id=\"next\" href=\"" + call.origin + "/as/page/next\">next</a>"
                   "<a id=\"refund\" href=\"" + call.origin + "/as/page/refund?from=/refund/apply.html\">refund</a>"
                   "</body></html>";
        });
        sandbox.appRoad().setPage("next", [](const AppServerRoad::Call&) {
            return std::string("<html><head><title>Next</title></head><body>next</body></html>");
        });
        sandbox.appRoad().setPage("refund", [](const AppServerRoad::Call&) {
            return std::string("<html><head><title>Refund</title></head><body>refund</body></html>");
        });
        env.runUntilIdle();
    }
    std::string pageURL(const std::string& name) { return sandbox.server().baseURL() + AppServerRoad::kPagePath + name; }
    // Lets pushes and pops finish their animations.
    void settle() { env.fastForwardBy(1); }
    void push(const std::shared_ptr<ZDWebViewController>& page) {
        navigation->pushViewController(page, false);
        settle();
    }
    // Runs until the web view shows the page of that URL, its load finished.
    bool shows(const std::shared_ptr<ZDWebViewController>& page, const std::string& url) {
        return env.runUntil([&] {
            auto shown = page->webView()->page();
            return shown && shown->url() == url && !page->webView()->isLoading();
        });
    }
    size_t pageCalls(const std::string& name) {
        size_t count = 0;
        for (const auto& call : sandbox.appRoad().calls())
            count += call.page == name;
        return count;
    }
    std::string tipText() { return ZDTipsManager::sharedManager()->HUD ? ZDTipsManager::sharedManager()->HUD->labelText() : ""; }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(WebViewControllerTest, AMarketplaceItemLinkOpensTheNativePageAndHoldsThePageUntilItIsBack) {
    auto page = ZDWebViewController::initWithURL(pageURL("links"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("links")));
    EXPECT_EQ(page->title(), std::optional<std::string>("Links"));

    EXPECT_EQ(page->userTrackRecordV2->action, "kpv");
    EXPECT_EQ(page->userTrackRecordV2->objectType, "list_id");
    EXPECT_FALSE(page->canCallJS());

    // The app's own scheme ends the page's time-out; the request then goes to the app.
    page->webView()->clearEvaluatedScripts();
    page->webView()->navigateFromPage("darev://zidevezazuz/?action=item:id=1");
    EXPECT_EQ(page->webView()->evaluatedScripts(), std::vector<std::string>{"stopTimeout()"});

    ASSERT_TRUE(page->webView()->clickLinkWithId("item"));
    settle();
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->itemID(), "123");

    // While the item page shows, whatever the web page asks for is stopped.
    page->webView()->navigateFromPage(pageURL("next"));
    env.runUntilIdle();
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_EQ(pageCalls("next"), 0u);

    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(page->webView()->clickLinkWithId("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    EXPECT_EQ(pageCalls("next"), 1u);
}

TEST_F(WebViewControllerTest, ACallerMayExemptExactlyTheNextRequest) {
    const std::string item = "http://a.m.darev.example/i9.htm";
    auto page = ZDWebViewController::initWithURL(item);
    page->firstInterceptIfNeed = false;
    push(page);
    EXPECT_EQ(navigation->topViewController(), page);
    ASSERT_TRUE(page->webView()->request());
    EXPECT_EQ(page->webView()->request()->url, item);
    page->webView()->stopLoading();

    page->webView()->loadRequest(item);
    settle();
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->itemID(), "9");
}

TEST_F(WebViewControllerTest, LinksToAShopsOwnSubDomainOpenTheShopPage) {
    ASSERT_FALSE(sandbox::Catalogue::shared().shops.empty());
    const auto& shop = sandbox::Catalogue::shared().shops.front();
    const std::string label = "shop" + std::to_string(shop.id);
    struct Case {
        std::string link;
        std::string lookedUp;  // the domain asked for, "" when the link loads as a page
    };
    const Case cases[] = {
        {"http://" + label + ".m.darev.example/index.htm", label + ".darev.example"},
        {"http://" + label + ".darev.example/", label + ".darev.example"},
        {"http://www.darev.example/", ""},
        {"http://wwwm.darev.example/", ""},  // reserved labels written together
        {"http://m.darev.example/", ""},
        {"http://darev.example/", ""},
        {"http://" + label + ".m.darev.example.other.example/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        sandbox.appRoad().setPage("shoplink", [link = c.link](const AppServerRoad::Call&) {
            return "<html><body><a id=\"shop\" href=\"" + link + "\">shop</a></body></html>";
        });
        auto page = ZDWebViewController::initWithURL(pageURL("shoplink"));
        push(page);
        ASSERT_TRUE(shows(page, pageURL("shoplink")));
        sandbox.appRoad().clearCalls();

        ASSERT_TRUE(page->webView()->clickLinkWithId("shop"));
        if (c.lookedUp.empty()) {
            ASSERT_TRUE(page->webView()->request());
            EXPECT_EQ(page->webView()->request()->url, c.link);
            page->webView()->stopLoading();
            env.runUntilIdle();
            EXPECT_TRUE(sandbox.appRoad().calls("shop.getShopInfoByDomain").empty());
            EXPECT_EQ(navigation->topViewController(), page);
        } else {
            ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() != page; }));
            settle();
            auto shopPage = std::dynamic_pointer_cast<ShopController>(navigation->topViewController());
            ASSERT_NE(shopPage, nullptr);
            EXPECT_EQ(shopPage->shopId, std::to_string(shop.id));
            auto calls = sandbox.appRoad().calls("shop.getShopInfoByDomain");
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].data["domainName"], c.lookedUp);
        }
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(WebViewControllerTest, OnlyALinkClickIsLookedUpAndAFailedLookUpLoadsTheLinkOnce) {
    const std::string unknown = "http://nosuchshop.m.darev.example/";
    sandbox.appRoad().setPage("shoplink", [unknown](const AppServerRoad::Call&) {
        return "<html><body><a id=\"shop\" href=\"" + unknown + "\">shop</a></body></html>";
    });
    auto page = ZDWebViewController::initWithURL(pageURL("shoplink"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("shoplink")));

    // The page moving there by itself is no click: it loads as a web page.
    page->webView()->navigateFromPage(unknown);
    ASSERT_TRUE(page->webView()->request());
    EXPECT_EQ(page->webView()->request()->url, unknown);
    page->webView()->stopLoading();
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls("shop.getShopInfoByDomain").empty());

    // A click is looked up; while the look-up runs the link is held back.
    ASSERT_TRUE(page->webView()->clickLinkWithId("shop"));
    EXPECT_FALSE(page->webView()->isLoading());
    ASSERT_TRUE(env.runUntil([&] { return page->webView()->isLoading(); }));
    EXPECT_EQ(sandbox.appRoad().calls("shop.getShopInfoByDomain").size(), 1u);
    ASSERT_TRUE(page->webView()->request());
    EXPECT_EQ(page->webView()->request()->url, unknown);
    EXPECT_EQ(navigation->topViewController(), page);
    // The held link went through the decision again, without a second look-up, and loads.
    ASSERT_TRUE(env.runUntil([&] { return !page->webView()->isLoading(); }));
    EXPECT_EQ(sandbox.appRoad().calls("shop.getShopInfoByDomain").size(), 1u);
}

TEST_F(WebViewControllerTest, ASecuredPageShowsTheServersHtmlAndMayCallTheAppOnlyWhenSigned) {
    auto signedPage = ZDWebViewController::initWithSecurityUrl(pageURL("activities"), false);
    push(signedPage);
    ASSERT_TRUE(shows(signedPage, pageURL("activities")));
    EXPECT_TRUE(signedPage->canCallJS());
    EXPECT_EQ(signedPage->title(), std::optional<std::string>("活动"));
    EXPECT_EQ(signedPage->webView()->page()->url(), pageURL("activities"));
    // The grant is the approved document's: the page moving on loses it, and coming back
    // through the history does not bring it back.
    signedPage->webView()->navigateFromPage(pageURL("next"));
    ASSERT_TRUE(shows(signedPage, pageURL("next")));
    EXPECT_FALSE(signedPage->canCallJS());
    signedPage->webView()->goBack();
    ASSERT_TRUE(shows(signedPage, pageURL("activities")));
    EXPECT_FALSE(signedPage->canCallJS());

    // The same page under a host name the check does not trust: shown, but no bridge.
    std::string other = pageURL("activities");
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    auto unsignedPage = ZDWebViewController::initWithSecurityUrl(other, false);
    push(unsignedPage);
    ASSERT_TRUE(shows(unsignedPage, other));
    EXPECT_FALSE(unsignedPage->canCallJS());

    // A refused check shows the server's text and leaves the page blank.
    sandbox.appRoad().script("x.y", {200, AppServerRoad::replyBody(-1, "页面不可用")});
    auto refused = ZDWebViewController::initWithSecurityUrl(pageURL("activities?api=x.y"), false);
    push(refused);
    ASSERT_TRUE(env.runUntil([&] { return tipText() == "页面不可用"; }));
    env.runUntilIdle();
    EXPECT_EQ(refused->webView()->page(), nullptr);
    EXPECT_FALSE(refused->canCallJS());
}

TEST_F(WebViewControllerTest, AnApprovedPageThatNeverStartsLeavesNoGrantToTheNextDocument) {
    auto page = ZDWebViewController::initWithSecurityUrl(pageURL("links"), false);
    push(page);
    ASSERT_TRUE(shows(page, pageURL("links")));
    ASSERT_TRUE(page->canCallJS());

    // Stopped before it starts: the approved page of a refresh that the shopper stops.
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return page->webView()->isLoading(); }));
    page->actionItemCancel();
    EXPECT_FALSE(page->canCallJS());
    ASSERT_TRUE(page->webView()->clickLinkWithId("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    EXPECT_FALSE(page->canCallJS());

    // Refused: the check answers while a native page opened from this one shows.
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(shows(page, pageURL("links")));
    ASSERT_TRUE(page->canCallJS());
    ASSERT_TRUE(page->webView()->clickLinkWithId("item"));
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<DetailController>(navigation->topViewController()));
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return !page->canCallJS(); }));
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(page->webView()->clickLinkWithId("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    EXPECT_FALSE(page->canCallJS());
}

TEST_F(WebViewControllerTest, RefreshReloadsTheShownPageOrAsksTheCheckAgain) {
    auto page = ZDWebViewController::initWithURL(pageURL("links"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("links")));
    ASSERT_NE(page->refreshView(), nullptr);
    ASSERT_TRUE(page->webView()->clickLinkWithId("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return pageCalls("next") == 2; }));
    ASSERT_TRUE(shows(page, pageURL("next")));
    EXPECT_EQ(pageCalls("links"), 1u);

    auto secured = ZDWebViewController::initWithSecurityUrl(pageURL("activities"), false);
    push(secured);
    ASSERT_TRUE(shows(secured, pageURL("activities")));
    const size_t before = pageCalls("activities");
    secured->refreshDidTriggerRefresh(*secured->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return pageCalls("activities") == before + 1; }));
    auto calls = sandbox.appRoad().calls();
    EXPECT_EQ(calls.back().method, "POST");
}

TEST_F(WebViewControllerTest, APaymentQrCodePageSpeaksAsTheAppUntilItGoesAway) {
    base::UserDefaults::standard()->setString("Mozilla/5.0 Phone;K-UA=test", "Darev_Orignal_User_Agent");
    ui::WebView::setUserAgent("Mozilla/5.0 Phone;K-UA=test");
    {
        auto plain = ZDWebViewController::initWithURL("https://m.darev.example/qr.nubila.example");
        EXPECT_EQ(ui::WebView::userAgent(), "Mozilla/5.0 Phone;K-UA=test");
    }
    {
        auto payment = ZDWebViewController::initWithURL("HTTPS://qr.nubila.example/pay?x=1");
        EXPECT_EQ(ui::WebView::userAgent(), ZDWebViewController::kPaymentUserAgent);
    }
    EXPECT_EQ(ui::WebView::userAgent(), "Mozilla/5.0 Phone;K-UA=test");
}

TEST_F(WebViewControllerTest, BackGoesBackInThePageExceptFromARefundForm) {
    auto page = ZDWebViewController::initWithURL(pageURL("links"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("links")));
    ASSERT_NE(page->navigationItem()->leftBarButtonItem(), nullptr);
    ASSERT_TRUE(page->webView()->clickLinkWithId("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    page->actionBack();
    ASSERT_TRUE(shows(page, pageURL("links")));
    EXPECT_EQ(navigation->topViewController(), page);

    // From the refund form the button closes the page, though it has a history.
    ASSERT_TRUE(page->webView()->clickLinkWithId("refund"));
    ASSERT_TRUE(shows(page, pageURL("refund?from=/refund/apply.html")));
    ASSERT_TRUE(page->webView()->canGoBack());
    page->actionBack();
    settle();
    EXPECT_NE(navigation->topViewController(), page);
}

TEST_F(WebViewControllerTest, BackReturnsToTheOutsideAppOrToTheDelegate) {
    class Taker : public ZDWebViewControllerDelegate {
    public:
        bool zdWebViewControllerBack(ZDWebViewController&) override {
            ++calls;
            return true;
        }
        int calls = 0;
    };
    auto page = ZDWebViewController::initWithURL(pageURL("links"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("links")));
    auto taker = std::make_shared<Taker>();
    page->delegate = taker;
    page->actionBack();
    settle();
    EXPECT_EQ(taker->calls, 1);
    EXPECT_EQ(navigation->topViewController(), page);

    // Opened for an outside app: back there, and the page closes a moment later.
    auto application = base::Application::shared();
    ASSERT_TRUE(application);
    application->setInstalledSchemes({"http", "https", "partnerapp"});
    auto schemes = OpenSchemeServices::sharedInstance();
    schemes->setAppScheme("partnerapp");
    schemes->setOpenedController(page);
    page->actionBack();
    ASSERT_FALSE(application->openedURLs().empty());
    EXPECT_EQ(application->openedURLs().back(), "partnerapp://");
    EXPECT_EQ(navigation->topViewController(), page);
    env.fastForwardBy(0.1);
    EXPECT_NE(navigation->topViewController(), page);
    EXPECT_EQ(schemes->openedController(), nullptr);
    EXPECT_EQ(taker->calls, 1);
}

TEST_F(WebViewControllerTest, TheCallersTitleGivesWayToTheDocumentsAndFailuresShowTheirReason) {
    sandbox.appRoad().setPage("untitled", [](const AppServerRoad::Call&) {
        return std::string("<html><body>no title</body></html>");
    });
    auto page = ZDWebViewController::initWithURL(pageURL("untitled"));
    page->itemTitle = "Help";
    push(page);
    ASSERT_TRUE(shows(page, pageURL("untitled")));
    EXPECT_EQ(page->title(), std::optional<std::string>("Help"));
    page->webView()->loadRequest(pageURL("next"));
    ASSERT_TRUE(shows(page, pageURL("next")));
    EXPECT_EQ(page->title(), std::optional<std::string>("Next"));

    auto dead = ZDWebViewController::initWithURL("http://127.0.0.1:1/");
    push(dead);
    ASSERT_TRUE(env.runUntil([&] { return !tipText().empty(); }));
}

TEST_F(WebViewControllerTest, APushedPageShowsItsTopBelowTheNavigationBar) {
    auto page = ZDWebViewController::initWithURL(pageURL("next"));
    push(page);
    ASSERT_TRUE(shows(page, pageURL("next")));
    const auto scroll = page->webView()->scrollView();
    EXPECT_EQ(scroll->contentInset().top, 64);
    EXPECT_EQ(scroll->contentOffset().y, -64);
}

TEST_F(WebViewControllerTest, TheGiftPageAsksForALoginAndClosesWhenItIsRefused) {
    auto page = ZDWebViewController::initWithSecurityUrl(pageURL("activities"), true);
    push(page);
    auto gifts = page->navigationItem()->rightBarButtonItem();
    ASSERT_NE(gifts, nullptr);
    gifts->performAction();
    auto application = base::Application::shared();
    ASSERT_TRUE(application);
    ASSERT_FALSE(application->openedURLs().empty());
    EXPECT_EQ(application->openedURLs().back(), "https://m.nubila.example/coupon/coupon_manage.htm");
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->tapButtonAtIndex(0));  // Cancel
    settle();
    EXPECT_NE(navigation->topViewController(), page);
}

}  // namespace
