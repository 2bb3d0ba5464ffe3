// The drop-down list: its open and closed geometry, choosing a row by touch, closing through
// the catcher, scrolling choices, and opening in code without a catcher.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UI/Kit/ZDDropDownList.h"
#include "support/TestEnvironment.h"
#include "ui/Control.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class DropDownListTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(list);
        env.runUntilIdle();
    }
    void tap(ui::Point p) {
        ui::TouchDriver(window).tap(p);
        env.runUntilIdle();
    }
    // A point on the field, and one on row `row` of the open list (screen coordinates).
    ui::Point fieldPoint() const { return {120, 55}; }
    ui::Point rowPoint(int row) const { return {120, 40 + 31 + 30.0 * row + 15}; }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDDropDownList> list = ZDDropDownList::create({20, 40, 200, 30});
};

TEST_F(DropDownListTest, TouchOnTheFieldOpensTheListBelowIt) {
    EXPECT_FALSE(list->showList());
    EXPECT_TRUE(list->listView->isHidden());
    tap(fieldPoint());
    ASSERT_TRUE(list->showList());
    EXPECT_EQ(list->frame(), ui::Rect(20, 40, 200, 150));
    EXPECT_EQ(list->listView->frame(), ui::Rect(1, 31, 198, 118));
    EXPECT_FALSE(list->listView->isHidden());
    // Rows as high as the closed list: four fit, the fourth cut short by 2 points.
    EXPECT_EQ(list->listView->rectForRowAtIndexPath({0, 3}), ui::Rect(0, 90, 198, 30));
    EXPECT_EQ(list->listView->visibleCells().size(), 4u);
    EXPECT_EQ(list->listView->contentSize().height, 120);
    // The catcher lies over the window, the list above it; the field is not left editing.
    ASSERT_TRUE(list->_floatLayer->view()->superview());
    EXPECT_EQ(list->_floatLayer->view()->superview().get(), window.get());
    EXPECT_EQ(window->subviews().back(), list);
    EXPECT_FALSE(list->textField->isFirstResponder());
    // A second touch on the field closes it again.
    tap(fieldPoint());
    EXPECT_FALSE(list->showList());
    EXPECT_EQ(list->frame(), ui::Rect(20, 40, 200, 30));
    EXPECT_FALSE(list->_floatLayer->view()->superview());
}

TEST_F(DropDownListTest, ChoosingARowPutsItsTextIntoTheFieldAndCloses) {
    tap(fieldPoint());
    ASSERT_TRUE(list->showList());
    tap(rowPoint(2));
    EXPECT_EQ(list->textField->text(), "3");
    EXPECT_FALSE(list->showList());
    EXPECT_EQ(list->frame(), ui::Rect(20, 40, 200, 30));
    EXPECT_TRUE(list->listView->isHidden());
    EXPECT_FALSE(list->_floatLayer->view()->superview());
}

TEST_F(DropDownListTest, TapOutsideClosesWithoutChoosing) {
    list->textField->setText("2");
    tap(fieldPoint());
    ASSERT_TRUE(list->showList());
    tap({300, 400});  // on the catcher
    EXPECT_FALSE(list->showList());
    EXPECT_EQ(list->textField->text(), "2");
    EXPECT_FALSE(list->_floatLayer->view()->superview());
}

TEST_F(DropDownListTest, ManyChoicesScrollAndFewLeaveBackground) {
    list->list = {"a", "b", "c", "d", "e", "f"};
    tap(fieldPoint());
    EXPECT_EQ(list->listView->contentSize().height, 120);  // the rows loaded before stay
    list->listView->reloadData();
    env.runUntilIdle();
    ASSERT_TRUE(list->showList());
    EXPECT_EQ(list->listView->contentSize().height, 180);
    EXPECT_GT(list->listView->maximumContentOffset().y, 0);
    tap(fieldPoint());

    list->list = {"x", "y"};
    list->listView->reloadData();
    tap(fieldPoint());
    env.runUntilIdle();
    EXPECT_EQ(list->listView->visibleCells().size(), 2u);
    tap(rowPoint(3));  // below the rows: nothing is chosen, the list stays open
    EXPECT_TRUE(list->showList());
    EXPECT_EQ(list->textField->text(), "");
}

TEST_F(DropDownListTest, OpeningInCodeLeavesOutsideTapsToTheViewsBeneath) {
    auto beneath = ui::Control::create({0, 300, 320, 100});
    window->insertSubviewAtIndex(beneath, 0);
    int touches = 0;
    beneath->addTarget(nullptr, [&](ui::Control&, unsigned) { ++touches; }, ui::ControlEventTouchUpInside);
    list->setShowList(true);
    EXPECT_EQ(list->frame(), ui::Rect(20, 40, 200, 150));
    EXPECT_FALSE(list->_floatLayer->view()->superview());
    tap({160, 350});
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(list->showList());
}

}  // namespace
