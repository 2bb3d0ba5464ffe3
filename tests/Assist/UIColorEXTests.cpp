#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "base/Device.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

using UIColorEX::colorWithHexValue;

void expectChannels(const ui::Color& c, double r, double g, double b, double a, const std::string& what = "") {
    EXPECT_FLOAT_EQ(static_cast<float>(c.red), static_cast<float>(r)) << what;
    EXPECT_FLOAT_EQ(static_cast<float>(c.green), static_cast<float>(g)) << what;
    EXPECT_FLOAT_EQ(static_cast<float>(c.blue), static_cast<float>(b)) << what;
    EXPECT_FLOAT_EQ(static_cast<float>(c.alpha), static_cast<float>(a)) << what;
}

TEST(UIColorEXTest, HexValues) {
    expectChannels(colorWithHexValue(0xFF0000), 1, 0, 0, 1, "opaque red");
    expectChannels(colorWithHexValue(0x000000, 0), 0, 0, 0, 0, "transparent black");
    EXPECT_EQ(colorWithHexValue(0xAB123456), colorWithHexValue(0x123456)) << "bits 24 to 31 are ignored";
    expectChannels(colorWithHexValue(0x336699, 128), 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 128 / 255.0);
    EXPECT_NE(colorWithHexValue(0, 128).alpha, 0.5);
    // The values went through 32-bit floats, as the platform keeps them.
    EXPECT_EQ(colorWithHexValue(0x010000).red, static_cast<double>(static_cast<float>(1 / 255.0)));
    EXPECT_GT(colorWithHexValue(0xFFFFFF, 510).alpha, 1.9) << "the alpha is not clamped";
}

TEST(UIColorEXTest, ComponentsByKind) {
    auto rgb = UIColorEX::components(ui::Color::rgba(0.2, 0.4, 0.6, 0.8));
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(std::dynamic_pointer_cast<UIARGBColorComponents>(rgb));
    EXPECT_FLOAT_EQ(rgb->red(), 0.2f);
    EXPECT_FLOAT_EQ(rgb->green(), 0.4f);
    EXPECT_FLOAT_EQ(rgb->blue(), 0.6f);
    EXPECT_FLOAT_EQ(rgb->alpha(), 0.8f);

    auto grey = UIColorEX::components(ui::Color::white(0.3, 0.5));
    ASSERT_TRUE(grey);
    EXPECT_TRUE(std::dynamic_pointer_cast<UIAMonochromeColorComponents>(grey));
    EXPECT_FLOAT_EQ(grey->red(), 0.3f);
    EXPECT_EQ(grey->red(), grey->green());
    EXPECT_EQ(grey->red(), grey->blue());
    EXPECT_FLOAT_EQ(grey->alpha(), 0.5f);

    // A pattern colour has no channels: they read as 0, so a new alpha gives black.
    auto tile = ui::Image::filled({2, 2}, ui::Color::rgba(1, 0, 0));
    ui::Color pattern = ui::Color::patternImage(tile);
    EXPECT_EQ(UIColorEX::components(pattern), nullptr);
    expectChannels(UIColorEX::colorWithAlpha(pattern, 0.4f), 0, 0, 0, 0.4f);
    expectChannels(UIColorEX::colorWithAlpha(colorWithHexValue(0x00FF00), 0.25f), 0, 1, 0, 0.25);
}

TEST(UIColorEXTest, MixingWeighsHueByAlpha) {
    const ui::Color red = ui::Color::rgba(0.9, 0.1, 0.3, 0.8);
    const ui::Color clear = ui::Color::rgba(0.2, 0.7, 0.5, 0);
    for (float ratio : {0.1f, 0.25f, 0.5f, 1.0f}) {
        ui::Color mixed = UIColorEX::mixedColorWithColor(red, clear, ratio);
        // The transparent colour lends no hue; the receiver's channels stay exactly.
        EXPECT_EQ(mixed.red, static_cast<float>(0.9)) << ratio;
        EXPECT_EQ(mixed.green, static_cast<float>(0.1)) << ratio;
        EXPECT_EQ(mixed.blue, static_cast<float>(0.3)) << ratio;
        EXPECT_FLOAT_EQ(static_cast<float>(mixed.alpha), ratio * 0.8f) << ratio;
    }
    // Two opaque colours mix by the ratio.
    expectChannels(UIColorEX::mixedColorWithColor(colorWithHexValue(0xFF0000), colorWithHexValue(0x0000FF), 0.25f),
                   0.25, 0, 0.75, 1);
    // Nothing visible on either side: transparent black.
    EXPECT_EQ(UIColorEX::mixedColorWithColor(clear, red, 1.0f), ui::Color::clear());
}

TEST(UIColorEXTest, HighlightedColour) {
    expectChannels(UIColorEX::highligtedColor(colorWithHexValue(0x000000)), 0.75, 0.75, 0.75, 1, "black");
    // A quarter of the colour over the background, keeping the colour's own alpha.
    expectChannels(UIColorEX::highligtedColorForBackgroundColor(ui::Color::rgba(1, 0, 0, 0.5), ui::Color::black()),
                   1.0 / 7, 0, 0, 0.5, "half-transparent red over black");
}

TEST(UIColorEXTest, HexTextToColour) {
    struct Case {
        const char* text;
        std::optional<uint32_t> hex;
    };
    for (const Case& c : {Case{"ff0000", 0xFF0000}, Case{"  0x00FF00", 0x00FF00}, Case{"0X0000ff", 0x0000FF},
                          Case{"abcdefzz", 0xABCDEF}, Case{"1ff0000", 0xFF0000}, Case{"", std::nullopt},
                          Case{"zz", std::nullopt}, Case{"#ff0000", std::nullopt}}) {
        std::optional<ui::Color> color = UIColorEX::toUIColor(c.text);
        ASSERT_EQ(color.has_value(), c.hex.has_value()) << c.text;
        if (c.hex) {
            EXPECT_EQ(*color, colorWithHexValue(*c.hex)) << c.text;
        }
    }
}

TEST(UIColorEXTest, ColourImages) {
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 2; });
    auto image = UIColorEX::imageOfSize(colorWithHexValue(0x3366CC), {3, 2});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{3, 2}));
    EXPECT_EQ(image->scale(), 2);
    ASSERT_EQ(image->pixelWidth(), 6);
    EXPECT_EQ(image->bitmap().pixel(5, 3), (ui::Rgba{0x33, 0x66, 0xCC, 255}));

    auto dot = UIColorEX::image(colorWithHexValue(0xFF0000, 128));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (ui::Size{1, 1}));
    ui::Rgba p = dot->bitmap().pixel(0, 0);
    EXPECT_NEAR(p.r, 255, 1);
    EXPECT_NEAR(p.a, 128, 1);
    base::Device::resetForTesting();
}

}  // namespace
