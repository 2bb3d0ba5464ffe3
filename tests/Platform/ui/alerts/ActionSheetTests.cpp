// Action sheets: button indexes, taps through the window, the delegate's order, and views the
// caller puts into the sheet (a picker in the app).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::ActionSheet;
using Log = std::vector<std::string>;

struct LoggingSheetDelegate : ui::ActionSheetDelegate {
    explicit LoggingSheetDelegate(Log* l) : log(l) {}
    Log* log;
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { log->push_back("clicked:" + std::to_string(i)); }
    void willPresentActionSheet(ActionSheet&) override { log->push_back("willPresent"); }
    void didPresentActionSheet(ActionSheet&) override { log->push_back("didPresent"); }
    void actionSheetWillDismissWithButtonIndex(ActionSheet&, int i) override {
        log->push_back("willDismiss:" + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int i) override {
        log->push_back("didDismiss:" + std::to_string(i));
    }
};

class ActionSheetTest : public testing::Test {
protected:
    void SetUp() override { appWindow->makeKeyAndVisible(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> appWindow = ui::Window::create();
    Log log;
    std::shared_ptr<LoggingSheetDelegate> delegate = std::make_shared<LoggingSheetDelegate>(&log);
};

TEST_F(ActionSheetTest, DestructiveFirstCancelLastAndTapsReachTheDelegate) {
    auto sheet = ActionSheet::create("Photo", delegate, "Cancel", "Delete", {"Share", "Save"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Save");

    sheet->showInView(appWindow);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(log, (Log{"willPresent"}));
    // At the bottom of the view, as wide as it, the cancel button lowest.
    sheet->layoutIfNeeded();
    ui::Rect screen = ui::Window::screenBounds();
    EXPECT_EQ(sheet->frame().maxY(), screen.maxY());
    EXPECT_EQ(sheet->frame().width(), screen.width());
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(sheet->buttonAtIndex(i)->frame().y(), sheet->buttonAtIndex(3)->frame().y());
    EXPECT_TRUE(sheet->sheetWindow()->isKeyWindow());
    env.fastForwardBy(ui::kActionSheetAnimationDuration);
    EXPECT_EQ(log, (Log{"willPresent", "didPresent"}));

    log.clear();
    ASSERT_TRUE(sheet->tapButtonWithTitle("Save"));
    EXPECT_EQ(log, (Log{"clicked:2", "willDismiss:2"}));
    env.fastForwardBy(ui::kActionSheetAnimationDuration);
    EXPECT_EQ(log, (Log{"clicked:2", "willDismiss:2", "didDismiss:2"}));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
    EXPECT_TRUE(appWindow->isKeyWindow());

    // Cancel button first in a sheet with no other buttons: the cancel index is 0.
    auto small = ActionSheet::create("", delegate, "Cancel", std::nullopt, {});
    EXPECT_EQ(small->cancelButtonIndex(), 0);
    EXPECT_EQ(small->destructiveButtonIndex(), -1);
    small->showFromTabBar(appWindow);
    log.clear();
    ASSERT_TRUE(small->tapButtonAtIndex(0));
    env.fastForwardBy(ui::kActionSheetAnimationDuration);
    EXPECT_EQ(log, (Log{"clicked:0", "willDismiss:0", "didDismiss:0"}));
}

TEST_F(ActionSheetTest, ViewAddedByTheCallerShowsAndTakesTouches) {
    // As the app does with a picker: a sheet without title or buttons, a view added at (0, 40),
    // and the sheet's bounds made larger once it is shown.
    auto sheet = ActionSheet::create("", delegate);
    auto picker = ui::Control::create({0, 40, 320, 216});
    int taps = 0;
    picker->addTarget(nullptr, [&](ui::Control&, unsigned) { ++taps; }, ui::ControlEventTouchUpInside);
    sheet->addSubview(picker);
    sheet->showInView(appWindow);
    sheet->setBounds({0, 0, 320, 485});
    env.fastForwardBy(ui::kActionSheetAnimationDuration);

    ui::Rect onScreen = picker->convertRectToView(picker->bounds(), nullptr);
    EXPECT_TRUE(ui::Window::screenBounds().contains(onScreen.center()));
    ui::TouchDriver().tap(onScreen.center());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(picker->superview(), sheet);

    log.clear();
    sheet->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(log, (Log{"willDismiss:0"}));
    env.fastForwardBy(ui::kActionSheetAnimationDuration);
    EXPECT_EQ(log, (Log{"willDismiss:0", "didDismiss:0"}));
    // Shown again later, the caller's view is still there.
    sheet->showInView(appWindow);
    EXPECT_EQ(picker->superview(), sheet);
    EXPECT_TRUE(sheet->isVisible());
}

}  // namespace
