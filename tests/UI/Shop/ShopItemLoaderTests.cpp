// The shop item loader against the sandbox's gateway shop item list over HTTP (what a page
// asks, what it holds, failures), and the expandable category rows of the side panel.
#include "UI/Shop/ShopItemListDataSource.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"
#include "ShopFixture.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Shop/ShopItemCategoryCell.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

class LoaderListener : public ShopItemListDSDelegate {
public:
    void shopItemListDSLoadSuccess(ShopItemListDataSource&) override { ++successes; }
    void shopItemListDSLoadFail(ShopItemListDataSource&) override { ++failures; }
    int successes = 0;
    int failures = 0;
};

class ShopItemLoaderTest : public test::ShopFixture {
protected:
    std::shared_ptr<ShopItemListDataSource> load(const std::string& shopId, const std::string& pageSize,
                                                 const std::string& sort, const std::string& catId = "") {
        auto loader = ShopItemListDataSource::create(shopId, catId, pageSize, sort);
        EXPECT_TRUE(loader);
        if (!loader) return nullptr;
        loader->delegate = listener;
        loader->startLoad();
        EXPECT_TRUE(loader->loading());
        EXPECT_TRUE(env.runUntil([&] { return !loader->loading(); }));
        return loader;
    }
    std::shared_ptr<LoaderListener> listener = std::make_shared<LoaderListener>();
};

TEST_F(ShopItemLoaderTest, APageOfTheShopIsHeldWithOnePictureTaskAnItem) {
    EXPECT_EQ(ShopItemListDataSource::create("", "", "12", ShopItemListSortHotsale), nullptr);
    const auto& shop = biggestShop();
    auto loader = load(std::to_string(shop.id), "12", ShopItemListSortHotsale);
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->finished());
    EXPECT_EQ(listener->successes, 1);
    EXPECT_EQ(loader->itemList().size(), std::min<size_t>(12, itemCount(shop)));
    EXPECT_EQ(loader->totalResults, itemCount(shop));
    EXPECT_EQ(loader->varDownloader()->count(), loader->itemList().size());
    EXPECT_EQ(lastField("com.virivo.search.api.getShopItemList", "pageSize"), "12");
    EXPECT_EQ(lastField("com.virivo.search.api.getShopItemList", "catId"), "0");
    EXPECT_EQ(lastField("com.virivo.search.api.getShopItemList", "currentPage"), "0");
    // Best sellers first: the sandbox orders by the sold counts.
    for (size_t at = 1; at < loader->itemList().size(); ++at)
        EXPECT_GE(std::stoll(loader->itemList()[at - 1]->soldCount), std::stoll(loader->itemList()[at]->soldCount));

    // A loader loads one page in its life.
    const size_t asked = callCount("com.virivo.search.api.getShopItemList");
    loader->startLoad();
    EXPECT_FALSE(loader->loading());
    env.runUntilIdle();
    EXPECT_EQ(callCount("com.virivo.search.api.getShopItemList"), asked);
}

TEST_F(ShopItemLoaderTest, EachSortKeywordGoesOutAsTheGatewaysSort) {
    const std::string shopId = std::to_string(biggestShop().id);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"coefp", "coefp"}, {"bid", "bid"}, {"_bid", "_bid"}, {"hotsell", "hotsell"},
        {"oldstarts", "oldstarts"}, {"cheapest", "ordercost"}, {"", "ordercost"}};
    for (const auto& [keyword, sent] : cases) {
        auto loader = load(shopId, "", keyword);
        ASSERT_TRUE(loader);
        EXPECT_EQ(lastField("com.virivo.search.api.getShopItemList", "sort"), sent) << keyword;
    }
    // Without a page size none is sent, and the loader still loads pictures.
    EXPECT_EQ(lastField("com.virivo.search.api.getShopItemList", "pageSize"), "(none)");
}

TEST_F(ShopItemLoaderTest, AFailedPageLeavesTheItemsAndMayBeAskedAgain) {
    auto loader = load("999999", "12", ShopItemListSortTime);  // no such shop
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->finished());
    EXPECT_TRUE(loader->itemList().empty());
    EXPECT_EQ(listener->failures, 1);
    loader->startLoad();
    EXPECT_TRUE(loader->loading());
    ASSERT_TRUE(env.runUntil([&] { return !loader->loading(); }));
    EXPECT_EQ(listener->failures, 2);
}

TEST_F(ShopItemLoaderTest, ItemRowsAreMadeOnlyForHeldItems) {
    auto loader = load(std::to_string(biggestShop().id), "3", ShopItemListSortTime);
    ASSERT_TRUE(loader);
    ASSERT_EQ(loader->itemList().size(), 3u);
    auto table = ui::TableView::create({0, 0, 320, 480});
    auto cell = std::dynamic_pointer_cast<ItemListCell>(
        loader->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(2, 0), "ShopItemCell"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getItemId(), loader->itemList()[2]->item_id);
    EXPECT_TRUE(cell->isLastCell());
    EXPECT_TRUE(loader->varDownloader()->taskArray()[2]->canDownload);
    EXPECT_EQ(loader->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(3, 0), "ShopItemCell"), nullptr);
    EXPECT_EQ(loader->tableViewHeightForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(0, 0)),
              ItemListCell::cellHeight());
}

// --- the category rows -----------------------------------------------------------------------

class CategoryListener : public ShopItemCategoryCellDelegate {
public:
    void shopItemCategoryCellDidClickExpand(ShopItemCategoryCell&) override { ++expands; }
    void shopItemCategoryCellDidClickShop(const std::string& id, const std::string& name) override {
        chosen.emplace_back(id, name);
    }
    int expands = 0;
    std::vector<std::pair<std::string, std::string>> chosen;
};

std::shared_ptr<ShopCategoryListData> category(const std::string& id, const std::string& name, int subs) {
    auto data = std::make_shared<ShopCategoryListData>();
    data->ID = id;
    data->name = name;
    for (int i = 0; i < subs; ++i) data->subCats.push_back(category(id + std::to_string(i), name + std::to_string(i), 0));
    return data;
}

class ShopCategoryRowTest : public test::ShopFixture {};

TEST_F(ShopCategoryRowTest, RowsUnfoldTheirSubCategoriesAndReportTheChoice) {
    auto screen = ZDViewController::create();
    show(screen);
    auto listener = std::make_shared<CategoryListener>();
    auto cell = ShopItemCategoryCell::create("cat");
    cell->delegate = listener;
    cell->extViewController = screen;

    auto plain = std::make_shared<ShopItemCategoryCellData>();
    plain->categoryData = category("", "全部商品", 0);
    EXPECT_EQ(ShopItemCategoryCell::cellHeightWithCellData(*plain), 44);
    cell->configWithCellData(plain);
    EXPECT_TRUE(cell->expandButton()->isHidden());
    cell->parentCat()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(listener->chosen.size(), 1u);
    EXPECT_EQ(listener->chosen.back(), std::make_pair(std::string(), std::string("全部商品")));

    auto cups = std::make_shared<ShopItemCategoryCellData>();
    cups->categoryData = category("50", "杯子", 3);
    cups->expanded = true;
    EXPECT_EQ(ShopItemCategoryCell::cellHeightWithCellData(*cups), 176);
    cell->configWithCellData(cups);
    EXPECT_FALSE(cell->expandButton()->isHidden());
    const ui::AffineTransform turned = cell->expandButton()->transform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a), -M_PI / 2, 1e-9);
    auto second = std::dynamic_pointer_cast<ui::Button>(cell->contentView()->viewWithTag(ShopItemCategoryCell::kSubButtonTag + 1));
    ASSERT_TRUE(second);
    second->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(listener->chosen.back(), std::make_pair(std::string("501"), std::string("杯子1")));
    cell->categoryClicked(ShopItemCategoryCell::kSubButtonTag + 3);  // outside the sub-categories
    EXPECT_EQ(listener->chosen.size(), 2u);
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Cell-ParentShopCategory", "Cell-ChildShopCategory"}));

    // Collapsing drops the panel and turns the arrow back.
    cups->expanded = false;
    cell->configWithCellData(cups);
    EXPECT_EQ(cell->contentView()->viewWithTag(ShopItemCategoryCell::kSubPanelTag), nullptr);
    EXPECT_TRUE(cell->expandButton()->transform().isIdentity());
    cell->expandClicked();
    EXPECT_EQ(listener->expands, 1);
}

}  // namespace
