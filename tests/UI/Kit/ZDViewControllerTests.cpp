// The base screen and base view: set-up, keeping one instance of a screen's class in its
// navigation stack, what a departing screen (or view) cleans up, with its requests cancelled
// on both request roads over real HTTP, and finding the screen that owns a view.
#include "UI/Kit/ZDViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

struct Shop : ZDViewController {
    std::string className() const override { return "Shop"; }
};
struct BrandShop : Shop {
    std::string className() const override { return "BrandShop"; }
};

class ZDViewControllerTest : public testing::Test {
protected:
    ZDViewControllerTest() {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        token = center().addObserverForName(ZDNavigationViewControllersRemoveNotification, nullptr,
                                            [this](const base::Notification& n) { removals.push_back(n); });
    }
    ~ZDViewControllerTest() override { center().removeObserver(token); }

    static base::NotificationCenter& center() { return base::NotificationCenter::defaultCenter(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ZDViewController::create());
    std::vector<base::Notification> removals;
    base::NotificationCenter::Token token = 0;
};

TEST_F(ZDViewControllerTest, InitSetsUpTheRecordAndTheExtendedLayoutEdges) {
    auto phone = ZDViewController::create();
    ASSERT_TRUE(phone->userTrackRecordV2);
    EXPECT_EQ(phone->userTrackRecordV2->listType, "");
    EXPECT_FALSE(phone->enableKeepOne);
    EXPECT_EQ(phone->edgesForExtendedLayout, unsigned{ui::RectEdgeTop | ui::RectEdgeBottom});
    EXPECT_NE(ZDViewController::create()->userTrackRecordV2, phone->userTrackRecordV2);

    base::Device::update([](base::DeviceFacts& f) { f.idiom = base::UserInterfaceIdiom::Tablet; });
    EXPECT_EQ(ZDViewController::create()->edgesForExtendedLayout, unsigned{ui::RectEdgeNone});

    // The lighter initialiser leaves the edges as the platform has them.
    auto light = std::make_shared<ZDViewController>();
    light->initWithParam(nullptr);
    EXPECT_TRUE(light->userTrackRecordV2);
    EXPECT_EQ(light->edgesForExtendedLayout, unsigned{ui::RectEdgeAll});
}

TEST_F(ZDViewControllerTest, KeepOneDropsOlderInstancesOfTheClass) {
    // 'A' a plain screen, 'S' a Shop, 'B' a BrandShop (a kind of Shop); the last one is pushed
    // with keep-one on. `kept` indexes the screens left, `keys` the removed range.
    struct Case {
        const char* stack;
        std::vector<size_t> kept;
        std::vector<size_t> keys;  // empty: nothing posted
    };
    const Case cases[] = {
        {"ASAAS", {0, 4}, {1, 4}},
        {"ASSAS", {0, 4}, {1, 4}},  // the middle instance goes too
        {"AAS", {0, 1, 2}, {}},
        {"SS", {1}, {0, 1}},
        {"ABAS", {0, 3}, {1, 3}},     // subclasses are of the kind
        {"ASAB", {0, 1, 2, 3}, {}},  // but a Shop is no BrandShop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        const std::string kinds = c.stack;
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        for (char kind : kinds) {
            if (kind == 'S')
                screens.push_back(ZDViewController::create<Shop>());
            else if (kind == 'B')
                screens.push_back(ZDViewController::create<BrandShop>());
            else
                screens.push_back(ZDViewController::create());
        }
        auto pushed = std::static_pointer_cast<ZDViewController>(screens.back());
        pushed->enableKeepOne = true;
        navigation->setViewControllers({screens.begin(), screens.end() - 1}, false);
        removals.clear();

        navigation->pushViewController(pushed, false);
        ASSERT_TRUE(pushed->isViewLoaded());
        EXPECT_EQ(navigation->viewControllers(), screens) << "the pass waits for a later turn";
        env.runUntilIdle();

        std::vector<std::shared_ptr<ui::ViewController>> expected;
        for (size_t i : c.kept)
            expected.push_back(screens[i]);
        EXPECT_EQ(navigation->viewControllers(), expected);
        if (c.keys.empty()) {
            EXPECT_TRUE(removals.empty());
            continue;
        }
        ASSERT_EQ(removals.size(), 1u);
        const base::Notification& n = removals[0];
        EXPECT_EQ(n.object.get(), static_cast<const void*>(screens.back().get()));
        EXPECT_EQ(n.userInfo["keys"], base::Json(c.keys));
        EXPECT_EQ(n.userInfo["target"], reinterpret_cast<uintptr_t>(screens.back().get()));
    }
}

TEST_F(ZDViewControllerTest, KeepOneDoesNothingOutsideANavigationStackOrWhenSetLate) {
    // Outside a navigation controller.
    auto alone = ZDViewController::create<Shop>();
    alone->enableKeepOne = true;
    auto other = ui::Window::create();
    other->setRootViewController(alone);
    ASSERT_TRUE(alone->isViewLoaded());
    env.runUntilIdle();
    alone->keepOneShopInTheNavigation();
    EXPECT_TRUE(removals.empty());

    // Switched on after the view loaded.
    auto first = ZDViewController::create<Shop>();
    auto late = ZDViewController::create<Shop>();
    navigation->pushViewController(first, false);
    navigation->pushViewController(late, false);
    ASSERT_TRUE(late->isViewLoaded());
    late->enableKeepOne = true;
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(removals.empty());
}

TEST_F(ZDViewControllerTest, KeepOneSkippedWhenTheScreenIsGoneByThen) {
    auto first = ZDViewController::create<Shop>();
    navigation->pushViewController(first, false);
    auto second = ZDViewController::create<Shop>();
    second->enableKeepOne = true;
    navigation->pushViewController(second, false);
    navigation->popViewControllerAnimated(false);
    std::weak_ptr<ZDViewController> weak = second;
    second.reset();
    ASSERT_TRUE(weak.expired());
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(removals.empty());
}

TEST_F(ZDViewControllerTest, DepartingScreenHidesTipsForgetsItselfAndStopsObserving) {
    auto tips = ZDTipsManager::sharedManager();
    auto schemes = OpenSchemeServices::sharedInstance();
    auto remembered = ZDViewController::create();
    auto shown = ZDViewController::create();
    schemes->setOpenedController(remembered);

    // An unbound registration under the screen's identity: only removal stops it.
    int heard = 0;
    center().add(static_cast<const void*>(shown.get()), base::Receiver(), false, "ScreenTestEvent",
                 nullptr, [&](const base::Notification&) { ++heard; });
    center().postNotificationName("ScreenTestEvent");
    ASSERT_EQ(heard, 1);

    tips->postLoading("正在加载");  // posted for some other screen
    ASSERT_TRUE(tips->isLoading);
    shown.reset();
    EXPECT_FALSE(tips->isLoading);
    EXPECT_TRUE(tips->maskWindow->isHidden());
    EXPECT_TRUE(schemes->isOpenedController(remembered.get())) << "another screen's memory stays";
    center().postNotificationName("ScreenTestEvent");
    EXPECT_EQ(heard, 1);

    const ui::ViewController* address = remembered.get();
    remembered.reset();
    EXPECT_FALSE(schemes->isOpenedController(address)) << "the remembered screen forgot itself";
}

// --- requests on both roads ----------------------------------------------------------------

class GatewayLog : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { log.push_back("success"); }
    void requestFailed(VADODServer&) override { log.push_back("fail"); }
    std::vector<std::string> log;
};

class DepartingRequestsTest : public testing::Test {
protected:
    bool inRegistry(const std::shared_ptr<KVSDKGWAPServer>& request) {
        for (const auto& member : VADODServerQueue::shareInstance()->requests())
            if (member == request)
                return true;
        return false;
    }

    // Sends one slow call on each road for `owner` and one quick call on each road for others,
    // destroys the owner and checks that its calls are gone and the others still report.
    template <class Owner>
    void checkOwnerCancelsOnBothRoads(std::shared_ptr<Owner> owner) {
        sandbox.road().script("test.owner", {.body = R"({"ret":["SUCCESS::late"]})", .delaySeconds = 0.3});
        sandbox.road().script("test.other", {.body = R"({"ret":["SUCCESS::ok"]})"});
        sandbox.appRoad().script(
            "owner.call", {.body = sandbox::AppServerRoad::replyBody(0, "ok"), .delaySeconds = 0.3});

        auto mine = KVSDKGWAPServer::requestWithMethod("test.owner");
        mine->addParam("1.0", "v");
        mine->setDelegate(owner);
        mine->startAsynchronous();
        ASSERT_TRUE(engine->sendApi("owner.call", base::Json::object(), 4, owner));

        auto theirs = KVSDKGWAPServer::requestWithMethod("test.other");
        theirs->addParam("1.0", "v");
        theirs->setDelegate(gatewayOther);
        theirs->startAsynchronous();
        ASSERT_TRUE(engine->sendApi("other.call", base::Json::object(), 5, appOther));
        ASSERT_TRUE(inRegistry(mine));
        ASSERT_EQ(queue->urlRequests.size(), 2u);

        owner.reset();
        EXPECT_FALSE(inRegistry(mine)) << "the gateway call is cancelled";
        EXPECT_EQ(mine->delegate(), nullptr);
        EXPECT_EQ(queue->urlRequests.size(), 1u) << "the app-server call is cancelled";

        EXPECT_TRUE(env.runUntil([&] {
            return !gatewayOther->log.empty() && !appOther->log.empty() && queue->urlRequests.empty() &&
                   !inRegistry(theirs);
        }));
        env.fastForwardBy(1);  // past the slow replies
        env.runUntilIdle();
        EXPECT_EQ(gatewayOther->log, std::vector<std::string>{"success"});
        EXPECT_EQ(appOther->log, std::vector<std::string>{"ok 5"});
        EXPECT_FALSE(inRegistry(mine));
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine> engine = ZDLogicEngine::sharedEngine();
    std::shared_ptr<ZDURLNetworkQueue> queue = ZDURLNetworkQueue::sharedQueue();
    std::shared_ptr<GatewayLog> gatewayOther = std::make_shared<GatewayLog>();
    std::shared_ptr<test::EngineRecorder> appOther = std::make_shared<test::EngineRecorder>();
};

TEST_F(DepartingRequestsTest, ScreenCancelsItsCallsOnBothRoads) {
    checkOwnerCancelsOnBothRoads(ZDViewController::create<Shop>());
}

TEST_F(DepartingRequestsTest, ViewCancelsItsCallsOnBothRoads) {
    checkOwnerCancelsOnBothRoads(ZDView::create(ui::Rect{0, 0, 320, 100}));
}

// --- finding the owning screen ---------------------------------------------------------------

TEST(UIViewFindViewControllerTest, WalksPastScreensOutsideANavigationStack) {
    test::TestEnvironment env;
    auto outer = ZDViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(outer);
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    window->setRootViewController(navigation);

    // A screen whose view was put inside another screen's view, without containment.
    auto inner = ZDViewController::create();
    outer->view()->addSubview(inner->view());
    auto button = ui::View::create(ui::Rect{0, 0, 10, 10});
    inner->view()->addSubview(button);
    EXPECT_EQ(inner->navigationController(), nullptr);
    EXPECT_EQ(UIViewFindViewController::viewController(*button), outer);
    EXPECT_EQ(UIViewFindViewController::viewController(*inner->view()), outer)
        << "the walk starts past the view itself";

    auto lone = ZDViewController::create();
    auto label = ui::View::create();
    lone->view()->addSubview(label);
    EXPECT_EQ(UIViewFindViewController::viewController(*label), nullptr);
    EXPECT_EQ(UIViewFindViewController::viewController(*ui::View::create()), nullptr);
}

}  // namespace
