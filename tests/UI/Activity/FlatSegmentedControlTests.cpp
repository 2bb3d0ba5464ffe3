// The flat segmented control: woken from an interface file it is restyled in its main colour
// and resized; made in code it keeps the plain control's look.
#include <array>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "UI/Activity/FlatSegmentedControl.h"
#include "support/TestEnvironment.h"
#include "ui/ImageCodec.h"
#include "ui/Layer.h"

namespace {

const ui::Color kMain = ui::Color::rgba(0.69, 0.09, 0, 1);

// The straight RGBA of a pixel in the middle of the image.
std::array<uint8_t, 4> middlePixel(const ui::Image& image) {
    const auto bitmap = image.bitmap();
    const uint8_t* at = bitmap.row(bitmap.height / 2) + (bitmap.width / 2) * 4;
    return {at[0], at[1], at[2], at[3]};
}

TEST(FlatSegmentedControl, FromAnInterfaceFileItIsFlatInTheMainColourAt200By30) {
    test::TestEnvironment env;
    auto control = FlatSegmentedControl::fromInterfaceFile({20, 40, 300, 50}, {"日历", "列表"});
    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(control->frame(), (ui::Rect{20, 40, 200, 30}));
    EXPECT_EQ(control->layer()->cornerRadius(), 5);
    EXPECT_EQ(control->layer()->borderWidth(), 1);
    EXPECT_EQ(control->layer()->borderColor(), kMain);

    auto normal = control->titleTextAttributesForState(ui::ControlStateNormal);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->foregroundColor, kMain);
    EXPECT_EQ(normal->font->pointSize, 14);
    // The selected segment's title stays readable on its filled background.
    EXPECT_EQ(control->titleTextAttributesForState(ui::ControlStateSelected)->foregroundColor, ui::Color::whiteColor());
    EXPECT_EQ(control->titleTextAttributesForState(ui::ControlStateHighlighted)->foregroundColor, ui::Color::whiteColor());

    auto selected = control->backgroundImageForState(ui::ControlStateSelected);
    auto unselected = control->backgroundImageForState(ui::ControlStateNormal);
    ASSERT_TRUE(selected && unselected);
    EXPECT_EQ(selected->size(), (ui::Size{10, 40}));
    const auto fill = middlePixel(*selected);
    EXPECT_NEAR(fill[0], 176, 1);
    EXPECT_NEAR(fill[1], 23, 1);
    EXPECT_EQ(fill[2], 0);
    EXPECT_EQ(fill[3], 255);
    EXPECT_EQ(middlePixel(*unselected)[3], 0);
    // No divider shows between segments.
    auto divider = control->dividerImageForLeftSegmentState(ui::ControlStateNormal, ui::ControlStateNormal);
    ASSERT_TRUE(divider);
    EXPECT_EQ(divider->size(), (ui::Size{1, 1}));
    EXPECT_EQ(middlePixel(*divider)[3], 0);
}

TEST(FlatSegmentedControl, MadeInCodeItKeepsThePlainLook) {
    test::TestEnvironment env;
    auto control = FlatSegmentedControl::withItems({"日历", "列表"});
    EXPECT_FALSE(control->backgroundImageForState(ui::ControlStateSelected));
    EXPECT_FALSE(control->titleTextAttributesForState(ui::ControlStateNormal));
    EXPECT_EQ(control->layer()->borderWidth(), 0);
    EXPECT_NE(control->frame().size, (ui::Size{200, 30}));
}

}  // namespace
