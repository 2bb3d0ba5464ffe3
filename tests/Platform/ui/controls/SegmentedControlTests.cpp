// Segmented controls and page controls: segments, selection and taps.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/PageControl.h"
#include "ui/SegmentedControl.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using namespace ui;

class SegmentTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        control->setFrame({10, 10, 300, 29});
        window->addSubview(control);
        control->addTarget(nullptr, [this](Control& c, unsigned) {
            sent.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex());
        }, ControlEventValueChanged);
    }
    // Taps the middle of a segment.
    void tapSegment(size_t segment) {
        Rect r = control->rectForSegmentAtIndex(segment);
        driver.tap({10 + r.midX(), 10 + r.midY()});
    }

    test::TestEnvironment env;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 480});
    TouchDriver driver{window};
    std::shared_ptr<SegmentedControl> control = SegmentedControl::withItems({"All", "Paid", "Shipped"});
    std::vector<int> sent;
};

TEST_F(SegmentTest, TapSelectsASegmentOnceAndSkipsDisabledOnes) {
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
    tapSegment(1);
    tapSegment(1);  // already selected: nothing sent
    tapSegment(0);
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    EXPECT_EQ(control->dumpText(), "[All]|Paid|Shipped");

    control->setEnabled(false, 2);
    tapSegment(2);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    control->setEnabled(false);  // the whole control
    tapSegment(1);
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));

    // A touch that leaves its segment before lifting selects nothing.
    control->setEnabled(true);
    Rect first = control->rectForSegmentAtIndex(0), second = control->rectForSegmentAtIndex(1);
    auto finger = driver.down({10 + second.midX(), 20});
    driver.move(finger, {10 + first.midX(), 20});
    driver.up(finger);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
}

TEST_F(SegmentTest, MomentaryControlSendsEveryTapAndKeepsNoSelection) {
    control->momentary = true;
    tapSegment(2);
    tapSegment(2);
    EXPECT_EQ(sent, (std::vector<int>{2, 2}));
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
}

TEST_F(SegmentTest, InsertAndRemoveKeepTheSelectionOnItsSegment) {
    control->setSelectedSegmentIndex(1);  // "Paid"
    EXPECT_TRUE(sent.empty());
    control->insertSegmentWithTitle("New", 0);
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    control->insertSegmentWithTitle("Last", 99);  // clamped: appended
    EXPECT_EQ(control->titleForSegmentAtIndex(4), "Last");
    control->removeSegmentAtIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    control->removeSegmentAtIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
    EXPECT_EQ(control->dumpText(), "All|Shipped|Last");

    control->setSelectedSegmentIndex(7);  // outside: none
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
    control->setImage(Image::filled({10, 10}, Color::black()), 0);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), std::nullopt);
    EXPECT_TRUE(control->imageForSegmentAtIndex(0));
    control->removeAllSegments();
    EXPECT_EQ(control->numberOfSegments(), 0u);
}

TEST_F(SegmentTest, FixedWidthsAndAnEqualShareOfTheRest) {
    control->setWidth(60, 0);
    EXPECT_EQ(control->rectForSegmentAtIndex(0), (Rect{0, 0, 60, 29}));
    EXPECT_EQ(control->rectForSegmentAtIndex(1), (Rect{60, 0, 120, 29}));
    EXPECT_EQ(control->rectForSegmentAtIndex(2), (Rect{180, 0, 120, 29}));
    EXPECT_TRUE(control->rectForSegmentAtIndex(3).isNull());
    EXPECT_EQ(control->segmentAtPoint({200, 5}), 2);
    tapSegment(0);
    EXPECT_EQ(sent, (std::vector<int>{0}));

    auto fitted = SegmentedControl::withItems({"A", "Much longer"});
    EXPECT_EQ(fitted->frame().height(), SegmentedControl::kHeight);
    // Both segments as wide as the wider title needs.
    EXPECT_EQ(fitted->rectForSegmentAtIndex(0).width(), fitted->rectForSegmentAtIndex(1).width());
    EXPECT_GT(fitted->frame().width(), 2 * 60);
}

TEST_F(SegmentTest, TitleAttributesFallBackToNormal) {
    TextAttributes red;
    red.foregroundColor = Color::rgba(1, 0, 0);
    control->setTitleTextAttributes(red, ControlStateNormal);
    EXPECT_EQ(control->titleTextAttributesForState(ControlStateNormal), red);
    EXPECT_EQ(control->titleTextAttributesForState(ControlStateSelected), std::nullopt);
    control->setTitleTextAttributes(std::nullopt, ControlStateNormal);
    EXPECT_EQ(control->titleTextAttributesForState(ControlStateNormal), std::nullopt);
}

// The first and last columns of `segment` that hold the title's ink (the tint colour on the
// control's clear segments), in points of the control's bounds.
std::pair<int, int> titleInkColumns(SegmentedControl& control, size_t segment) {
    auto bitmap = snapshotView(control, 1)->bitmap();
    const Rect r = control.rectForSegmentAtIndex(segment);
    int first = -1, last = -1;
    // Inside the border and clear of the dividers, where only the title draws.
    for (int x = static_cast<int>(r.x()) + 3; x < static_cast<int>(r.maxX()) - 3; ++x) {
        for (int y = 4; y < bitmap.height - 4; ++y) {
            if (bitmap.pixels[4 * (y * bitmap.width + x) + 3] > 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(SegmentTest, ContentOffsetMovesOnlyItsOwnSegmentsTitle) {
    const auto centred = titleInkColumns(*control, 1);
    const auto neighbour = titleInkColumns(*control, 2);
    ASSERT_GE(centred.first, 0);
    control->setContentOffset({-8, 0}, 1);
    control->setContentOffset({-8, 0}, 7);  // past the last: ignored
    EXPECT_EQ(control->contentOffsetForSegmentAtIndex(1), (Size{-8, 0}));
    EXPECT_EQ(control->contentOffsetForSegmentAtIndex(0), (Size{}));
    EXPECT_EQ(control->contentOffsetForSegmentAtIndex(7), (Size{}));
    EXPECT_EQ(titleInkColumns(*control, 1), (std::pair{centred.first - 8, centred.second - 8}));
    EXPECT_EQ(titleInkColumns(*control, 2), neighbour);
    // A new title keeps the segment's offset.
    control->setTitle("Paid", 1);
    EXPECT_EQ(titleInkColumns(*control, 1), (std::pair{centred.first - 8, centred.second - 8}));
}

class PageControlTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(pages);
        pages->setNumberOfPages(5);
        pages->addTarget(nullptr, [this](Control& c, unsigned) {
            sent.push_back(static_cast<PageControl&>(c).currentPage());
        }, ControlEventValueChanged);
    }

    test::TestEnvironment env;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 480});
    TouchDriver driver{window};
    std::shared_ptr<PageControl> pages = PageControl::create({0, 100, 200, 37});
    std::vector<int> sent;
};

TEST_F(PageControlTest, TapOnEitherHalfMovesOnePage) {
    driver.tap({150, 118});
    driver.tap({150, 118});
    driver.tap({20, 118});
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 1}));
    pages->setCurrentPage(4);
    driver.tap({190, 118});  // already on the last page: nothing
    pages->setCurrentPage(0);
    driver.tap({10, 118});
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(pages->dumpText(), "1/5");
}

TEST_F(PageControlTest, CurrentPageIsClampedToThePages) {
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 4);
    pages->setCurrentPage(-3);
    EXPECT_EQ(pages->currentPage(), 0);
    pages->setCurrentPage(4);
    pages->setNumberOfPages(2);
    EXPECT_EQ(pages->currentPage(), 1);
    pages->setNumberOfPages(0);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(pages->dumpText(), "0/0");
}

TEST_F(PageControlTest, DeferredDisplayWaitsForUpdate) {
    pages->defersCurrentPageDisplay = true;
    driver.tap({150, 118});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(pages->displayedPage(), 0);
    pages->updateCurrentPageDisplay();
    EXPECT_EQ(pages->displayedPage(), 1);
    pages->setCurrentPage(3);  // a set page shows at once
    EXPECT_EQ(pages->displayedPage(), 3);
}

TEST_F(PageControlTest, SingleHiddenPageTakesNoTouchesAndSizesFollowTheDots) {
    EXPECT_EQ(pages->sizeForNumberOfPages(5), (Size{5 * 7 + 4 * 9, 37}));
    EXPECT_EQ(pages->sizeForNumberOfPages(1), (Size{7, 37}));
    EXPECT_EQ(pages->sizeForNumberOfPages(0), (Size{0, 37}));

    pages->setHidesForSinglePage(true);
    EXPECT_FALSE(pages->isHiddenForSinglePage());
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHiddenForSinglePage());
    auto behind = Control::create({0, 0, 320, 480});
    window->insertSubviewAtIndex(behind, 0);
    int behindTaps = 0;
    behind->addTarget(nullptr, [&](Control&, unsigned) { ++behindTaps; }, ControlEventTouchUpInside);
    driver.tap({150, 118});
    EXPECT_EQ(behindTaps, 1);
}

}  // namespace
