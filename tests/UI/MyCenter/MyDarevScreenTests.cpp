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
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "sandbox/AppServerRoad.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// A shell that hands out one badge-count service.
class CountingShell : public ZDShellServices {
public:
    std::shared_ptr<CountNotification> countNotification() override { return counts; }
    std::shared_ptr<CountNotification> counts = CountNotification::create();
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
    void TearDown() override { ZDShellServices::install(nullptr); }

    void logIn() {
        sandbox.logIn("shopper");
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(sandbox.openPlatform().createSession());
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
    EXPECT_EQ(page->lastCellType(), 0);
    page->myDarevLoginViewControllerLoginSuccess(*screen);
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the action runs once";

    // Logged in, the header shows the shopper and the login gate is gone.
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
    ASSERT_TRUE(env.runUntil([&] { return page->user() && page->buyerInfo(); }));
    EXPECT_EQ(page->user()->nick, "shopper");
    if (!page->user()->avatar.empty()) {
        EXPECT_EQ(base::UserDefaults::standard()->stringForKey(MyDarevViewController::avatarKey("shopper")),
                  page->user()->avatar);
    }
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
