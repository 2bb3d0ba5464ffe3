// The liked-items screens against the sandbox: the web site's favourites five a page with the
// cached list standing until a refresh, a failed page asked again, and a pick for WeChat; the
// app's likes from the device while logged out, uploaded once after a login and kept on an
// unreadable reply, paged by the last like's time, and deleted on the server's word.
#include "UI/MyCenter/ZDCollectItemViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/EngineRecorder.h"
#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemOnWebSiteViewController.h"
#include "UI/MyCenter/ZDCollectItemViews.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

struct WeixinRecordingShell : ZDShellServices {
    void sendWebPageToWeiXin(const std::string& title, const std::string& desc, const ui::Image*,
                             const std::string& url) override {
        sent.push_back({title, desc, url});
    }
    std::vector<std::vector<std::string>> sent;
};

class LikedItemsScreenTest : public testing::Test {
protected:
    LikedItemsScreenTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ZDShellServices::install(shell);
    }
    ~LikedItemsScreenTest() override { ZDShellServices::install(nullptr); }

    void collect(int64_t id) {
        auto add = KVAddCollectRequestEx::create();
        add->itemType = 1;
        add->itemId = std::to_string(id);
        EXPECT_TRUE(test::sendAndWait(env, *add, caller));
    }
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        screen->view();
        env.runUntilIdle();
        return screen;
    }
    size_t gatewayCalls(const char* api) { return sandbox.road().calls(api).size(); }
    size_t appCalls(const char* api) { return sandbox.appRoad().calls(api).size(); }
    std::shared_ptr<ZDLikeItemModel> like(const sandbox::CatalogueItem& item, const std::string& pid) {
        auto model = KVModel::modelWithJSON<ZDLikeItemModel>(
            base::Json{{"iId", item.id}, {"itemName", item.title}, {"price", 1}, {"pid", pid}});
        return model;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<test::RequestCaller> caller = std::make_shared<test::RequestCaller>();
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    std::shared_ptr<WeixinRecordingShell> shell = std::make_shared<WeixinRecordingShell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(LikedItemsScreenTest, WebFavouritesPageByFiveAndTheCachedListStandsUntilARefresh) {
    sandbox.logIn("shopper");
    for (size_t k = 0; k < 6; ++k) collect(catalogue.items[k].id);
    auto screen = push(ZDCollectItemOnWebSiteViewController::create());
    ASSERT_TRUE(env.runUntil([&] { return !screen->isRequestList(); }));
    ASSERT_EQ(screen->itemList().size(), 5u);
    EXPECT_TRUE(screen->isHasMore()) << "a full page offers more";
    // The newest first, as the service gives them; the price unscaled, the popularity as given.
    const auto& newest = *screen->itemList().front();
    EXPECT_EQ(KVCollectItemData::text(newest.itemNumId), std::to_string(catalogue.items[5].id));
    auto row = ZDCollectWebsiteItemView::create({0, 0, 320, 100});
    row->setCollectItemData(screen->itemList().front());
    // The price its page shows the logged-in shopper, who lives in the first city.
    EXPECT_EQ(row->priceText(),
              "¥" + sandbox::yuanText(catalogue.items[5].listedPriceCents(sandbox::kCatalogueFirstCity, true)));
    EXPECT_EQ(row->pictureUrl(), "https://img.darev.example/img/uploaded/i3" +
                                     catalogue.items[5].picture.substr(4) + "_120x120.jpg");

    // A failed further page keeps the rows and is asked again the next time.
    sandbox.road().script(KVGetCollectRequestEx::kApiName,
                          {.body = R"({"api":"x","v":"1.0","ret":["FAIL_SYS_SERVICE_FAULT::服务暂不可用"]})"});
    EXPECT_TRUE(screen->loadMoreDataForTableView(*screen->tableView()));
    ASSERT_TRUE(env.runUntil([&] { return !screen->isRequestList(); }));
    EXPECT_EQ(screen->itemList().size(), 5u);
    EXPECT_EQ(screen->curPage(), 1);
    EXPECT_TRUE(screen->loadMoreDataForTableView(*screen->tableView()));
    EXPECT_EQ(sandbox.road().calls(KVGetCollectRequestEx::kApiName).back().params["data"]["page"], "2");
    ASSERT_TRUE(env.runUntil([&] { return !screen->isRequestList(); }));
    EXPECT_EQ(screen->itemList().size(), 6u);
    EXPECT_EQ(screen->curPage(), 2);
    EXPECT_FALSE(screen->isHasMore());

    // Opened again with the cached list and no refresh asked: no request.
    const size_t asked = gatewayCalls(KVGetCollectRequestEx::kApiName);
    navigation->popToRootViewControllerAnimated(false);
    auto again = push(ZDCollectItemOnWebSiteViewController::create());
    env.runUntilIdle();
    EXPECT_EQ(gatewayCalls(KVGetCollectRequestEx::kApiName), asked);
    EXPECT_EQ(again->itemList().size(), 6u);
    EXPECT_FALSE(again->isHasMore());
    // A pull-to-refresh replaces the list with page 1.
    EXPECT_TRUE(again->trigRefresh(*again->tableView()));
    ASSERT_TRUE(env.runUntil([&] { return !again->isRequestList(); }));
    EXPECT_EQ(again->itemList().size(), 5u);
    EXPECT_EQ(again->curPage(), 1);
}

TEST_F(LikedItemsScreenTest, WebFavouritePickedForWeixinGoesThereOrOffersTheInstall) {
    sandbox.logIn("shopper");
    collect(catalogue.items[0].id);
    auto screen = ZDCollectItemOnWebSiteViewController::create();
    screen->entryType = 1;
    push(screen);
    ASSERT_TRUE(env.runUntil([&] { return screen->itemList().size() == 1; }));
    base::Application::shared()->setInstalledSchemes({});
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    env.runUntilIdle();
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), base::Bundle::localizedString("Weixin_Uninstalled"));
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(shell->sent.empty());

    base::Application::shared()->setInstalledSchemes({"weixin"});
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_EQ(shell->sent.size(), 1u);
    EXPECT_EQ(shell->sent[0][1], catalogue.items[0].title);
    EXPECT_EQ(shell->sent[0][2], "https://m.darev.example/app/share.jsp?shareID=" + std::to_string(catalogue.items[0].id));
    env.fastForwardBy(0.3);
    EXPECT_EQ(navigation->topViewController(), root) << "the screen closes after the pick";
    base::Application::shared()->setInstalledSchemes({});
}

TEST_F(LikedItemsScreenTest, DeviceLikesShowLoggedOutAndGoUpOnceAfterTheLogin) {
    auto local = ZDLocalLikeManager::sharedManager();
    ASSERT_FALSE(local->add2Like(*like(catalogue.items[1], "mm_1"), ""));
    ASSERT_FALSE(local->add2Like(*like(catalogue.items[2], ""), ""));
    ASSERT_FALSE(local->add2Like(*like(catalogue.items[3], ""), ""));
    auto screen = push(ZDCollectItemViewController::create());
    ASSERT_EQ(screen->mLikeList().size(), 3u);
    // Logged out, a delete leaves the device at once and asks nobody.
    screen->deleteRow(0);
    EXPECT_EQ(screen->mLikeList().size(), 2u);
    EXPECT_EQ(local->getLikeListUser("")->size(), 2u);
    EXPECT_EQ(appCalls("like.del"), 0u);
    navigation->popToRootViewControllerAnimated(false);

    // After a login an unreadable reply keeps the device's likes for the next time.
    sandbox.logIn("likefan");
    sandbox.appRoad().script("like.synchronize", {.body = "not json"});
    auto first = push(ZDCollectItemViewController::create());
    ASSERT_TRUE(env.runUntil([&] { return !first->isRequestList(); }));
    EXPECT_EQ(appCalls("like.synchronize"), 1u);
    ASSERT_TRUE(local->getLikeListUser(""));
    EXPECT_EQ(local->getLikeListUser("")->size(), 2u);
    navigation->popToRootViewControllerAnimated(false);

    // Then one upload of ids and affiliate ids, the device emptied, and page 1 asked.
    auto second = push(ZDCollectItemViewController::create());
    ASSERT_TRUE(env.runUntil([&] { return appCalls("like.list") == 1 && !second->isRequestList(); }));
    EXPECT_EQ(appCalls("like.synchronize"), 2u);
    EXPECT_EQ(sandbox.appRoad().calls("like.synchronize").back().data["iIds"],
              (base::Json{{std::to_string(catalogue.items[2].id), ""}, {std::to_string(catalogue.items[1].id), "mm_1"}}));
    EXPECT_FALSE(local->getLikeListUser(""));
    EXPECT_EQ(sandbox.appRoad().calls("like.list").back().data, (base::Json{{"pageSize", 5}, {"direct", 1}}));
    ASSERT_EQ(second->mLikeList().size(), 2u);
    EXPECT_TRUE(second->mLikeList()[0]->vaziriPid == "mm_1" || second->mLikeList()[1]->vaziriPid == "mm_1");

    // Logged in, a delete waits for the server, then the row goes.
    const int64_t removed = second->mLikeList()[0]->iId;
    second->deleteRow(0);
    EXPECT_EQ(second->mLikeList().size(), 2u);
    ASSERT_TRUE(env.runUntil([&] { return second->mLikeList().size() == 1; }));
    EXPECT_NE(second->mLikeList()[0]->iId, removed);
    EXPECT_TRUE(MyDarevCacheMgr::sharedInstance()->refreshCollectItem);
}

TEST_F(LikedItemsScreenTest, LikesPageByTheLastLikesTimeAndTheCachedFlagKeepsPagingOff) {
    sandbox.logIn("likefan");
    auto engine = ZDLogicEngine_Like::sharedEngine();
    auto recorder = std::make_shared<test::EngineRecorder>();
    for (size_t k = 0; k < 7; ++k) engine->addLikeIid(catalogue.items[k].id, std::nullopt, recorder);
    ASSERT_TRUE(env.runUntil([&] { return recorder->log.size() == 7; }));
    auto screen = push(ZDCollectItemViewController::create());
    ASSERT_TRUE(env.runUntil([&] { return !screen->isRequestList() && screen->mLikeList().size() == 5; }));
    EXPECT_TRUE(screen->isHasMore());
    const int64_t last = screen->mLikeList().back()->likeTimestamp;
    screen->loadMoreScrollViewDidTriggerLoadMore(*LoadMoreView::create({0, 0, 320, 50}));
    ASSERT_TRUE(env.runUntil([&] { return !screen->isRequestList(); }));
    EXPECT_EQ(sandbox.appRoad().calls("like.list").back().data["timestamp"], last);
    EXPECT_EQ(screen->mLikeList().size(), 7u);
    EXPECT_FALSE(screen->isHasMore());
    EXPECT_FALSE(MyDarevCacheMgr::sharedInstance()->hasMoreCollectItem);
    // The next visit shows the kept list without asking again, paging still off.
    navigation->popToRootViewControllerAnimated(false);
    const size_t asked = sandbox.appRoad().calls("like.list").size();
    auto again = push(ZDCollectItemViewController::create());
    env.runUntilIdle();
    EXPECT_EQ(sandbox.appRoad().calls("like.list").size(), asked);
    EXPECT_EQ(again->mLikeList().size(), 7u);
    EXPECT_FALSE(again->isHasMore());
}

}  // namespace
