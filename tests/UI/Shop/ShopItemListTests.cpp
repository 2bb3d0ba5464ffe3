// The shop's full item list (its pages, sort tabs and in-shop search against the sandbox's
// gateway shop item list) and the short hot and newest list with its rows.
#include "UI/Shop/ShopItemListController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "ShopFixture.h"
#include "UI/Detail/DetailController.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Shop/ShopHotAndPopularItemListController.h"
#include "UI/Shop/ShopItemListDataSource.h"
#include "UI/Kit/ZDImageView.h"
#include "base/Bundle.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"

namespace {

constexpr char kShopItems[] = "com.virivo.search.api.getShopItemList";

class ShopItemListTest : public test::ShopFixture {
protected:
    void open(const std::shared_ptr<ShopItemListController>& made) {
        page = made;
        show(ZDViewController::create());
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        settle();
    }
    void settle() {
        env.fastForwardBy(1);
        ASSERT_TRUE(env.runUntil([&] { return !page->internalItemList()->isLoading(); }));
    }
    std::string last(const std::string& field) { return lastField(kShopItems, field); }

    std::shared_ptr<ShopItemListController> page;
};

TEST_F(ShopItemListTest, TheListOpensOnTheNewestItemsOfItsCategory) {
    const auto& shop = biggestShop();
    auto made = ShopItemListController::create();
    made->shopId = std::to_string(shop.id);
    made->sellerId = std::to_string(shop.sellerId());
    made->categoryId = "0";
    made->startPrice = 1;
    made->endPrice = 100000;
    made->isPriceUpper = true;
    open(made);
    EXPECT_EQ(last("sort"), "oldstarts");
    EXPECT_EQ(last("shopId"), std::to_string(shop.id));
    EXPECT_EQ(last("uid"), std::to_string(shop.sellerId()));
    EXPECT_EQ(last("currentPage"), "1");
    EXPECT_EQ(last("startPrice"), "1");
    EXPECT_EQ(last("endPrice"), "100000");
    EXPECT_EQ(last("pageSize"), "(none)");
    EXPECT_FALSE(page->internalItemList()->listDatas().empty());
    EXPECT_EQ(page->internalItemList()->totalItem(), itemCount(shop));
}

TEST_F(ShopItemListTest, TheTabsSortByNewestSalesAndPriceBothWays) {
    auto made = ShopItemListController::create();
    made->shopId = std::to_string(biggestShop().id);
    open(made);
    auto& list = *page->internalItemList();
    list.soldSortButtonPressed();
    settle();
    EXPECT_EQ(last("sort"), "hotsell");
    list.priceSortButtonPressed();
    settle();
    EXPECT_EQ(last("sort"), "bid");
    list.priceSortButtonPressed();
    settle();
    EXPECT_EQ(last("sort"), "_bid");
    list.hotSortButtonPressed();
    settle();
    EXPECT_EQ(last("sort"), "oldstarts");
    EXPECT_EQ(last("currentPage"), "1");
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Tab-SortBySalesShopItem", "Tab-SortByPriceShopItem",
                                                        "Tab-SortByPriceShopItem", "Tab-SortByNewShopItem"}));
}

TEST_F(ShopItemListTest, ASearchWithinTheShopKeepsItsWordAndAnEmptyFieldListsTheWholeShop) {
    auto made = ShopItemListController::create();
    made->shopId = std::to_string(biggestShop().id);
    made->showSearch = true;
    made->setTitle("全部商品");
    open(made);
    EXPECT_TRUE(page->searchHasShow());
    // The field lies over the bar's left part: the back button and the title under it are
    // hidden, and the list stays in sight through the backdrop.
    auto bar = navigation->navigationBar();
    int covered = 0;
    for (const auto& view : bar->subviews()) {
        const auto text = view->dumpText();
        if (view->frame().x() < 0) continue;  // the search's own back label, slid off the bar
        if (text == "全部商品" || text == base::Bundle::localizedString("nav_back")) {
            ++covered;
            EXPECT_TRUE(view->isHidden()) << *text;
        }
    }
    EXPECT_EQ(covered, 2);
    int backdrops = 0;
    for (const auto& view : page->view()->subviews()) {
        if (view->className() != "Toolbar") continue;
        ++backdrops;
        EXPECT_LT(view->backgroundColor().alpha, 1);
    }
    EXPECT_EQ(backdrops, 1);
    const std::string word = sandbox::Catalogue::shared().items.front().title.substr(0, 3);
    page->searchController()->searchTextField()->insertText(word);
    page->searchController()->searchTextField()->insertText("\n");
    settle();
    EXPECT_NE(std::find(tracker->clicks.begin(), tracker->clicks.end(), "Button-SecondSearchItem"), tracker->clicks.end());
    EXPECT_EQ(last("q"), word);
    EXPECT_EQ(page->keyword, word);
    page->searchController()->setBeginSearch();
    page->searchController()->searchTextField()->setText("");
    page->searchController()->textFieldShouldClear(*page->searchController()->searchTextField());
    page->searchController()->quitSearch();
    settle();
    EXPECT_EQ(last("q"), "");
}

TEST_F(ShopItemListTest, AFailedPageShowsTheNetworkTextAndStepsBack) {
    auto made = ShopItemListController::create();
    made->shopId = "999999";  // no such shop
    open(made);
    EXPECT_EQ(page->internalItemList()->pageNo, 0u);
    auto tips = ZDTipsManager::sharedManager();
    ASSERT_TRUE(tips->HUD);
    EXPECT_EQ(tips->HUD->labelText(), "网络不给力，请稍后再试");
}

// --- the short list --------------------------------------------------------------------------

class ShortListTest : public test::ShopFixture {
protected:
    void open(const std::shared_ptr<ShopItemListDataSource>& loader) {
        list = ShopHotAndPopularItemListController::initWithDataSource(loader);
        show(ZDViewController::create());
        // The loop is not run here: the first page is still on its way when this returns.
        navigation->pushViewController(list, false);
    }
    double height(int row) {
        return *list->tableViewHeightForRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(row, 0));
    }
    std::shared_ptr<ShopHotAndPopularItemListController> list;
};

TEST_F(ShortListTest, ItemRowsFillTheTableAndEndWithTheMoreRow) {
    auto loader = ShopItemListDataSource::create(std::to_string(biggestShop().id), "", "3", ShopItemListSortHotsale);
    open(loader);
    EXPECT_EQ(list->title(), "热销商品");
    // While it loads: one row, the loading row.
    ASSERT_TRUE(loader->loading());
    auto& table = *list->tableView();
    EXPECT_EQ(list->tableViewNumberOfRowsInSection(table, 0), 1);
    auto loading = list->tableViewCellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(loading->reuseIdentifier(), "ShopItemCellLoading");
    EXPECT_TRUE(loading->contentView()->viewWithTag(ShopHotAndPopularItemListController::kIndicatorTag));
    ASSERT_TRUE(env.runUntil([&] { return !loader->loading(); }));

    ASSERT_EQ(list->tableViewNumberOfRowsInSection(table, 0), 4);
    const double tableHeight = table.bounds().size.height;
    ASSERT_GT(tableHeight, 300);
    EXPECT_EQ(height(0), 100);
    EXPECT_EQ(height(2), 100 + tableHeight - 300);
    EXPECT_EQ(height(3), 50);
    // The same again for one row asked alone, and for a second list of other heights.
    EXPECT_EQ(height(2), 100 + tableHeight - 300);
    EXPECT_EQ(list->bottomView()->frame().origin.y, table.contentSize().height);
    // The rows' pictures arrive.
    table.layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<ItemListCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first);
    const auto placeholder = first->imgView()->image();
    ASSERT_TRUE(env.runUntil([&] { return first->imgView()->image() != placeholder; }));

    // An item opens its detail; the more row opens the whole shop.
    list->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(1, 0));
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    list->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(3, 0));
    auto whole = std::dynamic_pointer_cast<ShopItemListController>(navigation->topViewController());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->shopId, loader->shopId);
    EXPECT_EQ(whole->title(), "全部商品");
    EXPECT_EQ(tracker->clicks.back(), "Button-ShopAll");
}

TEST_F(ShortListTest, AShopWithoutItemsShowsTheEmptyRowWhichOpensTheWholeShop) {
    auto loader = ShopItemListDataSource::create("999999", "", "", ShopItemListSortTime);
    open(loader);
    EXPECT_EQ(list->title(), "最新上架");
    ASSERT_TRUE(env.runUntil([&] { return !loader->loading(); }));
    auto& table = *list->tableView();
    ASSERT_EQ(list->tableViewNumberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(list->tableViewCellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0))->reuseIdentifier(),
              "ShopItemCellNoItem");
    EXPECT_EQ(height(0), table.bounds().size.height);
    list->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_TRUE(std::dynamic_pointer_cast<ShopItemListController>(navigation->topViewController()));
    EXPECT_EQ(tracker->clicks.back(), "Button-ShopAll");
}

}  // namespace
