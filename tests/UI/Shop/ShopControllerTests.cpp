// The shop page against the sandbox's gateway and app server over HTTP: which page an opener
// gets (the supermarket's web page or a shop page), loading and applying the shop info
// (identifiers, home, tool bar, history, tracking, categories), failures, the back step, the
// tool bar's follow state and followers count, the surprise egg and the affiliate click.
#include "UI/Shop/ShopController.h"

#include <cmath>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/TestingReset.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "ShopPageFixture.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/Shop/ShopHomeView.h"
#include "UI/Shop/ShopItemCategoryCell.h"
#include "UI/Shop/ShopToolBar.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Device.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Control.h"
#include "ui/NavigationItem.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"

namespace {

constexpr char kShopInfo[] = "zoze.shop.getWapShopInfo";

// A shell whose logic layer lists one supermarket seller.
class SupermarketShell : public ZDShellServices {
public:
    bool isSupermarket(const std::string& sellerId) override { return sellerId == "777"; }
};

class ShopBack : public ShopControllerDelegate {
public:
    bool shopControllerBack(ShopController&) override {
        ++backs;
        return true;
    }
    int backs = 0;
};

class ShopControllerTest : public test::ShopPageFixture {
protected:
    ~ShopControllerTest() override { ZDShellServices::install(nullptr); }
};

TEST_F(ShopControllerTest, TheFirstGivenIdentifierDecidesOnTheSupermarket) {
    ZDShellServices::install(std::make_shared<SupermarketShell>());
    struct Case {
        std::string shopId, sellerId, nick;
        bool web;
    };
    const std::vector<Case> cases = {{"1", "777", "", true},
                                     {"67597230", "888", "", false},
                                     {"67597230", "", "", true},
                                     {"101975462", "", "尊达超市", true},
                                     {"", "", "尊达超市华南店", true},
                                     {"", "", "青禾茶舍", false},
                                     {"", "", "", false}};
    for (const auto& c : cases) {
        auto made = ShopController::initWithShopId(c.shopId, c.sellerId, c.nick);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<ZDWebViewController>(made)), c.web) << c.shopId << c.nick;
        EXPECT_EQ(ShopController::isSuperMarket(c.shopId, c.sellerId, c.nick), c.web);
    }
    auto shop = ShopController::create();
    shop->shopId = "42";
    EXPECT_EQ(shop->redirectToNewPage(), nullptr);
    shop->shopId = "101975462";
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDWebViewController>(shop->redirectToNewPage()));
}

TEST_F(ShopControllerTest, TheShopInfoReplacesTheIdentifiersAndBuildsThePage) {
    const auto& shop = biggestShop();
    open(ShopController::initWithShopId("", std::to_string(shop.sellerId()), std::nullopt));
    ASSERT_TRUE(env.runUntil([&] { return page->homeView() && !page->categoryCellDataList().empty(); }));
    EXPECT_EQ(lastField(kShopInfo, "sellerId"), std::to_string(shop.sellerId()));
    EXPECT_EQ(lastField(kShopInfo, "shopId"), "(none)");
    EXPECT_EQ(page->shopId, std::to_string(shop.id));
    EXPECT_EQ(page->sellerNick, shop.nick);
    // The followee record is asked when none is cached.
    EXPECT_EQ(lastField("feed.followee", "followeeRawId"), std::to_string(shop.id));

    ASSERT_TRUE(page->shopToolBar());
    auto follow = std::dynamic_pointer_cast<ui::Label>(page->shopToolBar()->viewWithTag(ShopController::kFollowButtonTag + 1));
    auto pin = std::dynamic_pointer_cast<ui::Label>(page->shopToolBar()->viewWithTag(ShopController::kPinButtonTag + 1));
    ASSERT_TRUE(follow && pin);
    EXPECT_EQ(follow->text(), "关注");
    EXPECT_EQ(pin->text(), "添加到桌面");
    EXPECT_EQ(page->homeView()->shopToolBar.lock(), page->shopToolBar());

    const auto history = HistoryManager::history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].type, 2);
    EXPECT_EQ(history[0].name, shop.title);
    EXPECT_EQ(history[0].dataId, shop.id);
    EXPECT_EQ(history[0].extend["sellerId"], std::to_string(shop.sellerId()));
    EXPECT_EQ(history[0].extend["count"], std::to_string(itemCount(shop)));

    ASSERT_TRUE(page->userTrackRecordV2);
    EXPECT_EQ(page->userTrackRecordV2->action, "shoppv");
    EXPECT_EQ(page->userTrackRecordV2->objectType, "shop_id");
    EXPECT_EQ(page->userTrackRecordV2->midParam["shop_id"], std::to_string(shop.id));

    const auto& rows = page->categoryCellDataList();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front()->categoryData->name, "全部商品");
    EXPECT_TRUE(rows.front()->categoryData->ID.empty());
    EXPECT_FALSE(rows.front()->isLast);
    EXPECT_TRUE(rows.back()->isLast);
    EXPECT_EQ(page->title(), shop.title);
}

TEST_F(ShopControllerTest, AGivenShopInfoSparesTheRequest) {
    const auto& shop = biggestShop();
    auto info = std::make_shared<ZOZEQueryShopInfoResultEX>(
        base::Json{{"id", std::to_string(shop.id)}, {"title", shop.title}, {"sellerId", "9"}});
    open(ShopController::initWithShopId("", std::string("9"), std::nullopt, info));
    ASSERT_TRUE(env.runUntil([&] { return !page->categoryCellDataList().empty(); }));
    EXPECT_TRUE(page->homeView());
    EXPECT_EQ(callCount(kShopInfo), 0u);
}

TEST_F(ShopControllerTest, NoShopInfoIsAFailureWithItsTip) {
    open(ShopController::initWithShopId("999999", std::nullopt, std::nullopt));  // no such shop
    ASSERT_TRUE(env.runUntil([&] { return callCount(kShopInfo) == 1 && !tip().empty() && tip() != "加载中..."; }));
    EXPECT_FALSE(page->homeView());
    EXPECT_FALSE(page->shopToolBar());

    // A reply that holds no shop is no better than a refusal.
    sandbox.road().handleApi(kShopInfo, [](const base::Json&) { return sandbox::GatewayRoad::ApiAnswer{}; });
    open(ShopController::initWithShopId("1", std::nullopt, std::nullopt));
    ASSERT_TRUE(env.runUntil([&] { return callCount(kShopInfo) == 2 && tip() == "系统繁忙，请稍后再试"; }));
    EXPECT_FALSE(page->homeView());
}

TEST_F(ShopControllerTest, TheBackStepGoesToTheDelegateElseItPops) {
    auto listener = std::make_shared<ShopBack>();
    auto made = ShopController::create();
    made->shopId = std::to_string(biggestShop().id);
    made->delegate = listener;
    open(made);
    page->actionBack();
    EXPECT_EQ(listener->backs, 1);
    EXPECT_EQ(navigation->topViewController(), page);
    page->delegate.reset();
    page->actionBack();
    env.fastForwardBy(1);
    EXPECT_NE(navigation->topViewController(), page);
}

// From system 7 the stack's own back button (and its swipe) serve a shop page pushed in the
// app; the page puts its own back step there only before 7, or to return to an outside app.
TEST_F(ShopControllerTest, TheShopsOwnBackButtonIsForOldSystemsAndForTheAppThatOpenedIt) {
    base::Application::shared()->setInstalledSchemes({"partner"});
    struct Case {
        const char* system;
        bool openedForApp;
        bool ownBack;
    };
    const Case cases[] = {{"6.1.3", false, true}, {"7.0.3", false, false}, {"7.0.3", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.openedForApp ? " for an outside app" : ""));
        base::Device::update([&](base::DeviceFacts& facts) { facts.systemVersion = c.system; });
        resetUIDeviceEXForTesting();
        auto schemes = OpenSchemeServices::sharedInstance();
        schemes->setAppScheme(c.openedForApp ? std::optional<std::string>("partner") : std::nullopt);
        auto listener = std::make_shared<ShopBack>();
        auto made = ShopController::create();
        made->shopId = std::to_string(biggestShop().id);
        made->delegate = listener;
        schemes->setOpenedController(c.openedForApp ? made : nullptr);
        const size_t openedBefore = base::Application::shared()->openedURLs().size();
        open(made);
        ASSERT_TRUE(env.runUntil([&] { return page->homeView() != nullptr; }));
        auto left = page->navigationItem()->leftBarButtonItem();
        ASSERT_EQ(static_cast<bool>(left), c.ownBack);
        if (!left) continue;
        // The button is the page's own back step: to the delegate, or back to the calling app.
        if (auto button = std::dynamic_pointer_cast<ui::Control>(left->customView()))
            button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        else
            left->performAction();
        EXPECT_EQ(listener->backs, c.openedForApp ? 0 : 1);
        EXPECT_EQ(base::Application::shared()->openedURLs().size() - openedBefore, c.openedForApp ? 1u : 0u);
        env.fastForwardBy(1);
    }
}

TEST_F(ShopControllerTest, TheFollowersCountIsShownInFullUpTo10000) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"}, {9999, "9999"}, {10000, "10000"}, {10001, "1.0万"}, {15000, "1.5万"}, {123456, "12.3万"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(ShopController::followersText(count), text) << count;
}

TEST_F(ShopControllerTest, TheToolBarShowsTheCachedFollowStateAndAsksForALoginFirst) {
    const auto& shop = biggestShop();
    auto record = KVModel::modelWithJSON<Followee>(base::Json{{"followeeType", 2},
                                                     {"followeeRawId", std::to_string(shop.id)},
                                                     {"followNumber", 12345},
                                                     {"feedNumber", 3},
                                                     {"isFollow", 2}});
    ASSERT_TRUE(record);
    MyFolloweeCache::sharedInstance()->addShopFollowee(record);
    openShop(shop);
    EXPECT_EQ(callCount("feed.followee"), 0u);
    EXPECT_EQ(page->shopToolBar()->followersLabel()->text(), "1.2万");
    EXPECT_EQ(page->followerCount(), 12345);
    auto title = std::dynamic_pointer_cast<ui::Label>(page->shopToolBar()->viewWithTag(ShopController::kFollowButtonTag + 1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "取消关注");

    ASSERT_FALSE(ZAPI::isLoggedIn());
    page->toolBarFollowButtonPressed();
    ASSERT_TRUE(page->loginBox());
    EXPECT_EQ(page->loginBox()->infoTag, ShopController::kFollowLoginTag);
    EXPECT_EQ(tracker->clicks.back(), "Button-FollowShop");
}

TEST_F(ShopControllerTest, AShopThatCannotBeFollowedSaysSoAndSendsNothing) {
    // Every shop of the marketplace can be followed: the state comes from a kept record.
    const auto& shop = biggestShop();
    auto record = KVModel::modelWithJSON<Followee>(base::Json{
        {"followeeType", 2}, {"followeeRawId", std::to_string(shop.id)}, {"followNumber", 0}, {"isFollow", 0}});
    ASSERT_TRUE(record);
    MyFolloweeCache::sharedInstance()->addShopFollowee(record);
    openShop(shop);
    env.runUntilIdle();
    EXPECT_EQ(callCount("feed.followee"), 0u);
    EXPECT_EQ(page->followState(), ShopController::kCannotFollow);
    EXPECT_EQ(page->shopToolBar()->followersLabel()->text(), "0");
    const size_t follows = callCount("feed.follow");
    page->toolBarFollowButtonPressed();
    EXPECT_EQ(tip(), ShopController::kCannotFollowTip);
    EXPECT_FALSE(page->loginBox());
    env.runUntilIdle();
    EXPECT_EQ(callCount("feed.follow"), follows);
}

// The app server's follows of one shop for the logged-in shopper, scripted: its followee
// record, its follow state, and a follow that may be refused as already made. Going away it
// gives the road back its own answers, after any answer of its own under way (the road answers
// under the lock that setting a handler takes), so a request still in flight at the test's end
// never reaches a script that is gone.
class FollowScript {
public:
    static constexpr const char* kApis[] = {"feed.followee", "feed.checkFollow", "feed.follow", "feed.unfollow"};

    explicit FollowScript(sandbox::AppServerRoad& road, std::string shopId) : road_(road), shopId_(std::move(shopId)) {
        using Answer = sandbox::AppServerRoad::Answer;
        for (const char* api : kApis) saved_.push_back(road.handler(api));
        road.setHandler("feed.followee", [this](const sandbox::AppServerRoad::Call&) {
            Answer answer;
            answer.data = {{"followeeType", 2}, {"followeeRawId", shopId_}, {"followNumber", 10001},
                           {"feedNumber", 4},   {"isFollow", state.load()}};
            return answer;
        });
        road.setHandler("feed.checkFollow", [this](const sandbox::AppServerRoad::Call&) {
            Answer answer;
            answer.data = {{"result", state.load()}};
            return answer;
        });
        road.setHandler("feed.follow", [this](const sandbox::AppServerRoad::Call&) {
            ++follows;
            if (refuseAsFollowed) return Answer::refused("已关注", -206);
            state = 2;
            return Answer{};
        });
        road.setHandler("feed.unfollow", [this](const sandbox::AppServerRoad::Call&) {
            state = 1;
            return Answer{};
        });
    }
    ~FollowScript() {
        for (size_t i = 0; i < saved_.size(); ++i) road_.setHandler(kApis[i], saved_[i]);
    }
    FollowScript(const FollowScript&) = delete;
    FollowScript& operator=(const FollowScript&) = delete;

    // Written by the sandbox's threads, read by the test.
    std::atomic<int> state = 1;
    std::atomic<bool> refuseAsFollowed = false;
    std::atomic<int> follows = 0;

private:
    sandbox::AppServerRoad& road_;
    std::string shopId_;
    std::vector<sandbox::AppServerRoad::Handler> saved_;
};

TEST_F(ShopControllerTest, TheToolBarFollowsEveryChangeOfTheFollowState) {
    const auto& shop = biggestShop();
    sandbox.logIn("shopper");
    FollowScript server(sandbox.appRoad(), std::to_string(shop.id));
    openShop(shop);
    // The follow check and the followee record (with the count) are answered in either order.
    ASSERT_TRUE(env.runUntil([&] {
        return page->followState() == ShopController::kNotFollowed &&
               page->shopToolBar()->followersLabel()->text() == "1.0万";
    })) << page->shopToolBar()->followersLabel()->text();
    auto title = std::dynamic_pointer_cast<ui::Label>(page->shopToolBar()->viewWithTag(ShopController::kFollowButtonTag + 1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "关注");

    page->toolBarFollowButtonPressed();
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kFollowed; }));
    EXPECT_EQ(server.follows.load(), 1);
    EXPECT_EQ(title->text(), "取消关注");
    EXPECT_EQ(tip(), "关注成功");

    page->toolBarFollowButtonPressed();
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kNotFollowed; }));
    EXPECT_EQ(title->text(), "关注");

    // A follow refused as already made counts as made, on the tool bar too.
    server.refuseAsFollowed = true;
    page->toolBarFollowButtonPressed();
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kFollowed; }));
    EXPECT_EQ(title->text(), "取消关注");
}

TEST_F(ShopControllerTest, AFollowAskedBeforeTheLoginIsCompletedAfterItUnlessAlreadyMade) {
    const auto& shop = biggestShop();
    FollowScript server(sandbox.appRoad(), std::to_string(shop.id));
    openShop(shop);
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kNotFollowed; }));
    page->toolBarFollowButtonPressed();
    ASSERT_TRUE(page->loginBox());
    // The login succeeds for a shopper who does not follow the shop: the follow is sent.
    sandbox.logIn("shopper");
    page->zdPortableLoginSuccess(*page->loginBox());
    ASSERT_TRUE(env.runUntil([&] { return server.follows == 1 && page->followState() == ShopController::kFollowed; }));

    // For one who follows it already: the tip says so and no follow is sent.
    page->toolBarFollowButtonPressed();  // unfollow while logged in
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kNotFollowed; }));
    server.state = 2;
    page->zdPortableLoginSuccess(*page->loginBox());
    ASSERT_TRUE(env.runUntil([&] { return page->followState() == ShopController::kFollowed; }));
    EXPECT_EQ(tip(), "您已关注过该店铺");
    EXPECT_EQ(server.follows.load(), 1);
}

// --- the egg and the affiliate click ----------------------------------------------------------

TEST_F(ShopControllerTest, AValidEggShowsItsButtonOnceItsIconArrivedAndIsUsedUpWhenPressed) {
    const auto& shop = biggestShop();
    const auto& sample = sandbox::Catalogue::shared().eggs.front();
    const double now = ZAPI::timestamp().timeIntervalSince1970() * 1000;
    auto egg = ZDLogicModel_Egg::modelWithJSON(base::Json{{"id", 4242},
                                                          {"targetType", 1},
                                                          {"targetIds", std::to_string(shop.id)},
                                                          {"validStart", static_cast<int64_t>(now) - 3600000},
                                                          {"validEnd", static_cast<int64_t>(now) + 3600000},
                                                          {"eggIcon", sandbox.server().baseURL() + sample.icon},
                                                          {"popTitle", "惊喜"},
                                                          {"popContent", "送你一张券"},
                                                          {"actionBtnTitle", "去看看"},
                                                          {"cancelBtnTitle", "算了"},
                                                          {"action", "shop:id=1"}});
    ZDLocalEggManager::sharedManager()->reloadData({egg});
    openShop(shop);
    auto button = page->eggButton();
    ASSERT_TRUE(button);
    const ui::Rect bounds = page->view()->bounds();
    EXPECT_EQ(button->frame(), ui::Rect(bounds.size.width - 108, bounds.size.height - 208, 101, 157));
    ASSERT_TRUE(env.runUntil([&] { return !button->isHidden(); }));
    ASSERT_TRUE(env.runUntil([&] { return lastField("stats.trace", "action") == "egg_appear"; }));
    EXPECT_EQ(lastField("stats.trace", "target"), "4242");

    page->eggPressed();
    EXPECT_TRUE(button->isHidden());
    env.fastForwardBy(1);
    // The egg's box shows in a window of its own.
    std::shared_ptr<EggAlertView> alert;
    for (const auto& window : ui::Window::windows())
        for (const auto& view : window->subviews())
            if (auto egg = std::dynamic_pointer_cast<EggAlertView>(view); egg && egg->isShown()) alert = egg;
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->uititleLabel->text(), "惊喜");
    EXPECT_EQ(alert->leftButton->titleForState(ui::ControlStateNormal), "算了");
    EXPECT_EQ(alert->rightButton->titleForState(ui::ControlStateNormal), "去看看");
    ASSERT_TRUE(env.runUntil([&] { return lastField("stats.trace", "action") == "egg_click"; }));
    EXPECT_EQ(ZDLocalEggManager::sharedManager()->validEgg(1, shop.id), nullptr);
    // Cancelled, the box's window goes once its animation ends.
    alert->leftButtonClicked();
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isShown());

    // Used up: the next appearance keeps the button hidden.
    page->viewDidAppear(false);
    EXPECT_TRUE(button->isHidden());
}

TEST_F(ShopControllerTest, AnAffiliateClickOfType2WaitsForTheShopsMallFlag) {
    auto made = ShopController::create();
    made->shopId = std::to_string(biggestShop().id);
    made->setVaziriURL("https://s.click.darev.example/t?e=abc&type=2&unid=u1");
    // Shown without running the loop: the shop's information is still on its way.
    page = made;
    show(ZDViewController::create());
    navigation->pushViewController(page, false);
    page->viewDidAppear(false);
    ASSERT_EQ(page->homeView(), nullptr);
    EXPECT_FALSE(page->clickReported());
    ASSERT_TRUE(env.runUntil([&] { return page->homeView() != nullptr; }));
    EXPECT_TRUE(page->clickReported());
    // Reported once only.
    page->viewDidAppear(false);
    EXPECT_TRUE(page->clickReported());
}

TEST_F(ShopControllerTest, AnAffiliateClicksIdBecomesThePagesClickidAtEveryAppearance) {
    auto made = ShopController::create();
    made->shopId = std::to_string(biggestShop().id);
    made->setVaziriURL("https://s.click.darev.example/t?e=abc&type=1&cnk=k1");
    page = made;
    show(ZDViewController::create());
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->homeView() != nullptr; }));
    ASSERT_TRUE(page->clickReported());
    ASSERT_FALSE(page->clickId().empty());
    auto clickids = [&] {
        size_t found = 0;
        for (const auto& properties : tracker->pageProperties)
            if (properties.contains("clickid")) {
                ++found;
                EXPECT_EQ(properties["clickid"], page->clickId());
            }
        return found;
    };
    const size_t shown = clickids();
    EXPECT_GE(shown, 1u);
    page->viewDidAppear(false);
    EXPECT_EQ(clickids(), shown + 1);
    // The ad service hears of the click once, however often the page shows.
    ASSERT_TRUE(env.runUntil([&] { return !calls("zoze.wdcvantel.sendCpcClickLog").empty(); }));
    EXPECT_EQ(calls("zoze.wdcvantel.sendCpcClickLog").size(), 1u);
}

}  // namespace
