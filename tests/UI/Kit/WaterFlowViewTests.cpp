// The waterfall view: column geometry, columns scrolling together, one selection across
// columns, inserting rows, bad columns, and spreading items over the columns.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/WaterFlowView.h"
#include "UI/Kit/ZDTableView.h"
#include "support/TestEnvironment.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Wall : public WaterFlowViewDataSource, public WaterFlowViewDelegate {
public:
    std::vector<std::vector<double>> heights;  // per column, per row
    std::vector<WaterFlowIndexPath> selected;

    std::optional<int> numberOfColumnsInWaterFlowView(WaterFlowView&) override {
        return static_cast<int>(heights.size());
    }
    std::optional<int> waterFlowViewNumberOfRowsInColumn(WaterFlowView&, int column) override {
        return static_cast<int>(heights[static_cast<size_t>(column)].size());
    }
    std::shared_ptr<ui::TableViewCell> waterFlowViewCellForRowAtIndexPath(WaterFlowView& view,
                                                                          const WaterFlowIndexPath& path) override {
        auto cell = view.dequeueReusableCellWithIdentifier("wall", path.column);
        return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "wall");
    }
    std::optional<double> waterFlowViewHeightForRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath& path) override {
        return heights[static_cast<size_t>(path.column)][static_cast<size_t>(path.row)];
    }
    void waterFlowViewDidSelectRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath& path) override {
        selected.push_back(path);
    }
};

class WaterFlowTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        view->dataSource = wall;
        view->setWaterFlowDelegate(wall);
        window->addSubview(view);
    }
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<WaterFlowView> view = WaterFlowView::create({0, 0, 320, 400});
    std::shared_ptr<Wall> wall = std::make_shared<Wall>();
};

TEST_F(WaterFlowTest, ColumnsShareTheWidthLessMarginsAndSpaces) {
    EXPECT_EQ(view->columnCount(), 0);
    EXPECT_TRUE(view->tableViews().empty());
    wall->heights = {{100}, {50}};
    view->marginInset = {10, 5, 10, 5};
    view->columnSpace = 10;
    EXPECT_EQ(view->columnWidth(), 150);  // reloads on first ask
    ASSERT_EQ(view->tableViews().size(), 2u);
    EXPECT_EQ(view->tableViews()[0]->frame(), ui::Rect(5, 10, 150, 380));
    EXPECT_EQ(view->tableViews()[1]->frame(), ui::Rect(165, 10, 150, 380));
    EXPECT_EQ(view->tableViews()[1]->tag, 4097);
    EXPECT_FALSE(view->tableViews()[1]->scrollEnabled);
    EXPECT_EQ(view->contentSize(), ui::Size(320, 100));  // the tallest column, margins not added

    wall->heights = {{100}};
    view->reloadData();
    EXPECT_EQ(view->columnWidth(), 310);  // one column: the space is ignored
    EXPECT_EQ(view->tableViews().size(), 1u);
}

TEST_F(WaterFlowTest, ColumnsFollowTheOuterOffset) {
    wall->heights = {std::vector<double>(10, 100), std::vector<double>(10, 80)};
    view->reloadData();
    EXPECT_EQ(view->contentSize().height, 1000);
    view->setContentOffset({0, 200});
    view->layoutIfNeeded();
    for (const auto& table : view->tableViews()) {
        EXPECT_EQ(table->frame().y(), 200);
        EXPECT_EQ(table->contentOffset().y, 200);
    }
    // The rows on screen are those under the window in each column.
    EXPECT_EQ(view->cellForRowAtIndexPath(WaterFlowIndexPath{0, 0}), nullptr);
    EXPECT_NE(view->cellForRowAtIndexPath(WaterFlowIndexPath{2, 0}), nullptr);
    EXPECT_NE(view->cellForRowAtIndexPath(WaterFlowIndexPath{3, 1}), nullptr);
    EXPECT_EQ(view->cellForRowAtIndexPath(std::nullopt), nullptr);
    EXPECT_EQ(view->cellForRowAtIndexPath(WaterFlowIndexPath{3, 2}), nullptr);
}

TEST_F(WaterFlowTest, OneRowOfTheWholeWallStaysSelected) {
    wall->heights = {{100, 100}, {100, 100}};
    view->reloadData();
    env.runUntilIdle();
    ui::TouchDriver(window).tap({50, 150});
    env.runUntilIdle();
    ASSERT_EQ(wall->selected.size(), 1u);
    EXPECT_EQ(wall->selected[0], (WaterFlowIndexPath{1, 0}));
    ui::TouchDriver(window).tap({250, 50});
    env.runUntilIdle();
    ASSERT_EQ(wall->selected.size(), 2u);
    EXPECT_EQ(wall->selected[1], (WaterFlowIndexPath{0, 1}));
    EXPECT_FALSE(view->tableViews()[0]->indexPathForSelectedRow());
    EXPECT_TRUE(view->tableViews()[1]->indexPathForSelectedRow());
}

TEST_F(WaterFlowTest, InsertingWaitsForReloadInAnEmptyColumn) {
    wall->heights = {{100}, {}};
    view->reloadData();
    wall->heights = {{100, 60}, {40}};
    view->insertRowsAtIndexPaths({{1, 0}, {0, 1}, {0, 7}}, ui::TableViewRowAnimation::None);
    env.fastForwardBy(1);
    EXPECT_EQ(view->numberOfRowsInColumn(0), 2);
    EXPECT_EQ(view->numberOfRowsInColumn(1), 0);
    EXPECT_EQ(view->contentSize().height, 160);
    view->reloadData();
    EXPECT_EQ(view->numberOfRowsInColumn(1), 1);
    EXPECT_FALSE(view->generateNSIndexPathArray({}));
}

TEST_F(WaterFlowTest, BadColumnsRaiseOnlyWhereTheyMust) {
    wall->heights = {{100}, {100}};
    view->reloadData();
    for (int column : {-1, 2}) {
        try {
            view->numberOfRowsInColumn(column);
            ADD_FAILURE() << column;
        } catch (const base::Exception& e) {
            EXPECT_EQ(e.name(), "WaterFlow_IllegalAugument");
            EXPECT_EQ(e.reason(), "Column number is wrong!");
        }
        EXPECT_THROW(view->dequeueReusableCellWithIdentifier("wall", column), base::Exception);
        EXPECT_NO_THROW(view->deselectRowAtIndexPath({0, column}, false));
    }
    EXPECT_EQ((WaterFlowIndexPath{3, 1}).description(), "[row:3, column:1]");
}

TEST(WaterFlowSpread, ShortestColumnTakesEachItemAndLaterPagesFillTheGaps) {
    std::function<double(const int&)> height = [](const int& h) { return static_cast<double>(h); };
    std::optional<std::vector<std::vector<int>>> columns;
    WaterFlowView::generateWaterFlowColumnItems<int>({100, 50, 50, 30}, 2, &columns, height);
    ASSERT_TRUE(columns);
    EXPECT_EQ(*columns, (std::vector<std::vector<int>>{{100, 30}, {50, 50}}));
    // Column 1 holds 100 against 130: the next page starts there.
    WaterFlowView::generateWaterFlowColumnItems<int>({20, 40}, 2, &columns, height);
    EXPECT_EQ(*columns, (std::vector<std::vector<int>>{{100, 30}, {50, 50, 20, 40}}));

    WaterFlowView::generateWaterFlowColumnItems<int>({}, 2, &columns, height);  // nothing
    WaterFlowView::generateWaterFlowColumnItems<int>({1}, 0, &columns, height);
    EXPECT_EQ((*columns)[1].size(), 4u);
    EXPECT_THROW(WaterFlowView::generateWaterFlowColumnItems<int>({1}, 3, &columns, height), base::Exception);
    std::optional<std::vector<std::vector<int>>> fresh;
    try {
        WaterFlowView::generateWaterFlowColumnItems<int>({1}, 2, &fresh, nullptr);
        ADD_FAILURE();
    } catch (const base::Exception& e) {
        EXPECT_EQ(e.reason(), "calcHeightHandler can't be nil");
    }
}

}  // namespace
