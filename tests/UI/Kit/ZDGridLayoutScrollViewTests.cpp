// The grid layout: cell geometry for the three styles, the list operations that must leave
// the list alone, coalesced layout passes, and edit mode (delete buttons, wobble, hit tests).
#include "GridLayoutSupport.h"

#include "ui/Animation.h"

namespace {

using gridtest::GridLayoutTest;

TEST_F(GridLayoutTest, PlacesViewsRowByRowInCells) {
    env.runUntilIdle();
    EXPECT_EQ(grid->contentSize(), (ui::Size{300, 50}));  // no views: half a cell high
    addViews(5);
    EXPECT_EQ(views[4]->center(), (ui::Point{150, 150}));
    EXPECT_EQ(views[2]->frame(), (ui::Rect{210, 10, 80, 80}));
    EXPECT_EQ(grid->contentSize(), (ui::Size{300, 200}));
    EXPECT_EQ(grid->gridContentView()->frame(), (ui::Rect{0, 0, 300, 200}));
    EXPECT_EQ(views[0]->superview(), grid->gridContentView());
    EXPECT_EQ(grid->rectForGridViewAtIndex(4), (ui::Rect{100, 100, 100, 100}));
}

TEST_F(GridLayoutTest, ListOperationsOutsideTheListChangeNothing) {
    addViews(3);
    grid->addGridView(views[0]);
    auto extra = ui::View::create({0, 0, 80, 80});
    grid->insertGridView(extra, -1);
    grid->insertGridView(extra, 4);
    grid->moveGridView(views[1], 1);
    grid->moveGridView(views[1], 3);
    grid->moveGridView(views[1], -1);
    EXPECT_EQ(order(), "123");
    grid->insertGridView(views[2], 0);  // already in: moved
    EXPECT_EQ(order(), "312");
    grid->removeGridViewAt(7);
    grid->removeGridView(views[1]);
    EXPECT_EQ(order(), "31");
    EXPECT_EQ(views[1]->superview(), nullptr);
}

TEST_F(GridLayoutTest, LineStylesShareTheirLength) {
    auto row = ZDGridLayoutScrollView::createAsHorizontalLineStyle({0, 0, 300, 50}, 50);
    auto column = ZDGridLayoutScrollView::createAsVerticalLineStyle({0, 0, 50, 300}, 50);
    std::vector<std::shared_ptr<ui::View>> vs;
    for (int i = 0; i < 3; ++i) {
        vs.push_back(ui::View::create({0, 0, 10, 10}));
        row->addGridView(vs.back());
        column->addGridView(ui::View::create({0, 0, 10, 10}));
    }
    EXPECT_EQ(row->columnCount(), 3u);
    EXPECT_EQ(row->gridWidth(), 100);
    EXPECT_EQ(column->gridHeight(), 100);
    row->removeGridView(vs[0]);
    EXPECT_EQ(row->columnCount(), 2u);
    EXPECT_EQ(row->gridWidth(), 150);
}

TEST_F(GridLayoutTest, UpdatesBetweenBeginAndEndLayOutOnce) {
    grid->animatable = false;
    env.runUntilIdle();
    recorder->layouts = 0;
    grid->beginUpdate();
    grid->beginUpdate();
    addViews(4);
    grid->removeGridViewAt(0);
    grid->endUpdate();
    env.runUntilIdle();
    EXPECT_EQ(recorder->layouts, 0);
    grid->endUpdate();
    env.runUntilIdle();
    EXPECT_EQ(recorder->layouts, 1);
    EXPECT_EQ(views[1]->center(), (ui::Point{50, 50}));
}

TEST_F(GridLayoutTest, AnimatedLayoutReportsWhenTheAnimationEnds) {
    addViews(1);
    recorder->layouts = 0;
    grid->addGridView(ui::View::create({0, 0, 80, 80}));
    env.runUntilIdle();
    EXPECT_EQ(recorder->layouts, 0);
    env.fastForwardBy(0.3);
    EXPECT_GE(recorder->layouts, 1);  // a pass may follow from the content size it set
}

TEST_F(GridLayoutTest, SplitImagesGoBetweenCells) {
    addViews(5);
    grid->setHorizontalSplitImage(ui::Image::filled({1, 100}, ui::Color::black()));
    grid->setVerticalSplitImage(ui::Image::filled({100, 1}, ui::Color::black()));
    env.runUntilIdle();
    // Right of every cell but the last of a row (0, 1, 3, 4); below the cells that have one
    // beneath them (0, 1).
    std::vector<ui::Rect> frames;
    for (const auto& v : grid->splitViews()->subviews())
        frames.push_back(v->frame());
    const std::vector<ui::Rect> expected{{100, 0, 1, 100}, {0, 100, 100, 1}, {200, 0, 1, 100}, {100, 100, 100, 1},
                                         {100, 100, 1, 100}, {200, 100, 1, 100}};
    EXPECT_EQ(frames, expected);
}

TEST_F(GridLayoutTest, LongPressStartsEditModeOnce) {
    addViews(3);
    recorder->deletable[views[1].get()] = false;
    touch.longPress(grid->convertPointToView(cell(0), nullptr), 0.7);
    env.fastForwardBy(1);
    ASSERT_TRUE(grid->editing());
    grid->beginEdit();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(UIViewZDGridLayout::getDeleteButton(*views[0]));
    EXPECT_FALSE(views[0]->userInteractionEnabled);
    EXPECT_FALSE(UIViewZDGridLayout::getDeleteButton(*views[1]));  // refused: no button, still touchable
    EXPECT_TRUE(views[1]->userInteractionEnabled);
    auto wobble = std::dynamic_pointer_cast<ui::KeyframeAnimation>(views[1]->layer()->animationForKey(""));
    ASSERT_TRUE(wobble);
    EXPECT_EQ(wobble->keyPath, "transform.rotation");
    ASSERT_EQ(wobble->values.size(), 3u);
    EXPECT_NEAR(std::abs(*wobble->values[0].get<double>()), 0.02, 1e-9);
    EXPECT_DOUBLE_EQ(wobble->duration, 0.14);
    EXPECT_TRUE(wobble->autoreverses);
    // While editing every hit lands on the grid itself, even outside it.
    EXPECT_EQ(grid->hitTest({50, 50}, nullptr), grid);
    EXPECT_EQ(grid->hitTest({500, 900}, nullptr), grid);

    grid->endEdit();
    EXPECT_FALSE(UIViewZDGridLayout::getDeleteButton(*views[0]));
    EXPECT_TRUE(views[0]->userInteractionEnabled);
    EXPECT_TRUE(views[1]->layer()->animationKeys().empty());
    EXPECT_EQ(recorder->events.back(), "end");
}

TEST_F(GridLayoutTest, EditModeStaysOffWhenNotEditable) {
    addViews(1);
    grid->editable = false;
    grid->beginEdit();
    EXPECT_FALSE(grid->editing());
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(GridLayoutTest, DeleteButtonSitsAtItsCorner) {
    addViews(1);
    const ui::Rect cellRect{0, 0, 100, 100};
    const std::vector<std::pair<int, ui::Point>> cases{
        {0, {-5, -5}}, {1, {75, -5}}, {2, {-5, 75}}, {3, {75, 75}}, {4, {35, 35}}, {9, {-5, -5}}};
    for (const auto& [position, origin] : cases) {
        grid->deleteButtonPosition = position;
        auto button = ZDGridLayoutDeleteButton::create({80, 80}, *grid);
        EXPECT_EQ(button->frame(), (ui::Rect{origin.x - 10, origin.y - 10, 30, 30})) << position;
        EXPECT_EQ(ZDGridLayoutDeleteButton::deleteRectForSuperviewFrame(cellRect, {2, 3}),
                  (ui::Rect{origin.x + 2, origin.y + 3, 30, 30}))
            << position;
    }
}

TEST_F(GridLayoutTest, ContentInsetStaysZero) {
    grid->setContentInset({10, 10, 10, 10});
    EXPECT_EQ(grid->contentInset(), ui::EdgeInsets{});
}

}  // namespace
