// The shop action page: what it shows of the shop's states, what its buttons tell the shop
// page, the favourite check against the sandbox's gateway, and how screens pushed over it
// take the whole window.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVCollectStatusRequestEx.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "ShopSideFixture.h"
#include "UI/Shop/ShopActionController.h"
#include "UI/Shop/ShopActionView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/StatusBar.h"

namespace {

class RecordingShopPage : public ShopActionDelegate {
public:
    void followShopClick(bool followed) override { calls.push_back(followed ? "follow:yes" : "follow:no"); }
    void collectShopClick(bool collected) override { calls.push_back(collected ? "collect:yes" : "collect:no"); }
    void searchInShopClick(const std::shared_ptr<ui::NavigationController>& n) override { record("search", n); }
    void shopDetailClick(const std::shared_ptr<ui::NavigationController>& n) override { record("detail", n); }
    void chatClick(const std::shared_ptr<ui::NavigationController>& n) override { record("chat", n); }
    void add2DesktopClick() override { calls.push_back("pin"); }
    void homeClick() override { calls.push_back("home"); }
    void paperClick() override { calls.push_back("paper"); }
    void categoryClick(const std::string& id, const std::string&) override { calls.push_back("category:" + id); }

    void record(const std::string& what, const std::shared_ptr<ui::NavigationController>& navigation) {
        calls.push_back(what);
        navigations.push_back(navigation);
    }
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<ui::NavigationController>> navigations;
};

class ShopActionTest : public test::ShopSideFixture {
protected:
    std::shared_ptr<ShopActionController> makePage(int followStatus, int followers = 0, int feed = 0) {
        const auto& shop = this->shop(2);
        auto page = ShopActionController::create();
        page->shopInfoResult = std::make_shared<ZOZEQueryShopInfoResultEX>(base::Json{
            {"id", std::to_string(shop.id)}, {"title", shop.title}, {"nick", shop.nick}, {"prov", "浙江"}, {"city", "杭州"}});
        page->shopId = std::to_string(shop.id);
        page->shopDelegate = shopPage;
        page->followStatus = followStatus;
        page->followerCount = followers;
        page->feedCount = feed;
        return page;
    }
    void tap(const std::shared_ptr<ui::Button>& button) { button->sendActionsForControlEvents(ui::ControlEventTouchUpInside); }

    std::shared_ptr<RecordingShopPage> shopPage = std::make_shared<RecordingShopPage>();
};

TEST_F(ShopActionTest, FollowFollowsTheStatusTheShopPageGives) {
    auto blocked = makePage(0);
    show(blocked);
    auto view = blocked->bgView();
    ASSERT_TRUE(view);
    // Below the status bar, which the page lies under from system 7.
    const ui::Size size = blocked->view()->bounds().size;
    EXPECT_EQ(view->frame(), (ui::Rect{20, ui::kStatusBarHeight, size.width - 20, size.height - ui::kStatusBarHeight}));
    EXPECT_DOUBLE_EQ(view->followButton()->alpha(), 0.1);
    tap(view->followButton());
    EXPECT_TRUE(shopPage->calls.empty());  // a shop that cannot be followed sends nothing
    EXPECT_EQ(view->nameLabel()->text(), shop(2).title);
    EXPECT_EQ(view->ownerLabel()->text(), "掌    柜：" + shop(2).nick);
    EXPECT_EQ(view->locationLabel()->text(), "所在地：浙江 杭州");

    auto page = makePage(1);
    show(page);
    EXPECT_DOUBLE_EQ(page->bgView()->followButton()->alpha(), 1);
    tap(page->bgView()->followButton());
    page->setShopFollowSatus(true);  // the shop page's follow went through
    tap(page->bgView()->followButton());
    EXPECT_EQ(shopPage->calls, (std::vector<std::string>{"follow:no", "follow:yes"}));
    auto followed = makePage(2);
    show(followed);
    tap(followed->bgView()->followButton());
    EXPECT_EQ(shopPage->calls.back(), "follow:yes");
}

TEST_F(ShopActionTest, CountsAndThePictorialRow) {
    EXPECT_EQ(ShopActionView::followerText(-5), "关注者：0");
    EXPECT_EQ(ShopActionView::followerText(9999), "关注者：9999");
    EXPECT_EQ(ShopActionView::followerText(12345), "关注者：1.2万");
    EXPECT_EQ(ShopActionView::followerText(10000), "关注者：1.0万");

    auto page = makePage(1, 12345, -1);
    show(page);
    auto view = page->bgView();
    EXPECT_EQ(view->followerLabel()->text(), "关注者：1.2万");
    ASSERT_TRUE(view->paperStatusLabel());
    EXPECT_TRUE(view->paperStatusLabel()->isHidden());  // there, without a number
    tap(view->paperButton());
    EXPECT_EQ(shopPage->calls, std::vector<std::string>{"paper"});

    view->setFeedCount(0);
    EXPECT_EQ(view->paperStatusLabel()->text(), "未开通");
    EXPECT_FALSE(view->paperStatusLabel()->isHidden());
    EXPECT_EQ(view->paperStatusLabel()->frame().origin, (ui::Point{217, 15}));
    EXPECT_FALSE(view->paperButton()->userInteractionEnabled);
    EXPECT_EQ(view->paperLabel()->textColor(), ui::Color::hex(0x888888));
    tap(view->paperButton());
    EXPECT_EQ(shopPage->calls.size(), 1u);

    view->setFeedCount(7);  // opened later: the count shows and taps go through again
    EXPECT_EQ(view->paperStatusLabel()->text(), "7");
    EXPECT_EQ(view->paperStatusLabel()->frame().origin, (ui::Point{232, 15}));
    EXPECT_TRUE(view->paperButton()->userInteractionEnabled);
    tap(view->paperButton());
    EXPECT_EQ(shopPage->calls.size(), 2u);
}

TEST_F(ShopActionTest, EveryButtonGoesToTheShopPageWithThePagesNavigation) {
    auto page = makePage(1);
    show(page);
    auto view = page->bgView();
    for (const auto& button : {view->searchButton(), view->shopDetailButton(), view->contactButton(), view->collectButton(),
                               view->pinButton(), view->homeButton()})
        tap(button);
    EXPECT_EQ(shopPage->calls,
              (std::vector<std::string>{"search", "detail", "chat", "collect:no", "pin", "home"}));
    ASSERT_EQ(shopPage->navigations.size(), 3u);
    for (const auto& container : shopPage->navigations) EXPECT_EQ(container, navigation);
    page->setShopCollectStatus(true);
    EXPECT_EQ(view->collectLabel()->text(), "已收藏");
    tap(view->collectButton());
    EXPECT_EQ(shopPage->calls.back(), "collect:yes");
}

TEST_F(ShopActionTest, ASignedInShopperSeesWhetherTheShopIsAFavourite) {
    const std::string shopId = std::to_string(shop(2).id);
    // Logged out: no check.
    show(makePage(1));
    env.runUntilIdle();
    EXPECT_TRUE(calls(KVCollectStatusRequestEx::kApiName).empty());

    sandbox.logIn("shopper");
    auto checked = makePage(1);
    show(checked);
    ASSERT_TRUE(env.runUntil([&] { return !calls(KVCollectStatusRequestEx::kApiName).empty(); }));
    env.runUntilIdle();
    auto sent = calls(KVCollectStatusRequestEx::kApiName).back();
    ASSERT_TRUE(sent.field("type") && sent.field("itemId"));
    EXPECT_EQ(*sent.field("type"), "0");
    EXPECT_EQ(*sent.field("itemId"), shopId);
    EXPECT_FALSE(checked->shopCollected);
    EXPECT_EQ(checked->bgView()->collectLabel()->text(), "收藏店铺");

    // Collected (kept by the sandbox for this shopper), the next page shows it.
    auto add = KVAddCollectRequestEx::create();
    add->itemId = shopId;
    bool added = false;
    class Done : public VADODServerDelegate {
    public:
        explicit Done(bool& flag) : flag_(flag) {}
        void requestSuccess(VADODServer&) override { flag_ = true; }
        bool& flag_;
    };
    auto done = std::make_shared<Done>(added);
    add->setDelegate(done);
    add->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return added; }));
    auto collected = makePage(1);
    show(collected);
    ASSERT_TRUE(env.runUntil([&] { return collected->shopCollected; }));
    EXPECT_EQ(collected->bgView()->collectLabel()->text(), "已收藏");
    tap(collected->bgView()->collectButton());
    EXPECT_EQ(shopPage->calls.back(), "collect:yes");
}

TEST_F(ShopActionTest, AScreenPushedOverThePageTakesTheWholeWindowUntilItIsPopped) {
    // The shop page's view on top, the action page's container beneath it.
    auto page = makePage(1);
    auto container = ZDNavigationController::withRootViewController(page);
    container->setNavigationBarHidden(true, false);
    auto shopView = ui::View::create(window->bounds());
    window->addSubview(container->view());
    window->addSubview(shopView);
    container->beginAppearanceTransition(true, false);
    container->endAppearanceTransition();
    env.runUntilIdle();

    auto pushed = ZDViewController::create();
    container->pushViewController(pushed, false);
    env.runUntilIdle();
    EXPECT_FALSE(container->isNavigationBarHidden());
    EXPECT_TRUE(shopView->isHidden());
    EXPECT_EQ(window->subviews().back(), container->view());

    container->popViewControllerAnimated(false);
    env.runUntilIdle();
    EXPECT_TRUE(container->isNavigationBarHidden());
    EXPECT_FALSE(shopView->isHidden());
    EXPECT_EQ(window->subviews().front(), container->view());
}

}  // namespace
