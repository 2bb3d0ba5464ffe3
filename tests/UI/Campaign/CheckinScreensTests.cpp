// The check-in screens against a check-in service: the strip and printer a page reply builds,
// checking in (one request for quick taps, the printing step, the failure tip), the coupon
// list's claim (a refusal shows the service's reason), the history row's route, and no reply
// reaching a screen that has gone.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Checkin/CheckinSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/Campaign/WHTCheckinShopsViewController.h"
#include "UI/Campaign/WHTCheckinViewController.h"
#include "UI/Campaign/WHTCouponListViewController.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "net/Reachability.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "sandbox/CallRecord.h"

namespace {

std::string tipText() {
    auto hud = ZDTipsManager::sharedManager()->HUD;
    return hud ? hud->labelText() : std::string();
}

class ScreenHost {
public:
    ScreenHost() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    template <class Screen>
    void push(const std::shared_ptr<Screen>& screen) {
        navigation->pushViewController(screen, false);
        screen->view();
    }
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ZDViewController::create<ZDViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

// A page reply scripted on loopback.
class CheckinPageStripTest : public testing::Test {
protected:
    void SetUp() override { ZDConfig::setValue("ZC_URL_WHTSERVICES", server.url("/client")); }
    std::shared_ptr<WHTCheckinViewController> open(const std::string& reply) {
        server.route("GET", "/client", test::Reply{200, "application/json", {}, reply});
        auto page = WHTCheckinViewController::create();
        page->shopId = "44843610";
        host.push(page);
        EXPECT_TRUE(env.runUntil([&] { return page->data != nullptr || page->noResultView != nullptr; }));
        return page;
    }
    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::LoopbackServer server;
    ScreenHost host;
};

TEST_F(CheckinPageStripTest, ARunAndTheComingDaysMakeTheStripUnderThePrinter) {
    auto page = open(R"({"checkin": {"activityId": "1", "noCheckinDays": 0,
        "lastCheckin": {"theDate": "2013-06-10", "noGap": 3},
        "checkinButton": {"theDate": "2013-06-11", "desc": "tomorrow", "needNoGap": 4}, "rule": {"checkinDays": 7}}})");
    std::vector<std::string> days;
    std::vector<bool> stamped;
    for (const auto& item : page->cellList) {
        days.push_back(item->dateStr);
        stamped.push_back(item->ifCheckin);
    }
    EXPECT_EQ(days, (std::vector<std::string>{"06/08", "06/09", "06/10", "06/11", "06/12", "06/13", "06/14"}));
    EXPECT_EQ(stamped, (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(page->cellIndexOfPrinter, 3);
    EXPECT_EQ(page->alignedOffset(), ui::Point(0, 240));
    EXPECT_EQ(page->printerModel.remainingDays, 4u);
    EXPECT_FALSE(page->printerModel.ifToday);
    EXPECT_FALSE(page->printerModel.ifPrizeEnd);
    EXPECT_EQ(page->headerView, nullptr);
}

TEST_F(CheckinPageStripTest, ABrokenRunShowsTheMissedDaysAndNoReplyShowsTheEndedPrinter) {
    auto broken = open(R"({"checkin": {"noCheckinDays": 2, "lastCheckin": {"theDate": "2013-06-08", "noGap": 5},
        "checkinButton": {"theDate": "2013-06-11", "desc": "today", "needNoGap": 0}}})");
    ASSERT_NE(broken->headerView, nullptr);
    EXPECT_EQ(broken->headerView->frame().height(), 240);
    ASSERT_EQ(broken->cellList.size(), 1u) << "no run cards, one coming day";
    EXPECT_EQ(broken->cellIndexOfPrinter, 0);
    EXPECT_TRUE(broken->printerModel.ifToday);
    EXPECT_TRUE(broken->printerModel.ifPrize) << "needNoGap 0 with a rule: the next check-in wins";

    auto ended = open(R"({"result": 0})");
    EXPECT_TRUE(ended->printerModel.isEnded());
    EXPECT_TRUE(ended->cellList.empty());
    EXPECT_EQ(ended->headerView, nullptr);
    EXPECT_EQ(ended->footerView, nullptr);
    EXPECT_EQ(ended->printerView->dateLabel->text(), "活动结束~");
}

// The sandbox's service.
class CheckinFlowTest : public testing::Test {
protected:
    test::TestEnvironment env;
    test::CheckinSandbox sandbox;
    ScreenHost host;
    const sandbox::CatalogueShop& shop = sandbox::Catalogue::shared().shops.front();

    std::shared_ptr<WHTCheckinViewController> openPage() {
        auto page = WHTCheckinViewController::create();
        page->shopId = std::to_string(shop.id);
        host.push(page);
        EXPECT_TRUE(env.runUntil([&] { return page->data != nullptr; }));
        return page;
    }
    size_t calls(const std::string& action) {
        size_t count = 0;
        for (const auto& call : sandbox.server().callRecord().calls()) count += call.road == "checkin" && call.api == action;
        return count;
    }
};

TEST_F(CheckinFlowTest, TwoQuickTapsCheckInOnceAndThePageThenPrints) {
    sandbox.logIn();
    auto page = openPage();
    ASSERT_TRUE(page->printerModel.ifToday);
    page->checkinPrinterAction(*page->printerView);
    page->checkinPrinterAction(*page->printerView);
    EXPECT_TRUE(page->checkinLoading);
    ASSERT_TRUE(env.runUntil([&] { return !page->checkinLoading; }));
    EXPECT_EQ(calls("checkin"), 1u);
    EXPECT_TRUE(page->cellList[0]->ifCheckin);
    EXPECT_TRUE(page->checkinAnimating);
    env.fastForwardBy(0.8);
    EXPECT_EQ(page->cellIndexOfPrinter, 1);
    EXPECT_FALSE(page->printerModel.ifToday);
    EXPECT_EQ(page->printerView->dateLabel->text(), "明日记得签到哦");
    env.fastForwardBy(0.6);
    EXPECT_EQ(tipText(), "签到成功，明天继续哦");
}

TEST_F(CheckinFlowTest, AFailedCheckInSaysSoAndTheStampWorksAgain) {
    sandbox.logIn();
    auto page = openPage();
    sandbox.checkin().setSignKey("AnotherKeyOf25Characters1");
    page->checkinPrinterAction(*page->printerView);
    ASSERT_TRUE(env.runUntil([&] { return !page->checkinLoading; }));
    EXPECT_EQ(tipText(), "签到失败，请稍候重试吧！");
    EXPECT_FALSE(page->cellList[0]->ifCheckin);
    EXPECT_TRUE(page->printerView->ifCanCheckin);
}

TEST_F(CheckinFlowTest, AClaimedCouponSaysSoAndARefusedOneGivesTheServicesReason) {
    sandbox.logIn();
    auto list = WHTCouponListViewController::initWithSellerId(std::to_string(shop.sellerId()));
    host.push(list);
    ASSERT_TRUE(env.runUntil([&] { return list->coupons.size() == 3; }));
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(*list->tableView, 0), 4);
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(*list->tableView, 2), 1);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, 0});
    ASSERT_TRUE(env.runUntil([&] { return tipText() == "领取优惠券成功，赶快去消费吧！"; }));
    list->tableViewDidSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, 0});
    ASSERT_TRUE(env.runUntil([&] { return tipText() == "您已经领过这张优惠券了"; }));
    EXPECT_EQ(calls("applyShopCoupon"), 2u);
}

TEST_F(CheckinFlowTest, LoggedOutATapOnACouponAsksForTheLoginFirst) {
    auto list = WHTCouponListViewController::initWithSellerId(std::to_string(shop.sellerId()));
    host.push(list);
    ASSERT_TRUE(env.runUntil([&] { return list->coupons.size() == 3; }));
    list->tableViewDidSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, 0});
    env.runUntilIdle();
    EXPECT_TRUE(list->presentedViewController() || host.navigation->presentedViewController());
    EXPECT_EQ(calls("applyShopCoupon"), 0u);
}

TEST_F(CheckinFlowTest, TheHistoryListsTheShopAndItsRouteCarriesTheIdEncoded) {
    sandbox.logIn();
    auto page = openPage();
    page->checkinPrinterAction(*page->printerView);
    ASSERT_TRUE(env.runUntil([&] { return calls("checkin") == 1; }));
    env.fastForwardBy(2);
    auto shops = WHTCheckinShopsViewController::create();
    host.push(shops);
    ASSERT_TRUE(env.runUntil([&] { return !shops->checkinShops.empty(); }));
    EXPECT_EQ(shops->checkinShops[0]->shopId, std::to_string(shop.id));
    EXPECT_TRUE(shops->checkinShops[0]->checkinFlag);
    EXPECT_EQ(WHTCheckinShopsViewController::shopActivityAction("12&name=x"),
              "internal:url=darev://zidevezazuz/page/shopActivityList?defaultSelectedMenu=0&shopId=12%26name%3Dx");
}

// Dragging the strip swaps the printer for the come-back button; its tap brings the printer
// back. A drag while printing, or with the button already there, adds nothing.
TEST_F(CheckinFlowTest, TheComeBackButtonStandsForThePrinterWhileTheStripIsBrowsed) {
    sandbox.logIn();
    auto page = openPage();
    ASSERT_TRUE(page->printerView && page->printerView->superview());
    page->checkinAnimating = true;
    page->scrollViewWillBeginDragging(*page->tableView);
    EXPECT_FALSE(page->maskView);
    page->checkinAnimating = false;

    page->scrollViewWillBeginDragging(*page->tableView);
    auto button = page->maskView;
    ASSERT_TRUE(button);
    env.fastForwardBy(0.6);
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_FALSE(page->printerView->superview());
    page->scrollViewWillBeginDragging(*page->tableView);
    EXPECT_EQ(page->maskView, button);

    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(0.6);
    EXPECT_FALSE(page->maskView);
    EXPECT_FALSE(button->superview());
    ASSERT_TRUE(page->printerView->superview());
    EXPECT_EQ(page->printerView->alpha(), 1);
}

// After the login a logged-out tap asked for, the page goes on where the tap meant to: the
// stamp loads the page again, the history button opens the history and loads the page; a
// cancel only closes the login.
TEST_F(CheckinFlowTest, TheLoginReturnsToWhatTheTapMeant) {
    struct Case {
        const char* tap;
        bool cancel;
        size_t pagesAfter;  // page loads after the login's return
        bool history;
    };
    for (const Case& c : {Case{"stamp", false, 1, false}, Case{"history", false, 1, true},
                          Case{"stamp", true, 0, false}}) {
        SCOPED_TRACE(std::string(c.tap) + (c.cancel ? ", cancelled" : ""));
        VADODAccountInfo::shareInstance()->clearAccountInfo();
        auto page = openPage();
        if (std::string(c.tap) == "stamp")
            page->checkinPrinterAction(*page->printerView);
        else
            page->RightNavButtonAction();
        env.runUntilIdle();
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
        ASSERT_TRUE(presented);
        auto form = std::dynamic_pointer_cast<MyDarevLoginViewController>(presented->topViewController());
        ASSERT_TRUE(form);
        EXPECT_EQ(calls("checkin"), 0u);
        const size_t pages = calls("getCheckin");
        if (c.cancel) {
            page->myDarevLoginViewControllerLoginCancelled(*form);
        } else {
            sandbox.logIn();
            // The login screen reports, then closes itself.
            page->myDarevLoginViewControllerLoginSuccess(*form);
            form->dismissViewController(true);
        }
        env.fastForwardBy(1);
        ASSERT_TRUE(env.runUntil([&] { return calls("getCheckin") >= pages + c.pagesAfter; }));
        env.runUntilIdle();
        EXPECT_EQ(calls("getCheckin"), pages + c.pagesAfter);
        EXPECT_EQ(std::dynamic_pointer_cast<WHTCheckinShopsViewController>(host.navigation->topViewController()) != nullptr,
                  c.history);
        EXPECT_FALSE(page->presentedViewController());
        host.navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

// Without a network the page shows the connection failure with a retry button, which loads
// the page once the network is back; a failure of another kind offers no retry.
TEST_F(CheckinFlowTest, AConnectionFailureOffersARetryThatLoadsThePage) {
    sandbox.logIn();
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    auto page = WHTCheckinViewController::create();
    page->shopId = std::to_string(shop.id);
    host.push(page);
    ASSERT_TRUE(env.runUntil([&] { return page->noResultView != nullptr; }));
    std::shared_ptr<ui::Button> retry;
    std::function<void(const std::shared_ptr<ui::View>&)> find = [&](const std::shared_ptr<ui::View>& view) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == "重新加载")
            retry = button;
        for (const auto& sub : view->subviews()) find(sub);
    };
    find(page->noResultView);
    ASSERT_TRUE(retry) << "the connection failure offers a retry";
    EXPECT_FALSE(page->data);

    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    retry->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return page->data != nullptr; }));
    EXPECT_FALSE(page->noResultView);
    EXPECT_FALSE(page->cellList.empty());

    // A failure that is not the connection's (the service refuses the page's signature): the
    // page says so and offers nothing to tap.
    sandbox.checkin().setSignKey("AnotherKeyOf25Characters1");
    auto refused = WHTCheckinViewController::create();
    refused->shopId = std::to_string(shop.id);
    host.push(refused);
    ASSERT_TRUE(env.runUntil([&] { return refused->noResultView != nullptr; }));
    retry.reset();
    find(refused->noResultView);
    EXPECT_FALSE(retry);
    EXPECT_FALSE(refused->data);
}

TEST_F(CheckinFlowTest, AScreenThatWentAwayHearsNoReply) {
    std::weak_ptr<WHTCheckinRuleViewController> gone;
    {
        auto rules = WHTCheckinRuleViewController::create();
        rules->view();
        gone = rules;
        // Its rules are asked for and not answered yet when it goes.
        ASSERT_FALSE(WHTNetworkQueue::sharedQueue()->requests().empty());
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(WHTNetworkQueue::sharedQueue()->requests().empty());
}

}  // namespace
