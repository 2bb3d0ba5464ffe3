// The shop home against the sandbox: the page engine asked for "shopWindow" and the native
// rows built when the marketplace says to use them, the rows' split of the hot-sale page,
// their heights and taps, the like count, and the bottom bar hiding while the home scrolls.
#include "UI/Shop/ShopHomeView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "ShopFixture.h"
#include "UI/Detail/DetailController.h"
#include "UI/Shop/ShopHotAndPopularItemListController.h"
#include "UI/Shop/ShopItemListController.h"
#include "UI/Shop/ShopToolBar.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

class ShopHomeViewTest : public test::ShopFixture {
protected:
    void make(const sandbox::CatalogueShop& shop) {
        screen = ZDViewController::create();
        show(screen);
        base::Json info = {{"id", std::to_string(shop.id)}, {"title", shop.title}};
        home = ShopHomeView::create(screen->view()->bounds(), std::make_shared<ZOZEQueryShopInfoResultEX>(info));
        ASSERT_TRUE(home);
        home->extViewController = screen;
        bar = ShopToolBar::create({0, screen->view()->bounds().size.height - 50, 320, 50});
        home->shopToolBar = bar;
        screen->view()->addSubview(home);
        screen->view()->addSubview(bar);
        ASSERT_TRUE(env.runUntil([&] { return home->contentRows().size() == 3 && home->likeNum != 0; }));
    }
    std::shared_ptr<ShopHomeViewTableCell> row(int index) {
        return std::dynamic_pointer_cast<ShopHomeViewTableCell>(
            home->tableViewCellForRowAtIndexPath(*home->tableView(), ui::IndexPath::indexPathForRow(index, 0)));
    }

    std::shared_ptr<ZDViewController> screen;
    std::shared_ptr<ShopHomeView> home;
    std::shared_ptr<ShopToolBar> bar;
};

TEST_F(ShopHomeViewTest, TheMarketplacesBuiltInAnswerGivesTheNativeRows) {
    EXPECT_EQ(ShopHomeView::create({0, 0, 320, 480}, nullptr), nullptr);
    const auto& shop = biggestShop();
    const size_t total = itemCount(shop);
    ASSERT_GT(total, 12u);
    make(shop);
    EXPECT_EQ(lastField("ui.getPage", "id"), "shopWindow");
    EXPECT_EQ(lastField("ui.getPage", "params"), base::Json({{"shopId", std::to_string(shop.id)}}).dump());
    ASSERT_TRUE(home->tableView());
    EXPECT_EQ(home->totolItem, static_cast<int32_t>(total));

    const auto& rows = home->contentRows();
    EXPECT_EQ(rows[0]->sort, ShopItemListSortTime);
    EXPECT_EQ(rows[1]->sort, ShopItemListSortHotsale);
    EXPECT_EQ(rows[2]->sort, ShopItemListSortMoods);
    // The hot-sale page of twelve: six tiles in the hot row, items 7 to 12 in the all-items row.
    ASSERT_EQ(rows[1]->itemList().size(), 12u);
    ASSERT_EQ(rows[2]->itemList().size(), 6u);
    EXPECT_EQ(rows[2]->itemList().front()->item_id, rows[1]->itemList()[6]->item_id);
    EXPECT_EQ(rows[2]->totalResults, 6u);
    EXPECT_EQ(*home->tableViewHeightForRowAtIndexPath(*home->tableView(), ui::IndexPath::indexPathForRow(0, 0)), 736);
    EXPECT_EQ(*home->tableViewHeightForRowAtIndexPath(*home->tableView(), ui::IndexPath::indexPathForRow(2, 0)), 736);

    auto hot = row(1);
    EXPECT_EQ(hot->parentCat()->currentTitle(), "热门商品");
    for (size_t at = 0; at < 6; ++at) EXPECT_FALSE(hot->tile(at)->isHidden());
    EXPECT_EQ(row(0)->parentCat()->currentTitle(), "最新商品");
    EXPECT_EQ(row(2)->parentCat()->currentTitle(), "全部商品");
}

// Each tile loads its item's picture at the size it shows (140 points at scale 2).
TEST_F(ShopHomeViewTest, TilesShowTheItemsPictures) {
    make(biggestShop());
    auto hot = row(1);
    ASSERT_TRUE(env.runUntil([&] { return hot->tile(0)->background()->image() && hot->tile(5)->background()->image(); }));
    EXPECT_NE(hot->tile(0)->pictureURL().find("_300x300"), std::string::npos);
}

TEST_F(ShopHomeViewTest, RowHeightsFollowTheTotal) {
    auto loader = ShopItemListDataSource::create("1", "", "", ShopItemListSortTime);
    const std::vector<std::pair<uint64_t, double>> cases = {{0, 52}, {3, 508}, {5, 736}, {6, 736}, {40, 736}};
    for (const auto& [total, height] : cases) {
        loader->totalResults = total;
        EXPECT_EQ(ShopHomeViewTableCell::cellHeightWithCellData(*loader), height) << total;
    }
}

TEST_F(ShopHomeViewTest, TheRowsOpenTheirListsAndTheTilesTheirItems) {
    make(biggestShop());
    row(0)->headerTapped();
    auto newest = std::dynamic_pointer_cast<ShopHotAndPopularItemListController>(navigation->topViewController());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->dataSource(), home->contentRows()[0]);
    navigation->popViewControllerAnimated(false);
    row(2)->expandButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto all = std::dynamic_pointer_cast<ShopItemListController>(navigation->topViewController());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->shopId, home->shopId());
    navigation->popViewControllerAnimated(false);
    row(1)->tile(4)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Cell-ParentShopCategory", "Button-ShopNew",
                                                        "Cell-ParentShopCategory", "Button-ShopAll",
                                                        "Cell-ChildShopCategory"}));
}

TEST_F(ShopHomeViewTest, ATileSplitsTheNameAndShowsTheSoldCount) {
    auto tile = ShopHomeViewTableSub::create({0, 0, 150, 228});
    ItemListData item;
    item.name = "一个很长很长的名字放不进一行里面所以要分成好几行来显示才可以";
    item.price = "12.00";
    tile->updataData(item);
    EXPECT_FALSE(tile->nameLine1()->text().empty());
    EXPECT_FALSE(tile->nameLine2()->text().empty());
    EXPECT_EQ(tile->priceLabel()->text(), "¥12.00");
    EXPECT_EQ(tile->soldLabel()->text(), "已售0件");
    item.name = "杯";
    item.soldCount = "7";
    tile->updataData(item);
    EXPECT_EQ(tile->nameLine1()->text(), "杯");
    EXPECT_EQ(tile->nameLine2()->text(), "");
    EXPECT_EQ(tile->soldLabel()->text(), "已售7件");
}

TEST_F(ShopHomeViewTest, DraggingHidesTheBarWhichComesBackAfterTheScrollRests) {
    make(biggestShop());
    const double shown = bar->frame().origin.y;
    auto& table = *home->tableView();
    home->scrollViewWillBeginDragging(table);
    EXPECT_EQ(home->toolBarState(), ShopHomeView::kBarMoving);
    env.fastForwardBy(0.3);
    EXPECT_EQ(home->toolBarState(), ShopHomeView::kBarHidden);
    EXPECT_EQ(bar->frame().origin.y, home->bounds().size.height);
    home->scrollViewDidEndDragging(table, true);
    home->scrollViewDidEndDecelerating(table);
    env.fastForwardBy(0.29);
    EXPECT_EQ(home->toolBarState(), ShopHomeView::kBarHidden);
    env.fastForwardBy(0.31);
    EXPECT_EQ(home->toolBarState(), ShopHomeView::kBarShown);
    EXPECT_EQ(bar->frame().origin.y, shown);
}

}  // namespace
