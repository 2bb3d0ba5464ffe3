// Search bars: the delegate's view of a search from the first tap to cancel, and the cancel
// button sliding in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"

namespace {

using ui::Keyboard;
using ui::SearchBar;
using Log = std::vector<std::string>;

struct SearchLog : ui::SearchBarDelegate {
    Log calls;
    std::optional<bool> searchBarShouldBeginEditing(SearchBar&) override {
        calls.push_back("shouldBegin");
        return std::nullopt;
    }
    void searchBarTextDidBeginEditing(SearchBar& bar) override {
        calls.push_back("didBegin");
        bar.setShowsCancelButton(true, true);
    }
    std::optional<bool> searchBarShouldEndEditing(SearchBar&) override {
        calls.push_back("shouldEnd");
        return true;
    }
    void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("didEnd"); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("change:" + text); }
    std::optional<bool> searchBarShouldChangeTextInRange(SearchBar&, ui::TextRange, const std::string& text) override {
        calls.push_back("should:" + text);
        return text != "#";
    }
    void searchBarSearchButtonClicked(SearchBar& bar) override { calls.push_back("search:" + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar& bar) override {
        calls.push_back("cancel");
        bar.setText("");
        bar.setShowsCancelButton(false, true);
        bar.resignFirstResponder();
    }
};

TEST(SearchBarTest, DelegateFollowsASearchFromTapToCancel) {
    test::TestEnvironment env;
    auto window = inputtest::visibleWindow();
    auto bar = SearchBar::create({0, 64, 320, 44});
    auto log = std::make_shared<SearchLog>();
    bar->setDelegate(log);
    bar->setPlaceholder("Search items");
    window->addSubview(bar);
    window->layoutIfNeeded();
    bar->layoutIfNeeded();
    double fieldWidth = bar->searchField()->frame().width();

    ui::TouchDriver touches(window);
    touches.tap({100, 86});
    ASSERT_TRUE(bar->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible());
    env.fastForwardBy(0.5);
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    EXPECT_LT(bar->searchField()->frame().width(), fieldWidth) << "the field makes room for the cancel button";

    Keyboard::typeText("a#b");
    Keyboard::pressReturn();
    EXPECT_EQ(bar->text(), "ab");
    EXPECT_EQ(log->calls, (Log{"shouldBegin", "didBegin", "should:a", "change:a", "should:#", "should:b",
                               "change:ab", "search:ab"}));
    EXPECT_TRUE(bar->isFirstResponder()) << "searching leaves the keyboard to the app";

    log->calls.clear();
    bar->cancelButton()->layoutIfNeeded();
    ui::Rect cancel = bar->cancelButton()->convertRectToView(bar->cancelButton()->bounds(), nullptr);
    touches.tap(cancel.center());
    EXPECT_EQ(log->calls, (Log{"cancel", "shouldEnd", "didEnd"}));
    EXPECT_FALSE(bar->isFirstResponder());
    env.fastForwardBy(0.5);
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    EXPECT_EQ(bar->searchField()->frame().width(), fieldWidth);
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_NE(bar->describe().find("\"Search items\""), std::string::npos);
}

TEST(SearchBarTest, PromptMakesTheBarTaller) {
    test::TestEnvironment env;
    auto bar = SearchBar::create({0, 0, 320, 44});
    EXPECT_EQ(bar->sizeThatFits({320, 0}).height, 44);
    bar->setPrompt("Find a shop");
    EXPECT_EQ(bar->sizeThatFits({320, 0}).height, 75);
    bar->sizeToFit();
    bar->layoutIfNeeded();
    EXPECT_GE(bar->searchField()->frame().y(), 31) << "the field sits below the prompt";
    EXPECT_NE(bar->describe().find("\"Find a shop\""), std::string::npos);
}

}  // namespace
