// Dragging in the grid layout's edit mode, played with real touches on the virtual clock:
// delete buttons, reordering, dragging out with and without the delay, cancellation, and
// which taps end edit mode.
#include "GridLayoutSupport.h"

namespace {

using gridtest::GridLayoutTest;

class GridDragTest : public GridLayoutTest {
protected:
    void SetUp() override {
        GridLayoutTest::SetUp();
        addViews(4);
        grid->beginEdit();
        recorder->events.clear();
    }
    ui::TouchDriver::Finger down(ui::Point p) { return touch.down(p); }
    void move(ui::TouchDriver::Finger f, ui::Point p) {
        touch.move(f, p);
        env.runUntilIdle();
    }
};

TEST_F(GridDragTest, DeleteButtonDeletesOnlyWhenReleasedOnIt) {
    // The button of view 2 (cell 1) sits at (95, -5, 30, 30).
    auto f = down({105, 10});
    ASSERT_EQ(grid->deletingView(), views[1]);
    EXPECT_TRUE(UIViewZDGridLayout::getDeleteButton(*views[1])->isHighlighted());
    move(f, {200, 200});
    EXPECT_FALSE(UIViewZDGridLayout::getDeleteButton(*views[1])->isHighlighted());
    touch.up(f);
    EXPECT_EQ(order(), "1234");

    f = down({105, 10});
    touch.up(f);
    EXPECT_EQ(order(), "134");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"deleted 2"}));
    EXPECT_TRUE(grid->editing());
}

TEST_F(GridDragTest, DraggingReordersAndEmptyCellsKeepTheOrder) {
    auto f = down(cell(0));
    ASSERT_EQ(grid->beingDraggedView(), views[0]);
    ASSERT_TRUE(grid->draggingHoverView());
    EXPECT_EQ(grid->draggingHoverView()->superview(), window);
    move(f, cell(2));
    EXPECT_EQ(order(), "2314");
    move(f, cell(5));  // past the last view
    EXPECT_EQ(order(), "2314");
    touch.up(f);
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"drag 1 at 0", "dragEnd 1 0->2"}));
    EXPECT_FALSE(grid->draggingHoverView());
    EXPECT_EQ(views[0]->center(), (ui::Point{250, 50}));
    EXPECT_TRUE(grid->editing());  // a drag is not a tap
}

TEST_F(GridDragTest, ViewsTheDelegateHoldsDoNotMove) {
    recorder->dragable[views[0].get()] = false;
    auto f = down(cell(0));
    EXPECT_FALSE(grid->beingDraggedView());
    EXPECT_TRUE(grid->scrollEnabled);
    touch.up(f);
}

TEST_F(GridDragTest, TapEndsEditModeButTheStartingLongPressDoesNot) {
    grid->endEdit();
    touch.longPress(cell(0), 0.7);
    env.fastForwardBy(1);
    EXPECT_TRUE(grid->editing());
    touch.tap(cell(8));
    env.runUntilIdle();
    EXPECT_FALSE(grid->editing());
}

TEST_F(GridLayoutTest, FingerNearAnEdgeScrollsTheGridACellAtATime) {
    addViews(15);  // five rows: 500 points of content in 400
    grid->beginEdit();
    auto f = touch.down(cell(0));
    touch.move(f, {150, 380});
    env.runUntilIdle();
    EXPECT_EQ(grid->autoscrollY(), 1);
    env.fastForwardBy(0.49);
    EXPECT_EQ(grid->contentOffset().y, 0);
    env.fastForwardBy(0.3);
    EXPECT_EQ(grid->contentOffset().y, 100);
    env.fastForwardBy(1);
    EXPECT_EQ(grid->contentOffset().y, 100);  // held at the end of the content
    touch.up(f);
    env.fastForwardBy(1);
    EXPECT_TRUE(grid->scrollEnabled);
}

class DragOutTest : public GridDragTest {
protected:
    void SetUp() override {
        GridDragTest::SetUp();
        grid->endEdit();
        grid->dragOutDeletion = true;
        grid->beginEdit();
        recorder->events.clear();
    }
};

TEST_F(DragOutTest, LeavingForLessThanTheDelayKeepsTheView) {
    auto f = down(cell(3));
    move(f, {150, 450});  // below the visible area
    env.fastForwardBy(0.7);
    move(f, cell(3));
    env.fastForwardBy(1);
    EXPECT_EQ(order(), "1234");
    EXPECT_FALSE(grid->pendingDeletion());

    move(f, {150, 450});
    env.fastForwardBy(0.79);
    EXPECT_FALSE(grid->pendingDeletion());
    env.fastForwardBy(0.02);
    ASSERT_TRUE(grid->pendingDeletion());
    EXPECT_EQ(order(), "123");
    EXPECT_EQ(views[3]->alpha(), 0);
    EXPECT_TRUE(UIViewZDGridLayout::getDeleteButton(*grid->draggingHoverView()) == nullptr);
    touch.up(f);
    settle();
    EXPECT_EQ(views[3]->superview(), nullptr);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"drag 4 at 3", "deleted 4", "dragEnd 4 deleted 3->2147483647"}));
}

TEST_F(DragOutTest, BringingTheFingerBackReturnsThePendingView) {
    auto f = down(cell(0));
    move(f, {50, 450});
    env.fastForwardBy(1);
    ASSERT_TRUE(grid->pendingDeletion());
    move(f, cell(2));  // back in, over the third cell of the grid as it now stands
    EXPECT_FALSE(grid->pendingDeletion());
    EXPECT_EQ(order(), "2314");
    touch.up(f);
    settle();
    EXPECT_EQ(views[0]->alpha(), 1);
    EXPECT_EQ(recorder->events.back(), "dragEnd 1 0->2");
}

TEST_F(DragOutTest, RefusedDeletionShowsNoTrashAndReturnsToTheFirstIndex) {
    recorder->deletable[views[1].get()] = false;
    auto f = down(cell(1));
    move(f, cell(3));  // reordered on the way out
    move(f, {50, 450});
    env.fastForwardBy(1);
    ASSERT_TRUE(grid->pendingDeletion());
    bool trash = false;
    for (const auto& v : grid->draggingHoverView()->subviews())
        trash |= std::dynamic_pointer_cast<ZDGridLayoutTrashIcon>(v) != nullptr;
    EXPECT_FALSE(trash);
    touch.up(f);
    settle();
    EXPECT_EQ(order(), "1234");
    EXPECT_EQ(views[1]->superview(), grid->gridContentView());
}

TEST_F(DragOutTest, DeletableViewShowsTheTrashIcon) {
    auto f = down(cell(1));
    move(f, {50, 450});
    env.fastForwardBy(1);
    ASSERT_TRUE(grid->draggingHoverView());
    int trash = 0;
    for (const auto& v : grid->draggingHoverView()->subviews())
        trash += std::dynamic_pointer_cast<ZDGridLayoutTrashIcon>(v) != nullptr;
    EXPECT_EQ(trash, 1);
    touch.cancel({f});
    settle();
    EXPECT_EQ(order(), "1234");  // a cancelled touch returns the view where it began
    EXPECT_EQ(views[1]->alpha(), 1);
}

TEST_F(DragOutTest, OnEdgeReleaseNearTheBorderDeletes) {
    grid->dragOutOnEdgeDeletion = true;
    auto f = down(cell(0));
    move(f, {150, 397});  // inside, but within 5 points of the bottom
    EXPECT_FALSE(grid->pendingDeletion());
    touch.up(f);
    settle();
    EXPECT_EQ(order(), "234");
    EXPECT_EQ(recorder->events.back(), "dragEnd 1 deleted 0->2147483647");

    f = down(cell(0));
    move(f, {150, 60});
    touch.up(f);
    settle();
    EXPECT_EQ(order(), "324");  // dropped well inside: only moved
}

}  // namespace
