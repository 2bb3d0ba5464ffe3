// The collected shops against the sandbox: five a page newest first with their rows' texts and
// pictures, a failed further page asked again, the cached list standing until a favourite
// changes and then asked again from page 1; the empty row; a delete that sends the shop id and
// removes the very favourite it named; a row that opens its shop by the seller.
#include "UI/MyCenter/ZDCollectShopViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "UI/Kit/LoadMoreView.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {

class CollectedShopsScreenTest : public test::SearchSandboxTest {
protected:
    CollectedShopsScreenTest() {
        // The shop page asks the app server too; no such server answers here.
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:9/nobody");
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "shops-test-secret");
        ZDConfig::setValue("ZP_TTID", "shops-test");
        sandbox.logIn("shopper");
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    void collect(const sandbox::CatalogueShop& shop) {
        auto add = KVAddCollectRequestEx::create();
        add->itemType = 0;
        add->itemId = std::to_string(shop.id);
        EXPECT_TRUE(test::sendAndWait(env, *add, caller));
    }
    std::shared_ptr<ZDCollectShopViewController> open() {
        auto screen = ZDCollectShopViewController::create();
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    bool settle(const std::shared_ptr<ZDCollectShopViewController>& screen) {
        return env.runUntil([&] { return !screen->isRequestList(); });
    }
    std::vector<std::string> recordIds(const ZDCollectShopViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& shop : screen.shopList()) ids.push_back(KVCollectItemData::text(shop->collectInfoId));
        return ids;
    }
    size_t listCalls() { return sandbox.gateway().calls(KVGetCollectRequestEx::kApiName).size(); }
    std::shared_ptr<ZDCollectShopView> row(const ZDCollectShopViewController& screen, int at) {
        return std::dynamic_pointer_cast<ZDCollectShopView>(
            screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(at, 0)));
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(CollectedShopsScreenTest, ShopsComeFiveAPageAndComingBackAsksAgainFromTheFirstPage) {
    for (size_t k = 0; k < 6; ++k) collect(catalogue.shops[k]);
    auto screen = open();
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(sandbox.lastData(KVGetCollectRequestEx::kApiName),
              (base::Json{{"type", "0"}, {"page", "1"}, {"pageSize", "5"}}));
    ASSERT_EQ(screen->shopList().size(), 5u);
    EXPECT_TRUE(screen->isHasMore()) << "a full page offers more";
    const auto& newest = catalogue.shops[5];
    EXPECT_EQ(recordIds(*screen).front(), std::to_string(newest.id) + "0");
    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), newest.title);
    EXPECT_EQ(first->ownerLabel()->text(), "掌柜：" + newest.nick);
    EXPECT_EQ(first->popularityLabel()->text(),
              "收藏人气: " + KVCollectItemData::text(screen->shopList().front()->collectorcount));
    EXPECT_EQ(first->pictureUrl(), "https://img.darev.example/img/uploaded/i3" + newest.logo.substr(4) + "_120x120.jpg");

    // A failed further page keeps the rows and is asked again the next time.
    sandbox.gateway().script(KVGetCollectRequestEx::kApiName,
                             {.body = R"({"api":"x","v":"1.0","ret":["FAIL_SYS_SERVICE_FAULT::服务暂不可用"]})"});
    screen->loadMoreScrollViewDidTriggerLoadMore(*LoadMoreView::create({0, 0, 320, 50}));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->shopList().size(), 5u);
    EXPECT_FALSE(screen->isLoadingMore());
    EXPECT_EQ(screen->curPage(), 1);
    screen->loadMoreScrollViewDidTriggerLoadMore(*LoadMoreView::create({0, 0, 320, 50}));
    EXPECT_EQ(sandbox.lastData(KVGetCollectRequestEx::kApiName)["page"], "2");
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->shopList().size(), 6u);
    EXPECT_EQ(screen->curPage(), 2);
    EXPECT_FALSE(screen->isHasMore()) << "a short page ends the paging";
    EXPECT_FALSE(MyDarevCacheMgr::sharedInstance()->hasMoreCollectShop);

    // Coming back with nothing changed: the cached list, no request.
    navigation->popToRootViewControllerAnimated(false);
    const size_t asked = listCalls();
    auto again = open();
    env.runUntilIdle();
    EXPECT_EQ(listCalls(), asked);
    EXPECT_EQ(again->shopList().size(), 6u);
    // A favourite changed meanwhile (as the shop page marks it): the list is asked again from
    // its first page, so no page shown before is lost.
    MyDarevCacheMgr::sharedInstance()->refreshCollectShop = true;
    again->viewWillAppear(false);
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(sandbox.lastData(KVGetCollectRequestEx::kApiName)["page"], "1");
    EXPECT_EQ(again->shopList().size(), 5u);
    EXPECT_EQ(again->curPage(), 1);
}

TEST_F(CollectedShopsScreenTest, WithoutShopsOnlyTheEmptyRowShowsOnceTheListCame) {
    auto screen = ZDCollectShopViewController::create();
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(screen->isRequestList());
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 0) << "no rows while the list is asked";
    ASSERT_TRUE(settle(screen));
    env.runUntilIdle();
    ASSERT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 1);
    auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), ZDCollectShopViewController::kEmptyIdentifier);
    EXPECT_FALSE(screen->tableViewCanEditRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 0)).value_or(true));
}

TEST_F(CollectedShopsScreenTest, ADeleteSendsTheShopIdAndRemovesTheFavouriteItNamed) {
    const auto& older = catalogue.shops[0];
    const auto& newer = catalogue.shops[1];
    collect(older);
    collect(newer);
    auto screen = open();
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(recordIds(*screen), (std::vector<std::string>{std::to_string(newer.id) + "0", std::to_string(older.id) + "0"}));
    MyDarevCacheMgr::sharedInstance()->refreshCollectShop = false;

    // The record id without its type digit is the shop id the service takes.
    screen->tableViewCommitEditingStyle(*screen->tableView(), ui::TableViewCellEditingStyle::Delete,
                                        ui::IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(screen->shopList().size(), 2u) << "the row waits for the server";
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.gateway().calls(KVManageCollectRequestEx::kApiName).empty(); }));
    EXPECT_EQ(sandbox.lastData(KVManageCollectRequestEx::kApiName),
              (base::Json{{"func", "delShop"}, {"infoId", std::to_string(older.id)}}));
    ASSERT_TRUE(env.runUntil([&] { return screen->shopList().size() == 1; }));
    EXPECT_EQ(recordIds(*screen), std::vector<std::string>{std::to_string(newer.id) + "0"});
    EXPECT_TRUE(MyDarevCacheMgr::sharedInstance()->refreshCollectShop);

    // A reply for a favourite no longer shown changes nothing, whatever row it came from.
    auto stale = KVManageCollectRequestEx::create();
    stale->infoId = std::to_string(older.id);
    screen->removeShopCollectSuccess(*stale);
    EXPECT_EQ(screen->shopList().size(), 1u);
    // The service no longer lists it.
    navigation->popToRootViewControllerAnimated(false);
    auto again = open();
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(recordIds(*again), std::vector<std::string>{std::to_string(newer.id) + "0"});
}

TEST_F(CollectedShopsScreenTest, ARowOpensItsShopBySellerAndTheWayBackLeavesTheShop) {
    const auto& shop = catalogue.shops[2];
    collect(shop);
    auto screen = open();
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(screen->shopList().size(), 1u);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    env.runUntilIdle();
    auto opened = std::dynamic_pointer_cast<ShopController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->sellerId, std::to_string(shop.sellerId()));
    ASSERT_TRUE(screen->navigationItem()->backBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->backBarButtonItem()->title(), base::Bundle::localizedString("shop_leave"));
}

}  // namespace
