// The star rating (touches to fractional ratings, clamping, rounding when drawn, the lift
// callback), the segmented control's old-system look and sizes, and the non-clearing view.
#include <memory>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDStar.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class StarTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        star->emptyImage = UIColorEX::imageOfSize(ui::Color::white(0.8), {20, 20});
        star->fullImage = UIColorEX::imageOfSize(ui::Color::rgba(1, 0, 0), {20, 20});
        star->maxStarCount = 5;
        star->space = 5;
        window->addSubview(star);
        star->addResponse(owner, [this](ZDStar& s) { lifted.push_back(s.selectedCount()); });
    }
    double tapAt(double x) {
        ui::TouchDriver(window).tap({100 + x, 110});
        env.runUntilIdle();
        return star->selectedCount();
    }
    // Full (red) stars drawn, counted at each star's middle.
    int fullStarsShown() {
        auto bitmap = ui::snapshotView(*star, 1)->bitmap();
        int count = 0;
        for (int i = 0; i < 5; ++i) {
            const auto p = bitmap.pixel(i * 25 + 10, 10);
            count += p.r > 200 && p.g < 50;
        }
        return count;
    }
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDStar> star = ZDStar::create({100, 100, 120, 20});
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<double> lifted;
};

TEST_F(StarTest, TouchesGiveFractionalRatingsWithinTheRow) {
    struct Case {
        double x, rating;
    };
    for (const Case c : {Case{52, 2.1}, Case{65, 2.75}, Case{22, 1.1}, Case{0, 0}})
        EXPECT_DOUBLE_EQ(tapAt(c.x), c.rating) << c.x;
    EXPECT_EQ(lifted.size(), 4u);

    // A drag past the width plus the space changes nothing; within it, the rating is clamped
    // to the row; leaving the row on the left ends at 0, not below.
    ui::TouchDriver fingers(window);
    auto finger = fingers.down({152, 110});
    fingers.move(finger, {226, 110});
    EXPECT_DOUBLE_EQ(star->selectedCount(), 2.1);
    fingers.move(finger, {224, 110});
    EXPECT_DOUBLE_EQ(star->selectedCount(), 5);
    fingers.move(finger, {60, 110});
    EXPECT_EQ(star->selectedCount(), 0);
    fingers.cancel({finger});  // a cancelled touch reports nothing
    EXPECT_EQ(lifted.size(), 4u);

    owner.reset();  // a gone target is not called
    tapAt(10);
    EXPECT_EQ(lifted.size(), 4u);
}

TEST_F(StarTest, DrawingRoundsHalvesUp) {
    struct Case {
        double rating;
        int shown;
    };
    for (const Case c : {Case{0.49, 0}, Case{0.5, 1}, Case{2.49, 2}, Case{2.5, 3}, Case{5, 5}}) {
        star->setSelectedCount(c.rating);
        EXPECT_EQ(fullStarsShown(), c.shown) << c.rating;
    }
}

TEST_F(StarTest, ZeroWideOrMissingStarsIgnoreTouches) {
    star->emptyImage = ui::Image::filled({0, 20}, ui::Color::black());
    tapAt(30);
    star->emptyImage = nullptr;
    tapAt(30);
    EXPECT_EQ(star->selectedCount(), 0);
}

TEST(SegmentedControl, OldSystemsGetTheFlatLookAndFixedHeight) {
    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "6.1.3"; });
    ASSERT_TRUE(ZDSegmentedControl::isOldSystem());
    auto control = ZDSegmentedControl::withItems({"A", "B", "C"});
    EXPECT_EQ(control->layer()->cornerRadius(), 4);
    EXPECT_EQ(control->layer()->borderWidth(), 1);
    EXPECT_EQ(control->frame().height(), 29);
    control->setFrame({});
    EXPECT_EQ(control->frame().size, ui::Size(241, 29));
    control->setFrame({0, 0, 1.5, 10});
    EXPECT_EQ(control->frame().width(), 1.5);

    const auto tint = ui::Color::rgba(0.9, 0.2, 0.1);
    control->setTintColor(tint);
    EXPECT_EQ(control->layer()->borderColor(), tint);
    auto normal = control->titleTextAttributesForState(ui::ControlStateNormal);
    ASSERT_TRUE(normal && normal->font);
    EXPECT_EQ(normal->font->family, "HelveticaNeue-Medium");
    EXPECT_EQ(normal->foregroundColor, tint);
    auto selected = control->titleTextAttributesForState(ui::ControlStateSelected);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->foregroundColor, ui::Color::whiteColor());  // the background showing through
    EXPECT_NE(control->backgroundImageForState(ui::ControlStateSelected), nullptr);
    EXPECT_NE(control->dividerImageForLeftSegmentState(ui::ControlStateNormal, ui::ControlStateNormal), nullptr);
}

TEST(SegmentedControl, NewSystemsKeepTheFrameButNotAShortIntrinsicSize) {
    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "7.0.3"; });
    ASSERT_FALSE(ZDSegmentedControl::isOldSystem());
    auto control = ZDSegmentedControl::create({0, 0, 200, 0});
    control->insertSegmentWithTitle("A", 0);
    EXPECT_EQ(control->frame().height(), 0);
    EXPECT_GE(control->intrinsicContentSize().height, 29);
    EXPECT_EQ(control->layer()->borderWidth(), 0);
}

TEST(NonClearBgColorView, KeepsItsColourWhenSetClear) {
    auto view = ZDNonClearBgColorView::create({0, 0, 10, 10});
    view->setBackgroundColor(ui::Color::rgba(1, 0, 0));
    view->setBackgroundColor(ui::Color::clear());
    EXPECT_EQ(view->backgroundColor(), ui::Color::rgba(1, 0, 0));
    view->setBackgroundColor(ui::Color::rgba(1, 0, 0, 0.01));
    EXPECT_EQ(view->backgroundColor(), ui::Color::rgba(1, 0, 0, 0.01));
}

}  // namespace
