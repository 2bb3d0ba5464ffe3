// The shop page's side panel, its commands and the collect command, against the sandbox's
// gateway and app server over HTTP: the action page behind the app and the slide, the mask
// and the notification that hide it, the screens the commands open, the shop's feed, the
// categories of the action page, and collecting before and after a login.
#include "UI/Shop/ShopController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "ShopPageFixture.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "base/OperationQueue.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Shop/DesktopShopServices.h"
#include "UI/Shop/ShopActionController.h"
#include "UI/Shop/ShopActionView.h"
#include "UI/Shop/ShopBriefController.h"
#include "UI/Shop/ShopHomeView.h"
#include "UI/Shop/ShopItemCategoryCell.h"
#include "UI/Shop/ShopItemListController.h"
#include "UI/Shop/ShopToolBar.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace {

constexpr char kAddCollect[] = "com.virivo.favorite.api.addCollect";
constexpr char kManageCollect[] = "com.virivo.client.favorite.manage";

class ShopPanelTest : public test::ShopPageFixture {
protected:
    // The feed panel's cells render off screen: those still queued finish before the test ends.
    void TearDown() override {
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
        test::ShopPageFixture::TearDown();
    }
    // Opens the shop with no tip left over from its loading.
    void openShopClean(const sandbox::CatalogueShop& shop) {
        openShop(shop);
        clearTips();
    }
    // Shows the action page (made the first time).
    void showPanel() {
        clearTips();
        page->toggleActionPage();
        env.fastForwardBy(1);
        ASSERT_TRUE(page->isActionPageVisible()) << tip() << " " << static_cast<bool>(page->actionController());
    }
    void clearTips() { ZDTipsManager::sharedManager()->cleanUp(false); }
    bool tracked(const std::string& control) {
        return std::find(tracker->clicks.begin(), tracker->clicks.end(), control) != tracker->clicks.end();
    }
    template <class Screen>
    std::shared_ptr<Screen> top(const std::shared_ptr<ui::NavigationController>& on) {
        env.fastForwardBy(1);
        return std::dynamic_pointer_cast<Screen>(on->topViewController());
    }
};

TEST_F(ShopPanelTest, TheToggleSlidesTheAppAsideOverTheActionPageUntilTheMaskOrAnOpenedLinkHidesIt) {
    // Nothing before the shop info: a shop that does not exist never gets one.
    open(ShopController::initWithShopId("999999999", std::nullopt, std::nullopt));
    env.runUntilIdle();
    clearTips();
    page->toggleActionPage();
    EXPECT_FALSE(page->actionController());

    const auto& shop = biggestShop();
    openShopClean(shop);
    // Nothing while a tip shows.
    ZDTipsManager::sharedManager()->postLoading("…");
    page->toggleActionPage();
    EXPECT_FALSE(page->actionController());

    showPanel();
    ASSERT_TRUE(page->actionController() && page->actionNavigation());
    // The action page lies behind everything; the app slides aside, below the status bar
    // from system 7.
    EXPECT_EQ(window->subviews().front(), page->actionNavigation()->view());
    EXPECT_EQ(navigation->view()->frame().origin, ui::Point(-ShopController::kPanelSlide, 20));
    ASSERT_TRUE(page->maskView());
    EXPECT_EQ(page->maskView()->superview(), navigation->view());
    EXPECT_FALSE(navigation->isGestureEnabled());
    EXPECT_TRUE(tracked("Button-ShowShopSiftPage"));
    EXPECT_EQ(page->actionController()->shopId, std::to_string(shop.id));
    EXPECT_EQ(page->actionController()->categoryCellDataList.size(), page->categoryCellDataList().size());

    page->didTouchMask(*page->maskView());
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->view()->frame().origin, ui::Point(0, 0));
    EXPECT_FALSE(page->maskView());
    EXPECT_TRUE(navigation->isGestureEnabled());
    EXPECT_TRUE(tracked("Mask-HideShopSiftPage"));

    // The same action page shows again; a page opened for an incoming link hides it.
    auto made = page->actionController();
    showPanel();
    EXPECT_EQ(page->actionController(), made);
    base::NotificationCenter::defaultCenter().postNotificationName("_ZDOpenSchemeSuccessNotification_");
    env.fastForwardBy(1);
    EXPECT_FALSE(page->isActionPageVisible());

    // Going away takes the action page out of the window and puts the app back.
    showPanel();
    auto container = page->actionNavigation()->view();
    navigation->popViewControllerAnimated(false);
    page.reset();
    env.fastForwardBy(1);
    EXPECT_FALSE(container->superview());
    EXPECT_EQ(navigation->view()->frame().origin.x, 0);
}

TEST_F(ShopPanelTest, CollectAndUncollectReachTheGatewayAndTellTheActionPage) {
    sandbox.logIn("collector");
    const auto& shop = biggestShop();
    const std::string id = std::to_string(shop.id);
    openShopClean(shop);
    showPanel();
    auto action = page->actionController();
    int refreshes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        "ZDRefreshMyDarevLikesNotification", nullptr, [&](const base::Notification&) { ++refreshes; });

    page->collectShopClick(action->shopCollected);
    ASSERT_TRUE(env.runUntil([&] { return action->shopCollected; }));
    EXPECT_EQ(lastField(kAddCollect, "itemId"), id);
    EXPECT_EQ(lastField(kAddCollect, "type"), "0");
    EXPECT_EQ(tip(), "收藏成功");
    EXPECT_EQ(action->bgView()->collectLabel()->text(), "已收藏");
    EXPECT_TRUE(MyDarevCacheMgr::sharedInstance()->refreshCollectShop);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(tracked("Button-CollectShop"));

    page->collectShopClick(action->shopCollected);
    ASSERT_TRUE(env.runUntil([&] { return !action->shopCollected; }));
    EXPECT_EQ(lastField(kManageCollect, "func"), "delShop");
    EXPECT_EQ(lastField(kManageCollect, "infoId"), id);
    EXPECT_EQ(tip(), "已取消收藏");
    EXPECT_EQ(refreshes, 2);

    // An uncollect the gateway refuses (nothing to remove) hides the panel with its tip and
    // leaves the state.
    ASSERT_TRUE(page->isActionPageVisible());
    page->collectShopClick(true);
    ASSERT_TRUE(env.runUntil([&] { return tip() == "取消收藏失败，请稍后再试"; }));
    env.fastForwardBy(1);
    EXPECT_FALSE(page->isActionPageVisible());
    EXPECT_FALSE(action->shopCollected);
    EXPECT_EQ(refreshes, 2);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ShopPanelTest, ACollectAskedBeforeTheLoginIsCompletedAfterItUnlessAlreadyMade) {
    const auto& shop = biggestShop();
    openShopClean(shop);
    page->collectShopClick(false);
    ASSERT_TRUE(page->loginBox());
    EXPECT_EQ(page->loginBox()->infoTag, ShopController::kCollectLoginTag);
    env.runUntilIdle();
    EXPECT_EQ(callCount(kAddCollect), 0u);

    // A shopper who has not collected the shop: the collect is sent.
    sandbox.logIn("collector");
    page->zdPortableLoginSuccess(*page->loginBox());
    ASSERT_TRUE(env.runUntil([&] { return callCount(kAddCollect) == 1 && tip() == "收藏成功"; }));
    EXPECT_EQ(lastField("zoze.favorite.checkUserCollect", "itemId"), std::to_string(shop.id));

    // One who has: the tip says so and nothing is sent.
    clearTips();
    page->zdPortableLoginSuccess(*page->loginBox());
    ASSERT_TRUE(env.runUntil([&] { return tip() == "您已收藏过该店铺"; }));
    env.runUntilIdle();
    EXPECT_EQ(callCount(kAddCollect), 1u);
}

TEST_F(ShopPanelTest, TheCommandsOpenTheirScreensOnTheActionPagesNavigation) {
    sandbox.logIn("shopper");
    const auto& shop = biggestShop();
    openShopClean(shop);
    showPanel();
    auto container = page->actionNavigation();

    page->searchInShopClick(container);
    auto list = top<ShopItemListController>(container);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->shopId, std::to_string(shop.id));
    EXPECT_TRUE(list->showSearch);
    EXPECT_EQ(list->title(), "全部商品");
    // A screen pushed over the action page takes the window.
    EXPECT_EQ(window->subviews().back(), container->view());
    container->popViewControllerAnimated(false);
    env.fastForwardBy(1);
    EXPECT_EQ(window->subviews().front(), container->view());

    page->shopDetailClick(container);
    auto brief = top<ShopBriefController>(container);
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->shopId, std::to_string(shop.id));
    EXPECT_EQ(brief->shopItemCnt, static_cast<uint64_t>(page->homeView()->totolItem));
    EXPECT_TRUE(brief->avaterImage);
    container->popViewControllerAnimated(false);

    auto bridge = ZDShellServices::shared().messengerLogic();
    ASSERT_TRUE(bridge);
    bridge->pzHasLogined = 2;  // the messenger logged in behind the marketplace
    page->chatClick(container);
    auto chat = top<RidoIMController>(container);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->sellerName, shop.nick);
    EXPECT_TRUE(chat->isFromShop);
    container->popViewControllerAnimated(false);
    env.fastForwardBy(1);

    // Pinning is refused from system 7.
    page->add2DesktopClick();
    EXPECT_EQ(tip(), ShopController::kPinRefusedTip);
    EXPECT_FALSE(page->pinService());
    EXPECT_FALSE(tracked("Button-AddToDesktop"));

    for (const char* control : {"Button-SearchInShop", "Button-ShopInfo", "Button-ChatSeller"})
        EXPECT_TRUE(tracked(control)) << control;
}

TEST_F(ShopPanelTest, ChatWaitsForTheLoginOfAShopperWhoIsNotLoggedIn) {
    openShopClean(biggestShop());
    page->chatClick(navigation);
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(ZividorUtil::isPending());
}

TEST_F(ShopPanelTest, TheFeedCommandLaysTheShopsFeedOverItsHomeOnceAndHomeTakesItAway) {
    const auto& shop = biggestShop();
    openShopClean(shop);
    showPanel();
    page->paperClick();
    auto feed = page->feedController();
    ASSERT_TRUE(feed);
    EXPECT_FALSE(page->isActionPageVisible());
    EXPECT_EQ(feed->view()->superview(), page->view());
    EXPECT_EQ(feed->view()->frame().origin.y, 0);
    EXPECT_EQ(feed->followeeType, 2);
    EXPECT_EQ(feed->followeeRawId, std::to_string(shop.id));
    ASSERT_TRUE(env.runUntil([&] { return feed->loaded(); }));
    ASSERT_FALSE(feed->feeds().empty());
    for (const auto& post : feed->feeds()) EXPECT_EQ(post->followee_name, shop.title);
    EXPECT_EQ(feed->listView()->numberOfRowsInSection(0), static_cast<int>(feed->feeds().size()));
    // The tool bar stays over the feed.
    const auto& layers = page->view()->subviews();
    EXPECT_LT(std::find(layers.begin(), layers.end(), feed->view()),
              std::find(layers.begin(), layers.end(), page->shopToolBar()));

    page->homeClick();
    EXPECT_FALSE(feed->view()->superview());
    page->paperClick();
    EXPECT_EQ(page->feedController(), feed);
    EXPECT_EQ(feed->view()->superview(), page->view());
    EXPECT_TRUE(tracked("Button-Shop-ToFeed"));
    EXPECT_TRUE(tracked("Button-Shop-ToHome"));
}

TEST_F(ShopPanelTest, AnEmbeddedShopPageOpensOnItsFeedUnderAHeader) {
    const auto& shop = biggestShop();
    auto made = std::dynamic_pointer_cast<ShopController>(
        ShopController::initWithShopId(std::to_string(shop.id), std::nullopt, std::nullopt));
    ASSERT_TRUE(made);
    made->shopViewType = 1;
    open(made);
    ASSERT_TRUE(env.runUntil([&] { return page->feedController() && page->feedController()->loaded(); }));
    auto feed = page->feedController();
    EXPECT_EQ(feed->view()->superview(), page->view());
    ASSERT_TRUE(feed->headerLabel());
    EXPECT_EQ(feed->headerLabel()->text(), shop.title);
}

TEST_F(ShopPanelTest, PinningOnSystem6ServesTheShopWithItsNameEvenAnEmptyOne) {
    base::Device::update([](base::DeviceFacts& facts) { facts.systemVersion = "6.1"; });
    const auto& shop = biggestShop();
    // A shop info without a title.
    open(ShopController::initWithShopId(
        "", std::nullopt, std::nullopt,
        std::make_shared<ZOZEQueryShopInfoResultEX>(base::Json{{"id", std::to_string(shop.id)}})));
    page->add2DesktopClick();
    std::weak_ptr<DesktopShopServices> first = page->pinService();
    auto pin = first.lock();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->shopId, shop.id);
    EXPECT_EQ(pin->shopName, std::optional<std::string>(""));
    EXPECT_TRUE(pin->shopIcon);
    EXPECT_TRUE(pin->isListening());
    EXPECT_TRUE(tracked("Button-AddToDesktop"));

    // A second pin drops the first service.
    pin.reset();
    page->add2DesktopClick();
    env.runUntilIdle();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(page->pinService());
}

TEST_F(ShopPanelTest, TheActionPagesCategoriesUnfoldOneAtATimeAndOpenTheirItemLists) {
    const auto& shop = biggestShop();
    openShopClean(shop);
    showPanel();
    auto view = page->actionController()->bgView();
    auto table = view->categoryTable();
    const auto& rows = page->categoryCellDataList();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(rows.size()));

    auto cell = [&](int row) {
        return std::dynamic_pointer_cast<ShopItemCategoryCell>(
            view->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(row, 0)));
    };
    auto first = cell(0);
    ASSERT_TRUE(first);
    view->shopItemCategoryCellDidClickExpand(*first);
    EXPECT_TRUE(rows[0]->expanded);
    auto second = cell(1);
    view->shopItemCategoryCellDidClickExpand(*second);
    EXPECT_FALSE(rows[0]->expanded);
    EXPECT_TRUE(rows[1]->expanded);
    EXPECT_TRUE(tracked("Button-ExpandShopCategory"));

    view->shopItemCategoryCellDidClickShop("50010", "连衣裙");
    auto list = top<ShopItemListController>(page->actionNavigation());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->shopId, std::to_string(shop.id));
    EXPECT_EQ(list->categoryId, "50010");
    EXPECT_EQ(list->title(), "连衣裙");
    EXPECT_EQ(window->subviews().back(), page->actionNavigation()->view());
}

}  // namespace
