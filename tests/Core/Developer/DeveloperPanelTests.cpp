// The developer panel and its test screens: traffic figures as the panel shows them, the
// collapsing table, the environment switch, the WebP switch, the item-list style picker, and
// the periodic orders turned into calendar entries and back into a trade detail.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDFlowStatistic.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/Developer/FlowStatisticViewController.h"
#include "Core/Developer/KVTestController.h"
#include "Core/Developer/TestActionJumpController.h"
#include "Core/Developer/TestTableViewController.h"
#include "Core/ZDContext.h"
#include "Core/ZDVedoruProjectConfiguration.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDLogicEngine_Order.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Trade/ZDTradeDetailViewController.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "support/ShopperAddress.h"

namespace {

class DeveloperPanelTest : public testing::Test {
protected:
    std::shared_ptr<KVTestController> openPanel() {
        auto panel = KVTestController::create();
        navigation = ui::NavigationController::withRootViewController(panel);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
        return panel;
    }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : "";
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DeveloperPanelTest, TrafficFiguresAreNormalised) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {{1572864, "1.50MB"}, {1048576, "1024.00KB"}, {0, "0.00KB"}, {1049600, "1.00MB"}, {512, "0.50KB"}};
    for (const auto& c : cases) EXPECT_EQ(FlowStatisticViewController::normalizeFlowValue(c.bytes), c.text) << c.bytes;

    auto counter = ZDFlowStatistic::shareInstance();
    counter->setApiAccessFlowInWIFI(2048);
    counter->setPictureAccessFlowInWIFI(1572864);
    counter->setApiAccessFlowInWWAN(0);
    counter->setPictureAccessFlowInWWAN(0);
    auto screen = FlowStatisticViewController::create();
    screen->view();
    EXPECT_EQ(screen->title(), "流量统计");
    ASSERT_TRUE(screen->tableView);
    EXPECT_EQ(screen->tableView->numberOfSections(), 2);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 6);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(1), 2);
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(*screen->tableView, 1), "本月");
    EXPECT_EQ(FlowStatisticViewController::rowText(0, 0), "API wifi使用流量:2.00KB");
    EXPECT_EQ(FlowStatisticViewController::rowText(0, 2), "图片 wifi使用流量:1.50MB");
    EXPECT_EQ(FlowStatisticViewController::rowText(0, 4), "wifi使用流量:1.50MB");
    EXPECT_EQ(FlowStatisticViewController::rowText(0, 5), "2G/3G使用流量:0.00KB");
    EXPECT_EQ(FlowStatisticViewController::rowText(1, 0), "wifi使用流量:1.50MB");
    // Read when a row is drawn: a later count shows without a reload.
    counter->setApiAccessFlowInWWAN(4096);
    auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView, ui::IndexPath{0, 1});
    EXPECT_EQ(cell->textLabel()->text(), "API 2G/3G使用流量:4.00KB");
}

TEST_F(DeveloperPanelTest, TableTestHeadersCollapseAndExpandTheSecondSection) {
    auto screen = TestTableViewController::create();
    screen->view();
    ASSERT_TRUE(screen->tableView);
    screen->tableView->reloadData();
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(1), 12);
    auto header = screen->tableViewViewForHeaderInSection(*screen->tableView, 3);
    ASSERT_TRUE(header && !header->subviews().empty());
    auto button = std::dynamic_pointer_cast<ui::Button>(header->subviews()[0]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "expand section 3");
    EXPECT_FALSE(screen->tableViewViewForHeaderInSection(*screen->tableView, 0));
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_TRUE(screen->collapsed());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(1), 0);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(3), 12);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_FALSE(screen->collapsed());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(1), 12);
}

TEST_F(DeveloperPanelTest, EnvironmentSwitchRefillsTheConfigurationAndLogsOut) {
    auto configuration = ZDProjectConfiguration::create<ZDVedoruProjectConfiguration>(
        ZDVedoruProjectConfiguration::kEntry, 3, false);
    ZDContext::createInstance(configuration);
    auto account = VADODAccountInfo::shareInstance();
    account->setNick("panel_shopper");
    account->setSid("sid-1");
    account->setEcode("ecode-1");
    ASSERT_TRUE(ZAPI::isLoggedIn());
    int loggedOut = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        KV_NOTIFICATION_USER_LOGGED_OUT, nullptr, [&](const base::Notification&) { ++loggedOut; });
    auto panel = openPanel();
    panel->testClicked();
    EXPECT_EQ(ZDConfig::integerValue("ZC_ENVIRONMENT"), 1);
    EXPECT_TRUE(ZDConfig::boolValue("ZC_DEBUG"));
    EXPECT_EQ(ZDContext::getInstance()->getProjectConfiguration(), configuration);
    EXPECT_EQ(tip(), "switched to TEST");
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_EQ(loggedOut, 1);
    panel->proClicked();
    EXPECT_EQ(ZDConfig::integerValue("ZC_ENVIRONMENT"), 3);
    EXPECT_EQ(tip(), "switched to PRODUCTION");
    EXPECT_EQ(loggedOut, 1);  // nobody left to log out
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(DeveloperPanelTest, WebpSwitchTogglesTheStrategyAndAnnouncesIt) {
    auto panel = openPanel();
    ASSERT_FALSE(ZDURLCache::sharedCache()->imageQualityStrategy());
    EXPECT_EQ(panel->toggleWebpBtn->titleForState(ui::ControlStateNormal), KVTestController::kEnableWebp);
    int posts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        "ZDToggleWebpNotification", nullptr, [&](const base::Notification&) { ++posts; });
    panel->toggleWebp();
    EXPECT_TRUE(ZDURLCache::sharedCache()->imageQualityStrategy());
    EXPECT_EQ(panel->toggleWebpBtn->titleForState(ui::ControlStateNormal), KVTestController::kDisableWebp);
    panel->toggleWebp();
    EXPECT_FALSE(ZDURLCache::sharedCache()->imageQualityStrategy());
    EXPECT_EQ(panel->toggleWebpBtn->titleForState(ui::ControlStateNormal), KVTestController::kEnableWebp);
    EXPECT_EQ(posts, 2);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(DeveloperPanelTest, ListStylePickerStoresTheChoiceAndSlidesAway) {
    auto panel = openPanel();
    panel->changeListSytle();
    auto picker = panel->listStylePickerView;
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->superview(), window);
    const double height = ui::Screen::mainScreen()->bounds().size.height;
    env.fastForwardBy(KVTestController::kPickerDuration);
    EXPECT_EQ(picker->frame().origin.y, height - KVTestController::kPickerHeight);
    EXPECT_EQ(panel->pickerViewTitleForRow(*picker, 2, 0), "双列展示");
    EXPECT_EQ(panel->pickerViewTitleForRow(*picker, 3, 0), " ");
    panel->pickerViewDidSelectRow(*picker, 2, 0);
    EXPECT_EQ(ZDConfig::integerValue("ZP_ITEM_LIST_STYLE"), 2);
    env.fastForwardBy(KVTestController::kPickerDuration);
    EXPECT_FALSE(picker->superview());
    EXPECT_EQ(picker->frame().origin.y, height);
}

TEST_F(DeveloperPanelTest, PeriodicOrdersBecomeCalendarEntriesAndOpenTheirDetail) {
    auto subOrder = [](const char* id, int cycle, const char* date) {
        return base::Json{{"mainOrderId", "M1"},
                          {"orderInfo",
                           {{"bizOrderId", id}, {"cycleIndex", cycle}, {"arrivalDate", date},
                            {"orderCells", {{{"title", "牛奶"}}}}}}};
    };
    const base::Json hierarchy = ZDLogicEngine_Order::rawPeriodicOrdersToHierarchy(
        {subOrder("S2", 2, "2026-12-20"), subOrder("S1", 1, "2026-12-01")});
    const base::Json entries = KVTestController::periodicOrdersToShoppingCalendarData(hierarchy);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["id"], "S1");
    EXPECT_EQ(entries[0]["title"], "首次到货  牛奶");
    EXPECT_EQ(entries[1]["title"], "第2次到货  牛奶");
    EXPECT_EQ(entries[1]["remind_time"], -1);
    EXPECT_EQ(entries[1]["url"], "periodicOrder:M1_S2");
    EXPECT_TRUE(entries[0]["start_time"].is_number());

    auto panel = openPanel();
    panel->hierarchyPeriodicOrders = hierarchy;
    for (const char* url : {"periodicOrder:M1", "periodicOrder:M1_S2_x", "other:M1_S2", "periodicOrder:M1_S9"}) {
        panel->openPeriodicOrderDetails(url);
        EXPECT_EQ(navigation->topViewController(), panel) << url;
    }
    panel->openPeriodicOrderDetails("periodicOrder:M1_S2");
    env.fastForwardBy(1);
    auto detail = std::dynamic_pointer_cast<ZDTradeDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->tradeDetail["orderInfo"]["bizOrderId"], "S2");
    ASSERT_EQ(detail->siblingPeriodicOrders.size(), 2u);
    EXPECT_EQ(detail->siblingPeriodicOrders[0].orderId, "S1");
    EXPECT_EQ(detail->siblingPeriodicOrders[1].cycleIndex, 2);
    EXPECT_EQ(detail->siblingPeriodicOrders[1].arrivalDate, "2026-12-20");
}

}  // namespace

namespace {

class PeriodicCalendarTest : public testing::Test {
protected:
    // Buys a three-delivery plan of a periodic offer for the shopper in the sandbox's trade
    // store and pays it: the calendar's deliveries come from such orders.
    void buyPaidPlan(const std::string& shopper) {
        auto store = sandbox::TradeStore::shared(
            base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"));
        const sandbox::CatalogueItem* item = nullptr;
        for (const auto& candidate : sandbox::Catalogue::shared().items)
            if (!item && candidate.periodicOffer && !candidate.periodicOffer->options.empty() &&
                candidate.periodicOffer->options.front().deliveryTimes == 3 && candidate.soldAreas.empty() &&
                !candidate.soldOut && candidate.skus.empty())
                item = &candidate;
        ASSERT_TRUE(item) << "the catalogue has no three-delivery plan";
        const auto& plan = item->periodicOffer->options.front();
        ASSERT_FALSE(test::giveAddress(store->dataFolder(), shopper).empty());
        auto offer = store->queryTradeBuy(shopper, {{"itemId", std::to_string(item->id)}, {"quantity", "1"},
                                                    {"includeDeliver", "true"}, {"cycleCount", std::to_string(plan.id)},
                                                    {"cycleInterval", std::to_string(plan.intervalId)}});
        ASSERT_TRUE(offer.ok()) << offer.code;
        const base::Json& hidden = offer.data["hidden"];
        auto created = store->createTradeOrder(
            shopper, {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                      {"quantity", hidden["quantity"]},
                      {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
                      {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}});
        ASSERT_TRUE(created.ok()) << created.code;
        ASSERT_TRUE(store->markPaid(base::jsonString(created.data, "vureroOrderId")));
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
};

TEST_F(PeriodicCalendarTest, CalendarShowsTheRefreshedOrdersAndKeepsThemForLater) {
    auto session = sandbox.road().createSession("calendar_shopper");
    auto account = VADODAccountInfo::shareInstance();
    account->setNick("calendar_shopper");
    account->setSid(session.sid);
    account->setEcode(session.ecode);
    bool outdated = false;
    ASSERT_FALSE(ZDLogicEngine_Order::sharedEngine()->loadPeriodicOrders(outdated, false));
    buyPaidPlan("calendar_shopper");
    if (HasFatalFailure()) return;

    auto panel = KVTestController::create();
    auto navigation = ui::NavigationController::withRootViewController(panel);
    window->makeKeyAndVisible();
    window->setRootViewController(navigation);
    env.runUntilIdle();
    panel->openCalendarSDK();
    auto calendar = panel->shoppingCalendarViewController;
    ASSERT_TRUE(calendar);
    // The account's own calendar, not one every shopper shares.
    EXPECT_EQ(calendar->userId(), MyDarevViewController::calendarUserId());
    EXPECT_NE(calendar->userId(), "vodor_orirez");
    EXPECT_TRUE(calendar->zhouqigouData().empty());  // nothing cached yet
    ASSERT_TRUE(env.runUntil([&] { return !calendar->zhouqigouData().empty(); }));
    ASSERT_EQ(calendar->zhouqigouData().size(), 3u);
    EXPECT_EQ(base::jsonString(calendar->zhouqigouData()[0], "title").rfind("首次到货  ", 0), 0u);

    // The answer is kept: read back fresh, and outdated an hour later.
    const auto cached = ZDLogicEngine_Order::sharedEngine()->loadPeriodicOrders(outdated, true);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 3u);
    EXPECT_FALSE(outdated);
    env.advanceClock(ZDLogicEngine_Order::kCacheLifetime + 1);
    ASSERT_TRUE(ZDLogicEngine_Order::sharedEngine()->loadPeriodicOrders(outdated, false));
    EXPECT_TRUE(outdated);

    // A tapped entry opens its delivery.
    ASSERT_TRUE(calendar->detailsClickBlock);
    calendar->detailsClickBlock(base::jsonString(calendar->zhouqigouData()[1], "url"));
    env.fastForwardBy(1);
    auto detail = std::dynamic_pointer_cast<ZDTradeDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->siblingPeriodicOrders.size(), 3u);
}

}  // namespace

namespace {

TEST_F(DeveloperPanelTest, ActionTestRoutesTheTypedActionString) {
    test::AppServerSandbox sandbox;  // the item page asks it for its item
    auto panel = openPanel();
    panel->testActionJump();
    env.fastForwardBy(1);
    auto screen = std::dynamic_pointer_cast<TestActionJumpController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "统一跳转协议测试");
    ASSERT_TRUE(screen->actionField && screen->goButton);
    EXPECT_EQ(screen->actionField->text(), "item:id=");
    EXPECT_EQ(screen->goButton->frame(), (ui::Rect{80, 114, 50, 40}));
    screen->actionField->setText("");
    screen->goButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    screen->actionField->setText("item:id=42");
    screen->goButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_EQ(navigation->topViewController()->className(), "DetailController");
}

}  // namespace
