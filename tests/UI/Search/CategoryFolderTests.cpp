// The category pop-up's folders: the brand grid (tiles four to a row, logos downloaded from
// the sandbox's image server into their tiles, taps found by the column under the finger) and
// the second-level folder with its third-level panel and the divider beside the selection.
#include "UI/Search/CategoryFolderController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "SearchFixture.h"
#include "UI/Search/CategoryLV2FolderController.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"

namespace {

using test::SearchFixture;

class SelectRecorder : public ZDCategoryFolderCellSelectDelegate, public ZDCategoryLV2FolderCellSelectDelegate {
public:
    void onCellSelect(CategoryFolderController&, const std::string& name, const std::string& id) override {
        brands.push_back(name + "|" + id);
    }
    void onCateLV2CellSelect(CategoryLV2FolderController&, const std::shared_ptr<CategoryData>& lv2,
                             const std::shared_ptr<CategoryData>& lv3) override {
        categories.push_back(lv2->name.value_or("") + "|" + (lv3 ? lv3->name.value_or("") : "-"));
    }
    std::vector<std::string> brands;
    std::vector<std::string> categories;
};

ui::Point centerOf(const ui::View& view) {
    const ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

// A node named `name` with `children` leaf children (none: a leaf).
std::shared_ptr<CategoryData> node(const std::string& name, int children) {
    auto made = std::make_shared<CategoryData>();
    made->name = name;
    made->categoryId = "1" + name;
    if (children > 0) {
        CategoryData::List list;
        for (int i = 0; i < children; ++i) list.push_back(node(name + "." + std::to_string(i), 0));
        made->subCategories = std::move(list);
    }
    return made;
}

class CategoryFolderTest : public SearchFixture {
protected:
    // Shows `screen` as the root of a navigation stack in the window.
    void showScreen(const std::shared_ptr<ui::ViewController>& screen) {
        auto stack = ZDNavigationController::withRootViewController(screen);
        window->setRootViewController(stack);
        env.runUntilIdle();
        screen->view()->layoutIfNeeded();
    }
    std::shared_ptr<SelectRecorder> recorder = std::make_shared<SelectRecorder>();
    ui::TouchDriver driver{window};
};

// Nine brands make rows of 4, 4 and 1 tiles of 80.5 points; brand 6 sits in row 1, column 2
// and its logo downloads into that tile; a tap finds the tile under it, and one beside the
// last row's single tile does nothing.
TEST_F(CategoryFolderTest, NineBrandsFillThreeRowsOfTheGrid) {
    auto grid = CategoryFolderController::create();
    for (int i = 0; i < 9; ++i) {
        auto brand = std::make_shared<ZDLogicModel_IntlBrand>();
        brand->brandName = "品牌" + std::to_string(i) + "/Brand" + std::to_string(i);
        brand->shopId = 100 + i;
        brand->brandImgUrl = sandbox.server().baseURL() + "/img/logo-" + std::to_string(i % 12 + 1) + ".png";
        grid->datas.push_back(brand);
    }
    grid->folderCellSelectDelegate = recorder;
    showScreen(grid);
    auto table = grid->tableView();
    ASSERT_EQ(grid->tableViewNumberOfRowsInSection(*table, 0), 3);
    EXPECT_EQ(grid->downloader()->count(), 9u);
    auto rowAt = [&](int r) { return std::dynamic_pointer_cast<ZDGridViewColumn>(table->cellForRowAtIndexPath({0, r})); };
    ASSERT_TRUE(rowAt(0) && rowAt(1) && rowAt(2));
    EXPECT_EQ(rowAt(0)->size(), 4);
    EXPECT_EQ(rowAt(2)->size(), 1);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 80.5);

    auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(rowAt(1)->getCellOfColumn(2));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getCellName(), "Brand6");
    EXPECT_EQ(tile->getCellId(), "106");
    EXPECT_DOUBLE_EQ(tile->frame().x(), 161);
    EXPECT_DOUBLE_EQ(tile->frame().width(), 80.5);
    EXPECT_TRUE(env.runUntil([&] { return tile->imgView()->image() != nullptr; }));
    // The logo was asked for at its tile's size.
    EXPECT_NE(grid->downloader()->taskArray()[6]->URL.find("logo-7.png_"), std::string::npos);

    driver.tap(centerOf(*tile));
    auto last = rowAt(2)->getCellOfColumn(0);
    ASSERT_TRUE(last);
    const ui::Point lastCenter = centerOf(*last);
    driver.tap({lastCenter.x + 120, lastCenter.y});  // beside the single tile
    driver.tap(lastCenter);
    env.runUntilIdle();
    EXPECT_EQ(recorder->brands, (std::vector<std::string>{"Brand6|106", "Brand8|108"}));
}

// A folder whose first node has children opens with that node's panel; one whose first node
// is a leaf opens as a full-width list. Leaves report (node, none), the panel (node, child).
TEST_F(CategoryFolderTest, TheFirstNodesPanelOpensAndChoicesAreReported) {
    auto folder = CategoryLV2FolderController::create();
    folder->cateLV2Array = {node("a", 2), node("b", 0), node("c", 6)};
    folder->cateLV2FolderCellSelectDelegate = recorder;
    showScreen(folder);
    ASSERT_TRUE(folder->cateLV3FolderCtrl());
    EXPECT_EQ(folder->selectCateLV2IndexPath(), (ui::IndexPath{0, 0}));
    EXPECT_DOUBLE_EQ(folder->tableView()->frame().width(), 145);
    auto panel = folder->cateLV3FolderCtrl()->tableView();
    EXPECT_EQ(panel->frame().x(), 145);
    EXPECT_EQ(panel->frame().width(), 175);
    auto first = std::dynamic_pointer_cast<CategoryLV2FolderCell>(folder->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bgView()->backgroundColor(), ui::Color::hex(0xEFEFF4));

    folder->cateLV3FolderCtrl()->tableViewDidSelectRowAtIndexPath(*panel, {0, 1});
    driver.tap(centerOf(*folder->tableView()->cellForRowAtIndexPath({0, 1})));  // the leaf "b"
    env.runUntilIdle();
    EXPECT_EQ(recorder->categories, (std::vector<std::string>{"a|a.1", "b|-"}));
    EXPECT_TRUE(folder->cateLV3FolderCtrl());  // a leaf keeps the panel

    // Another node with children replaces the panel with its own.
    auto before = folder->cateLV3FolderCtrl();
    folder->selectRow({0, 2}, *folder->tableView());
    ASSERT_TRUE(folder->cateLV3FolderCtrl());
    EXPECT_NE(folder->cateLV3FolderCtrl(), before);
    EXPECT_EQ(folder->cateLV3FolderCtrl()->cateLV3Array.size(), 6u);
    EXPECT_FALSE(before->view()->superview());

    auto leafFirst = CategoryLV2FolderController::create();
    leafFirst->cateLV2Array = {node("x", 0), node("y", 3)};
    showScreen(leafFirst);
    EXPECT_FALSE(leafFirst->cateLV3FolderCtrl());
    EXPECT_DOUBLE_EQ(leafFirst->tableView()->frame().width(), 320);
}

// The divider along the panel's left edge leaves a gap beside the selected row.
TEST_F(CategoryFolderTest, TheDividerLeavesAGapBesideTheSelectedRow) {
    struct Case {
        bool underBar;
        int row;
        int children;
        double line1, line2Top, line2Height;  // line2Height 0: hidden
    };
    const Case cases[] = {
        {false, 2, 6, 100, 150, 150},
        {false, 5, 6, 250, 0, 0},
        {true, 0, 2, 0, 114, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.underBar << " row " << c.row);
        CategoryData::List list;
        for (int i = 0; i < 8; ++i) list.push_back(node("n" + std::to_string(i), i == c.row ? c.children : 0));
        list[0] = node("first", 0);
        if (c.row == 0) list[0] = node("first", c.children);
        auto folder = CategoryLV2FolderController::create();
        if (!c.underBar) folder->edgesForExtendedLayout = ui::RectEdgeNone;
        folder->cateLV2Array = list;
        showScreen(folder);
        EXPECT_EQ(folder->topInset(), c.underBar ? 64 : 0);
        folder->selectRow({0, c.row}, *folder->tableView());
        ASSERT_TRUE(folder->seperateLine1() && folder->seperateLine2());
        EXPECT_DOUBLE_EQ(folder->seperateLine1()->frame().height(), c.line1);
        EXPECT_DOUBLE_EQ(folder->seperateLine1()->frame().x(), 145);
        if (c.line2Height > 0) {
            EXPECT_FALSE(folder->seperateLine2()->isHidden());
            EXPECT_DOUBLE_EQ(folder->seperateLine2()->frame().y(), c.line2Top);
            EXPECT_DOUBLE_EQ(folder->seperateLine2()->frame().height(), c.line2Height);
        } else {
            EXPECT_TRUE(folder->seperateLine2()->isHidden());
        }
    }
}

}  // namespace
