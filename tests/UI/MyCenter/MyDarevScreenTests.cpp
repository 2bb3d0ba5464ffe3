// The account tab's page against the sandbox: the logged-out header and its login gate with the
// pending order action, the badges of the order strip, the counts asked on appearance, the
// member level and points, the header's pull-down parallax, and the reset at logout.
#include "UI/MyCenter/MyDarevViewController.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDLogicEngine_VIP.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "UI/Chat/RidoIMListController.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Detail/DetailController.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/MyCenter/HistoryViewController.h"
#include "UI/MyCenter/MyCouponViewController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Trade/ZDTradeDetailViewController.h"
#include "Logic/Engine/ZDLogicEngine_Order.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemOnWebSiteViewController.h"
#include "UI/MyCenter/ZDCollectShopViewController.h"
#include "UI/Shop/ShopController.h"
#include "Assist/UIColorEX.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/SystemSound.h"
#include "base/TestingReset.h"
#include "base/UserDefaults.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/TradeStore.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// A shell that hands out one badge-count service.
class CountingShell : public ZDShellServices {
public:
    std::shared_ptr<CountNotification> countNotification() override { return counts; }
    std::shared_ptr<ZividorLogic> messengerLogic() override { return messenger; }
    int64_t serverTimeSince1970() override { return serverTime != 0 ? serverTime : ZDShellServices::serverTimeSince1970(); }
    bool doAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        actions.push_back(action);
        return true;
    }
    bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                         const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        outsideActions.push_back(action);
        return true;
    }
    int64_t serverTime = 0;
    std::vector<std::string> actions;
    std::vector<std::string> outsideActions;
    std::shared_ptr<CountNotification> counts = CountNotification::create();
    std::shared_ptr<ZividorLogic> messenger = std::make_shared<ZividorLogic>();
};

class MyDarevScreenTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        auto* app = dynamic_cast<sandbox::AppServerRoad*>(sandbox.server().road("appserver"));
        ASSERT_NE(app, nullptr);
        app->registerApp("31337", "screen-test-secret");
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", sandbox.server().baseURL() + sandbox::AppServerRoad::kEndpointPath);
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "screen-test-secret");
        ZDShellServices::install(shell);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        page->view();
        env.runUntilIdle();
    }
    void TearDown() override {
        ZDShellServices::install(nullptr);
        messenger::DataEnvironment::sharedDataEnvironment().reset();
    }

    void logIn() {
        sandbox.logIn("shopper");
        // The open-platform session belongs to the shopper, as the gateway's login binds it.
        const std::string platformSession = sandbox.openPlatform().createSession();
        sandbox::TradeStore::shared(base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"))
            ->bindPlatformSession(platformSession, "shopper");
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(platformSession);
        base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    }
    std::shared_ptr<ZDSplitOrderViewController> listShown() {
        return std::dynamic_pointer_cast<ZDSplitOrderViewController>(navigation->topViewController());
    }
    // The order states asked of the open platform, in arrival order.
    std::vector<int> tradeCalls() {
        std::vector<int> types;
        for (const auto& call : sandbox.openPlatform().calls())
            if (call.method == "virivo.trades.bought.get") types.push_back(statusType(base::jsonString(call.params, "status")));
        return types;
    }
    // Runs until `n` more states were asked; those states, sorted.
    std::vector<int> asked(size_t n) {
        const size_t wanted = seenCalls + n;
        env.runUntil([&] { return tradeCalls().size() >= wanted; });
        env.runUntilIdle();
        auto types = tradeCalls();
        std::vector<int> fresh(types.begin() + static_cast<long>(std::min(seenCalls, types.size())), types.end());
        seenCalls = types.size();
        std::sort(fresh.begin(), fresh.end());
        return fresh;
    }
    static int statusType(const std::string& status) {
        const std::pair<const char*, int> known[] = {{"WAIT_BUYER_PAY", 1}, {"WAIT_SELLER_SEND_GOODS", 2},
                                                     {"WAIT_BUYER_CONFIRM_GOODS", 3}, {"TRADE_FINISHED", 4}};
        for (const auto& [text, type] : known)
            if (status == text) return type;
        return 0;
    }

    std::shared_ptr<CountingShell> shell = std::make_shared<CountingShell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<MyDarevViewController> page = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(page);
    size_t seenCalls = 0;
};

TEST_F(MyDarevScreenTest, LoggedOutAnOrderCellAsksForTheLoginAndOpensItsListOnceAfter) {
    const auto defaultBackground = ZDImage::imageNamed("darev_bg_default");
    ASSERT_TRUE(defaultBackground);
    EXPECT_EQ(page->backgroundView()->image(), defaultBackground);
    EXPECT_EQ(page->welcomeLabel()->alpha(), 1);
    ASSERT_TRUE(page->loginArea());
    EXPECT_EQ(page->avatarHolder()->alpha(), 0);
    EXPECT_EQ(page->pointsLabel()->alpha(), 0);
    ASSERT_EQ(page->orderButtons().size(), 4u);

    // A cancelled login forgets the pending action.
    page->orderButtons()[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kWaitPayOrders);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    page->myDarevLoginViewControllerLoginCancelled(*screen);
    EXPECT_EQ(page->lastCellType(), 0);
    env.runUntilIdle();

    // The awaiting-receipt cell, then a login: its list opens once.
    page->orderButtons()[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kWaitConfirmOrders);
    EXPECT_FALSE(listShown());
    logIn();
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    auto list = listShown();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->orderType(), ZDSplitOrderViewController::kAwaitingReceipt);
    // The list's kind bar is in the app's red, not the system's blue.
    std::shared_ptr<ZDSegmentedControl> kinds;
    for (const auto& sub : list->view()->subviews())
        if (auto bar = std::dynamic_pointer_cast<ZDSegmentedControl>(sub)) kinds = bar;
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->tintColor(), UIColorEX::colorWithHexValue(0xB00000));
    EXPECT_EQ(page->lastCellType(), 0);
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the action runs once";

    // Logged in, the header shows the shopper over the blurred avatar, and the login gate is
    // gone.
    ASSERT_TRUE(env.runUntil([&] { return page->backgroundView()->image() != defaultBackground; }));
    EXPECT_TRUE(page->backgroundView()->image());
    EXPECT_EQ(page->welcomeLabel()->alpha(), 0);
    EXPECT_FALSE(page->loginArea());
    EXPECT_EQ(page->avatarHolder()->alpha(), 1);
    EXPECT_EQ(page->nickLabel()->text(), "shopper");
}

TEST_F(MyDarevScreenTest, BadgesFollowTheCountsAndResizeWithTheirDigits) {
    const auto& cells = page->orderCells();
    ASSERT_EQ(cells.size(), 4u);
    struct Case {
        int count;
        bool shown;
        double width;
    };
    for (const Case& c : {Case{9, true, 13}, Case{10, true, 20}, Case{123, true, 27}, Case{3, true, 13},
                          Case{0, false, 0}, Case{-2, false, 0}}) {
        SCOPED_TRACE(c.count);
        cells[1]->setHintNumber(c.count);
        ASSERT_EQ(cells[1]->badge() != nullptr, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(cells[1]->badge()->frame().size.width, c.width);
        EXPECT_EQ(cells[1]->badgeLabel()->frame().size.width, c.width);
        EXPECT_EQ(cells[1]->badgeLabel()->text(), std::to_string(c.count));
    }

    // The service's counts: awaiting states above 0 mark their order lists for reload; any
    // finished count clears the finished badge.
    auto caches = MyDarevCacheMgr::sharedInstance();
    caches->refreshWaitDeliveryOrder = false;
    shell->counts->updateCount(2, CountNotification::kOrderUndeliver, 1);
    EXPECT_EQ(cells[1]->hint(), 2);
    EXPECT_TRUE(caches->refreshWaitDeliveryOrder);
    cells[3]->setHintNumber(4);
    shell->counts->updateCount(5, CountNotification::kOrderFinished, 1);
    EXPECT_FALSE(cells[3]->badge());

    // A logout resets the counts and the badges.
    logIn();
    shell->counts->updateCount(1, CountNotification::kOrderUnpaid, 1);
    ASSERT_TRUE(cells[0]->badge());
    VADODAccountInfo::shareInstance()->clearAccountInfo();
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_FALSE(cells[0]->badge());
    EXPECT_EQ(shell->counts->orderNewUnDeliver(), 0);
    EXPECT_EQ(page->welcomeLabel()->alpha(), 1);
    EXPECT_EQ(page->nickLabel()->alpha(), 0);
}

TEST_F(MyDarevScreenTest, AppearingAsksTheOpenOrderStatesOnlyAfterFiveMinutesOrARefreshEvent) {
    logIn();
    ASSERT_EQ(asked(4), (std::vector<int>{1, 2, 3, 4}));  // the login's own counts
    const std::vector<int> openStates{1, 2, 3};
    page->viewWillAppear(false);
    EXPECT_EQ(asked(3), openStates);

    // Within five minutes, with no refresh event, nothing is asked.
    env.fastForwardBy(200);
    page->viewWillAppear(false);
    env.runUntilIdle();
    EXPECT_EQ(tradeCalls().size(), seenCalls);

    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshMyDarevOrdersNotification);
    page->viewWillAppear(false);
    EXPECT_EQ(asked(3), openStates);
    env.fastForwardBy(301);
    page->viewWillAppear(false);
    EXPECT_EQ(asked(3), openStates);
}

TEST_F(MyDarevScreenTest, MemberLevelPointsAndTheShoppersAvatarAddress) {
    logIn();
    // The sandbox's member level and points for the shopper.
    ASSERT_TRUE(env.runUntil([&] { return page->darevPoints() > 0 && !page->memberIconName().empty(); }));
    EXPECT_EQ(page->pointsLabel()->text(),
              std::to_string(page->darevPoints()) + base::Bundle::localizedString("MyDarev_buyer_points"));
    EXPECT_EQ(page->pointsLabel()->alpha(), 1);

    struct Case {
        int status;
        std::string icon;
    };
    for (const Case& c : {Case{-1, "darev_icon_profile_T0"}, Case{0, "darev_icon_profile_T0"},
                          Case{2, "darev_icon_profile_T2"}, Case{3, "darev_icon_profile_T3"}, Case{7, ""}}) {
        SCOPED_TRACE(c.status);
        auto reply = std::make_shared<ZDDarevMemberResponse>();
        reply->activeStatus = c.status;
        page->zdLogicEngineSuccess(*ZDLogicEngine_User::sharedEngine(), *ZDURLRequest::create(""), reply);
        EXPECT_EQ(page->memberIconName(), c.icon);
        EXPECT_EQ(page->memberIcon()->isHidden(), c.icon.empty());
    }

    // The open platform's user record names the shopper and the avatar, kept for the next
    // start under the shopper's key.
    // (The login's own record names the shopper before the reply brings the avatar.)
    ASSERT_TRUE(env.runUntil([&] { return page->user() && !page->user()->avatar.empty() && page->buyerInfo(); }))
        << "the sandbox answers the session's own shopper";
    EXPECT_EQ(page->user()->nick, "shopper");
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey(MyDarevViewController::avatarKey("shopper")),
              page->user()->avatar);
}

// Points spent while the tab is away (a hot coupon taken in the member club) are gone from the
// header when the tab comes back, without a new login.
TEST_F(MyDarevScreenTest, PointsSpentWhileTheTabIsAwayAreGoneWhenItComesBack) {
    struct Claimer : ZDLogicEngineDelegate {
        void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>&) override { ++heard; }
        void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override {
            ++heard, ++failed;
        }
        int heard = 0;
        int failed = 0;
    };
    logIn();
    ASSERT_TRUE(env.runUntil([&] { return page->darevPoints() > 0; }));
    const int before = page->darevPoints();
    ASSERT_GE(before, 500) << "the case needs a shopper who can pay a 500-point coupon";
    page->viewWillAppear(false);  // the tab's first showing: the header has just asked
    env.runUntilIdle();

    auto claimer = std::make_shared<Claimer>();
    ASSERT_TRUE(ZDLogicEngine_VIP::sharedEngine()->receiveVIPHomeHot(7'000'000'001LL, claimer));
    ASSERT_TRUE(env.runUntil([&] { return claimer->heard > 0; }));
    ASSERT_EQ(claimer->failed, 0);
    EXPECT_EQ(page->darevPoints(), before) << "nothing is asked while the tab is away";

    page->viewWillAppear(false);
    ASSERT_TRUE(env.runUntil([&] { return page->darevPoints() != before; }));
    EXPECT_EQ(page->darevPoints(), before - 500);
    EXPECT_EQ(page->pointsLabel()->text(),
              std::to_string(before - 500) + base::Bundle::localizedString("MyDarev_buyer_points"));
}

TEST_F(MyDarevScreenTest, TheMessengerButtonShowsTheStoresUnreadSumAndOpensTheConversationsOnceTheMessengerIsIn) {
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem()) << "no messenger button logged out";
    page->doderedTapped();
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kDodered);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    logIn();
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kDodered) << "waits for the messenger's login";
    EXPECT_TRUE(page->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(page->unreadHint());
    EXPECT_TRUE(page->unreadHint()->isHidden());
    EXPECT_EQ(page->unreadHint()->frame().size.width, 10);

    // Two conversations of the shopper's messenger store with 100 and 23 unread messages.
    base::UserDefaults::standard()->setString("rorivorushopper", messenger::DataEnvironment::kUserIdKey);
    messenger::DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
    auto& util = messenger::MessengerUtil::shareInstance();
    auto first = util.insertDoderedSession(0, "rorivorualice", std::nullopt, true);
    auto second = util.insertDoderedSession(0, "rorivorubob", std::nullopt, true);
    ASSERT_TRUE(first && second);
    // Only sessions that hold messages count.
    auto empty = util.insertDoderedSession(0, "rorivorucarol", std::nullopt, true);
    ASSERT_TRUE(empty);
    empty->setValueForKey("unreadCount", store::Value(7));
    messenger::MessengerUtil::Insert hello;
    hello.content = "你好";
    hello.time = base::Date::now();
    hello.senderId = "rorivorualice";
    ASSERT_TRUE(util.insertDoderedMessage(hello, first, true));
    hello.senderId = "rorivorubob";
    ASSERT_TRUE(util.insertDoderedMessage(hello, second, true));
    first->setValueForKey("unreadCount", store::Value(100));
    second->setValueForKey("unreadCount", store::Value(23));

    // Nothing is counted before the messenger's own login; a changed conversation after it is.
    base::NotificationCenter::defaultCenter().postNotificationName(kZividorUnreadChangedNotification);
    env.runUntilIdle();
    EXPECT_EQ(page->unreadCount(), 0);
    shell->messenger->pzHasLogined = 2;
    base::NotificationCenter::defaultCenter().postNotificationName(kZividorUnreadChangedNotification);
    ASSERT_TRUE(env.runUntil([&] { return page->unreadCount() == 123; }));
    ASSERT_TRUE(page->unreadHint());
    EXPECT_FALSE(page->unreadHint()->isHidden());
    EXPECT_EQ(page->unreadHint()->frame().size.width, 40);
    EXPECT_EQ(page->unreadHint()->text(), "123+");
    auto counts = shell->counts;
    ASSERT_TRUE(counts->fetchedResultsController());

    // A message arriving in a new conversation plays the notify sound and is counted again.
    base::resetSystemSoundsForTesting();
    auto third = util.insertDoderedSession(0, "rorivorudave", std::nullopt, true);
    ASSERT_TRUE(third);
    third->setValueForKey("unreadCount", store::Value(2));
    hello.senderId = "rorivorudave";
    ASSERT_TRUE(util.insertDoderedMessage(hello, third, true));
    ASSERT_TRUE(env.runUntil([&] { return page->unreadCount() == 125; }));
    const auto sounds = base::playedSounds();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const base::PlayedSound& sound) { return sound.name == "sent.caf"; }));

    // The messenger's login repeats the pending tap: the conversations open, once.
    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorLoginSuccessNotification);
    env.runUntilIdle();
    auto list = std::dynamic_pointer_cast<RidoIMListController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->myNickName, "shopper");
    EXPECT_EQ(list->sessions().size(), 3u) << "the one-to-one conversations that hold messages";
    EXPECT_EQ(list->fetchedResultsController(), counts->fetchedResultsController()) << "the count service's fetch";
    EXPECT_EQ(page->lastCellType(), 0);
    EXPECT_FALSE(page->unreadHint()) << "the hint goes with the page";

    // The messenger's store goes: the next count fetches anew.
    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorDataContextInvalid);
    EXPECT_FALSE(counts->fetchedResultsController());
}

TEST_F(MyDarevScreenTest, TheSaleDayRowAppearsOnceTheServerTimeIsStrictlyInsideItsWindow) {
    const auto start = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("20131101000000");
    const auto end = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("20131111235959");
    ASSERT_TRUE(start && end);
    struct Case {
        double time;
        bool shown;
    };
    for (const Case& c : {Case{start->seconds, false}, Case{start->seconds + 1, true}, Case{end->seconds, false},
                          Case{end->seconds - 1, true}}) {
        SCOPED_TRACE(c.time);
        auto fresh = MyDarevViewController::create();
        fresh->view();
        ASSERT_TRUE(fresh->entryButton(MyDarevViewController::kCouponsTag));
        ASSERT_TRUE(fresh->entryButton(MyDarevViewController::kCalendarTag));
        const double bottomTop = fresh->bottomSection()->frame().origin.y;
        shell->serverTime = static_cast<int64_t>(c.time);
        fresh->checkGalaDayTiming();
        fresh->checkGalaDayTiming();
        EXPECT_EQ(fresh->entryButton(MyDarevViewController::kGalaDayTag) != nullptr, c.shown);
        EXPECT_EQ(fresh->entryHolder()->frame().size.height, c.shown ? 150 : 100);
        EXPECT_EQ(fresh->bottomSection()->frame().origin.y, bottomTop + (c.shown ? 50 : 0));
        if (!c.shown) continue;
        // Logged out, the row asks for the login and opens the sale-day page after it, over https.
        fresh->entryButton(MyDarevViewController::kGalaDayTag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_EQ(fresh->lastCellType(), MyDarevViewController::kGalaDay);
        EXPECT_TRUE(shell->actions.empty());
    }
    logIn();
    auto open = MyDarevViewController::create();
    open->view();
    open->checkGalaDayTiming();
    open->entryButton(MyDarevViewController::kGalaDayTag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(shell->actions.size(), 1u);
    EXPECT_EQ(shell->actions[0], "link:url=https://m.darev.example/my_gala_day.htm?refer=virivo");
}

base::Json delivery(const std::string& id, int cycle, const std::string& day, const std::string& title) {
    return {{"mainOrderId", "M"},
            {"orderInfo", {{"bizOrderId", id}, {"cycleIndex", cycle}, {"arrivalDate", day}, {"orderCells", {{{"title", title}}}}}}};
}

TEST_F(MyDarevScreenTest, TheCalendarShowsEachPeriodicDeliveryAndOpensItsTradeDetailWithItsSiblings) {
    const base::Json hierarchy = {
        {"M1", {{"id", "M1"}, {"subOrders", {delivery("D1", 1, "2026-01-05", "【周期购】鲜奶"), delivery("D2", 2, "2026-02-05", "【周期购】鲜奶"),
                                              delivery("D3", 3, "2026-03-05", "【周期购】鲜奶")}}}},
        {"M_2", {{"id", "M_2"}, {"subOrders", {delivery("E1", 1, "2026-01-09", "咖啡豆")}}}}};
    const base::Json entries = MyDarevViewController::periodicOrdersToShoppingCalendarData(hierarchy);
    ASSERT_EQ(entries.size(), 4u);
    const char* titles[] = {"首次到货  鲜奶", "第2次到货  鲜奶", "第3次到货  鲜奶", "首次到货  咖啡豆"};
    for (size_t at = 0; at < 4; ++at)
        EXPECT_EQ(base::jsonString(entries[at], "title"), titles[at]);
    EXPECT_EQ(base::jsonString(entries[1], "url"), "periodicOrder:M1_D2");
    EXPECT_EQ(base::jsonInt(entries[1], "remind_time"), -1);
    EXPECT_EQ(entries[1]["start_time"].get<double>(), NSDateEX::convertYMDFormatToDate("2026-02-05")->seconds);

    // Each opening of the calendar asks the sandbox for the periodic orders; the test waits for
    // those answers, so none lands after the refresh the test posts below and replaces it.
    auto answers = std::make_shared<size_t>(0);
    base::NotificationCenter::defaultCenter().addObserver(answers, ZDRefreshPeriodicOrdersNotification, nullptr,
                                                          [answers = answers.get()](const base::Notification&) { ++*answers; });

    // Logged out, the calendar row asks for the login first, then opens the calendar.
    page->entryButton(MyDarevViewController::kCalendarTag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kCalendar);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    logIn();
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    auto calendar = std::dynamic_pointer_cast<CalendarViewController>(navigation->topViewController());
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->userId(), MyDarevViewController::calendarUserId());
    EXPECT_NE(calendar->userId(), "vodor_orirez");

    // Opening the calendar again adds no second observer of the refreshes.
    const size_t observers = base::NotificationCenter::defaultCenter().observerCount();
    navigation->popViewControllerAnimated(false);
    page->entryButton(MyDarevViewController::kCalendarTag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    calendar = std::dynamic_pointer_cast<CalendarViewController>(navigation->topViewController());
    ASSERT_TRUE(calendar);
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(), observers);
    ASSERT_TRUE(env.runUntil([&] { return *answers == 2; }));

    // A refresh while the calendar shows goes into it; a failed one keeps what it has.
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshPeriodicOrdersNotification, {}, hierarchy);
    EXPECT_EQ(calendar->zhouqigouData(), entries);
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshPeriodicOrdersNotification, {}, nullptr);
    EXPECT_EQ(page->hierarchyPeriodicOrders(), hierarchy);

    // Details: a group or id with "_" does nothing; an activity runs through the outside rules.
    ASSERT_TRUE(calendar->detailsClickBlock);
    calendar->detailsClickBlock("periodicOrder:M_2_E1");
    calendar->detailsClickBlock("periodicOrder:M1_D9");
    calendar->detailsClickBlock("elsewhere:M1_D2");
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), calendar);
    calendar->detailsClickBlock("action:internal:url=darev://page/x");
    EXPECT_EQ(shell->outsideActions, (std::vector<std::string>{"internal:url=darev://page/x"}));
    calendar->detailsClickBlock("periodicOrder:M1_D2");
    env.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<ZDTradeDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(base::jsonString(base::jsonObject(detail->tradeDetail, "orderInfo"), "bizOrderId"), "D2");
    ASSERT_EQ(detail->siblingPeriodicOrders.size(), 3u);
    EXPECT_EQ(detail->siblingPeriodicOrders[0].orderId, "D1");
    EXPECT_EQ(detail->siblingPeriodicOrders[2].orderId, "D3");
    EXPECT_EQ(detail->siblingPeriodicOrders[2].cycleIndex, 3);
}

TEST_F(MyDarevScreenTest, TheCouponsRowOpensTheCouponsWhoseListsPageByState) {
    page->entryButton(MyDarevViewController::kCouponsTag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kCoupons);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    logIn();
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    auto coupons = std::dynamic_pointer_cast<MyCouponViewController>(navigation->topViewController());
    ASSERT_TRUE(coupons);
    coupons->view();
    ASSERT_TRUE(env.runUntil([&] { return !coupons->isLoading(100); }));
    for (const auto& coupon : coupons->currentCoupons())
        EXPECT_TRUE(coupon->status == MyCouponViewController::kUsable || coupon->status == MyCouponViewController::kNotStarted);
    EXPECT_EQ(coupons->currentTableView()->numberOfRowsInSection(0),
              std::max<int>(1, static_cast<int>(coupons->currentCoupons().size())));

    coupons->setSegIndex(101, 1);
    EXPECT_EQ(coupons->currentSegIndex(), 101);
    EXPECT_EQ(coupons->mainScroll()->contentOffset().x, 320);
    ASSERT_TRUE(env.runUntil([&] { return !coupons->isLoading(101); }));
    for (const auto& coupon : coupons->historyCoupons())
        EXPECT_TRUE(coupon->status == MyCouponViewController::kUsed || coupon->status == MyCouponViewController::kExpired);
}

HistoryModel visited(int type, int64_t id, const std::string& name) {
    HistoryModel record;
    record.type = type;
    record.dataId = id;
    record.name = name;
    return record;
}

TEST_F(MyDarevScreenTest, TheHistoryPaneShowsSixTilesAtMostAndAMoreButtonForLongerLists) {
    ASSERT_TRUE(page->pane(100));
    EXPECT_FALSE(page->pane(100)->isHidden());
    EXPECT_EQ(page->scrollView()->contentSize().height, 672);
    struct Case {
        int records;
        size_t tiles;
        bool more;
    };
    int64_t next = 1;
    for (const Case& c : {Case{0, 0, false}, Case{4, 4, false}, Case{6, 6, false}, Case{7, 6, true}}) {
        SCOPED_TRACE(c.records);
        HistoryManager::clear();
        for (int k = 0; k < c.records; ++k)
            ASSERT_GE(HistoryManager::addHistory(visited(1, next++, "item")), 0);
        page->viewWillAppear(false);
        const auto tiles = page->historyTiles();
        ASSERT_EQ(tiles.size(), c.tiles);
        EXPECT_EQ(page->moreButton(100) != nullptr, c.more);
        if (c.records == 0) {
            EXPECT_FALSE(page->pane(100)->subviews().empty()) << "the empty picture and text";
        }
        if (c.records == 4) {
            const ui::Point expected[] = {{0, 0}, {107, 0}, {214, 0}, {0, 107}};
            for (size_t j = 0; j < 4; ++j) EXPECT_EQ(tiles[j]->frame().origin, expected[j]);
        }
    }
    page->moreButton(100)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto history = std::dynamic_pointer_cast<HistoryViewController>(navigation->topViewController());
    ASSERT_TRUE(history);
    ASSERT_TRUE(history->userTrackRecordV2);
    EXPECT_EQ(history->userTrackRecordV2->listType, "浏览历史");
}

TEST_F(MyDarevScreenTest, AHistoryTileOpensWhatItStandsFor) {
    HistoryManager::clear();
    ASSERT_GE(HistoryManager::addHistory(visited(4, 31, "channel")), 0);
    ASSERT_GE(HistoryManager::addHistory(visited(3, 77, "theme")), 0);
    ASSERT_GE(HistoryManager::addHistory(visited(1, 1001, "item")), 0);
    page->viewWillAppear(false);
    auto tiles = page->historyTiles();
    ASSERT_EQ(tiles.size(), 3u);
    tiles[0]->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "1001");
    tiles[1]->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    tiles[2]->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(shell->actions, (std::vector<std::string>{"internal:url=darev://zidevezazuz/page/fmThemeDetail?themeId=77",
                                                        "internal:url=darev://zidevezazuz/page/fmChannel?channelId=31"}));
}

TEST_F(MyDarevScreenTest, AFavouritesPaneAsksForTheLoginAndACancelGoesBackToTheHistory) {
    page->segmentControl()->setSelectedSegmentIndex(1);
    page->segmentControl()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kLikedItems);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    page->myDarevLoginViewControllerLoginCancelled(*screen);
    EXPECT_EQ(page->currentSegIndex(), 100);
    EXPECT_EQ(page->segmentControl()->selectedSegmentIndex(), 0);
    EXPECT_FALSE(page->pane(100)->isHidden());
    env.runUntilIdle();

    // Logging in instead shows the shops pane; a logout goes back to the history.
    page->setSegIndex(102, true);
    EXPECT_EQ(page->lastCellType(), MyDarevViewController::kCollectShops);
    logIn();
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    ASSERT_TRUE(page->pane(102));
    EXPECT_FALSE(page->pane(102)->isHidden());
    EXPECT_TRUE(page->pane(100)->isHidden());
    VADODAccountInfo::shareInstance()->clearAccountInfo();
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_EQ(page->currentSegIndex(), 100);
    EXPECT_FALSE(page->pane(100)->isHidden());
    EXPECT_TRUE(page->pane(102)->isHidden());
}

TEST_F(MyDarevScreenTest, TheFavouritesPanesPreviewTheServicesFirstSixAndOpenTheirScreens) {
    logIn();
    auto collect = [&](int type, int64_t id) {
        auto add = KVAddCollectRequestEx::create();
        add->itemType = type;
        add->itemId = std::to_string(id);
        return test::sendAndWait(env, *add, caller);
    };
    for (size_t k = 0; k < 7; ++k) {
        ASSERT_TRUE(collect(1, catalogue.items[k].id));
        ASSERT_TRUE(collect(0, catalogue.shops[k].id));
    }
    auto favouriteCalls = [&] { return sandbox.gateway().calls(KVGetCollectRequestEx::kApiName).size(); };

    // The liked items: page 1 of seven, six tiles newest first and the more button.
    page->setSegIndex(101, true);
    ASSERT_TRUE(env.runUntil([&] { return page->tiles(101).size() == 6; }));
    EXPECT_EQ(sandbox.lastData(KVGetCollectRequestEx::kApiName),
              (base::Json{{"type", "1"}, {"page", "1"}, {"pageSize", "7"}}));
    EXPECT_FALSE(page->pane(101)->isHidden());
    EXPECT_TRUE(page->pane(100)->isHidden());
    ASSERT_EQ(page->itemCollectArray().size(), 6u);
    EXPECT_EQ(KVCollectItemData::text(page->itemCollectArray().front()->itemNumId), std::to_string(catalogue.items[6].id));
    ASSERT_TRUE(page->moreButton(101));
    page->tiles(101)[0]->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), std::to_string(catalogue.items[6].id));
    ASSERT_TRUE(detail->userTrackRecordV2);
    EXPECT_EQ(detail->userTrackRecordV2->listType, "商品收藏");
    navigation->popToRootViewControllerAnimated(false);

    // The more button opens the web site's favourites, which come back here.
    page->moreButton(101)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto favourites = std::dynamic_pointer_cast<ZDCollectItemOnWebSiteViewController>(navigation->topViewController());
    ASSERT_TRUE(favourites);
    EXPECT_EQ(favourites->delegate.lock(), page);
    favourites->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), page);

    // The collected shops: page 0 of seven; the segment chosen again asks nothing.
    page->setSegIndex(102, true);
    ASSERT_TRUE(env.runUntil([&] { return page->tiles(102).size() == 6; }));
    EXPECT_EQ(sandbox.lastData(KVGetCollectRequestEx::kApiName),
              (base::Json{{"type", "0"}, {"page", "0"}, {"pageSize", "7"}}));
    EXPECT_TRUE(page->pane(101)->isHidden());
    const size_t asked = favouriteCalls();
    page->setSegIndex(102, true);
    env.runUntilIdle();
    EXPECT_EQ(favouriteCalls(), asked);
    const auto& newestShop = catalogue.shops[6];
    page->tiles(102)[0]->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto shop = std::dynamic_pointer_cast<ShopController>(navigation->topViewController());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->sellerId, std::to_string(newestShop.sellerId()));
    EXPECT_EQ(shop->title(), newestShop.title);
    ASSERT_TRUE(shop->userTrackRecordV2);
    EXPECT_EQ(shop->userTrackRecordV2->listType, "收藏店铺");
    navigation->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(page->moreButton(102));
    page->moreButton(102)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);  // the push's animation
    auto shops = std::dynamic_pointer_cast<ZDCollectShopViewController>(navigation->topViewController());
    ASSERT_TRUE(shops);
    ASSERT_TRUE(shops->userTrackRecordV2);
    EXPECT_EQ(shops->userTrackRecordV2->listType, "收藏店铺");
    ASSERT_TRUE(env.runUntil([&] { return shops->shopList().size() == 5; }));

    // A shop removed there is gone from the pane when the tab shows again.
    shops->tableViewCommitEditingStyle(*shops->tableView(), ui::TableViewCellEditingStyle::Delete,
                                       ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(env.runUntil([&] { return shops->shopList().size() == 4; }));
    navigation->popToRootViewControllerAnimated(false);
    page->viewWillAppear(false);
    ASSERT_TRUE(env.runUntil([&] { return page->shopCollectArray().size() == 6 &&
                                          KVCollectItemData::text(page->shopCollectArray().front()->collectInfoId) ==
                                              std::to_string(catalogue.shops[5].id) + "0"; }));
    EXPECT_FALSE(page->moreButton(102)) << "six shops are left";

    // A reply without favourites after one with them shows only the empty state.
    for (size_t k = 0; k < 7; ++k) {
        auto remove = KVDeleteCollectRequestEx::create();
        remove->itemID = std::to_string(catalogue.items[k].id);
        remove->itemType = 1;
        ASSERT_TRUE(test::sendAndWait(env, *remove, caller));
    }
    page->setSegIndex(101, true);
    ASSERT_TRUE(env.runUntil([&] { return page->tiles(101).empty(); }));
    EXPECT_TRUE(page->itemCollectArray().empty());
    EXPECT_FALSE(page->moreButton(101));
    EXPECT_FALSE(page->pane(101)->subviews().empty()) << "the empty picture and text";

    // A logout lets the previews go and shows the history.
    VADODAccountInfo::shareInstance()->clearAccountInfo();
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_TRUE(page->shopCollectArray().empty());
    EXPECT_EQ(page->currentSegIndex(), 100);
}

TEST_F(MyDarevScreenTest, PullingDownMovesTheBackgroundWithHalfTheDistance) {
    struct Case {
        double offset;
        double y;
    };
    for (const Case& c : {Case{0, -44}, Case{-50, -19}, Case{-200, 0}, Case{30, -74}}) {
        SCOPED_TRACE(c.offset);
        page->scrollView()->setContentOffset({0, c.offset});
        EXPECT_DOUBLE_EQ(page->backgroundView()->frame().origin.y, c.y);
    }
}

}  // namespace
