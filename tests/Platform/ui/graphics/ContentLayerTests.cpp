// Layers that draw their own content: a gradient between two unit points, a text string
// placed by its alignment, and a shape filled by its path's fill rule.
#include <memory>

#include <gtest/gtest.h>

#include "ui/GradientLayer.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ShapeLayer.h"
#include "ui/Snapshot.h"
#include "ui/TextLayer.h"

namespace {

ui::Rgba rgb(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

bool close(ui::Rgba a, ui::Rgba b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3 && a.a == b.a;
}

TEST(ContentLayerTest, GradientRunsFromTheStartPointToTheEndPoint) {
    auto layer = ui::GradientLayer::create();
    layer->setFrame({0, 0, 10, 100});
    layer->setColors({ui::Color::hex(0x202020), ui::Color::hex(0xE0E0E0)});
    layer->setStartPoint({0, 1});  // from the bottom up
    layer->setEndPoint({0, 0});
    auto image = ui::snapshotLayer(*layer);
    ASSERT_TRUE(image);
    ui::Bitmap bits = image->bitmap();
    EXPECT_TRUE(close(bits.pixel(5, 99), rgb(0x20)));
    EXPECT_TRUE(close(bits.pixel(5, 0), rgb(0xE0)));
    EXPECT_TRUE(close(bits.pixel(5, 50), rgb((0x20 + 0xE0) / 2)));
    EXPECT_TRUE(close(bits.pixel(0, 50), bits.pixel(9, 50)));  // a vertical gradient

    layer->setStartPoint({0, 0.5});  // stops are extended beyond the points
    layer->setEndPoint({0, 0.5001});
    image = ui::snapshotLayer(*layer);
    ASSERT_TRUE(image);
    EXPECT_TRUE(close(image->bitmap().pixel(5, 10), rgb(0x20)));
    EXPECT_TRUE(close(image->bitmap().pixel(5, 90), rgb(0xE0)));
}

TEST(ContentLayerTest, TextIsPlacedByTheAlignment) {
    auto layer = ui::TextLayer::create();
    layer->setFrame({0, 0, 120, 20});
    layer->setString("WW");
    layer->setFontSize(12);
    layer->setForegroundColor(ui::Color::black());
    auto inkColumns = [&] {
        auto image = ui::snapshotLayer(*layer);
        std::pair<int, int> span{-1, -1};
        if (!image)
            return span;
        ui::Bitmap bits = image->bitmap();
        for (int x = 0; x < bits.width; ++x)
            for (int y = 0; y < bits.height; ++y)
                if (bits.pixel(x, y).a > 128) {
                    if (span.first < 0)
                        span.first = x;
                    span.second = x;
                }
        return span;
    };
    auto natural = inkColumns();
    ASSERT_GE(natural.first, 0);
    EXPECT_LT(natural.first, 3);
    layer->setAlignmentMode(ui::TextLayer::AlignmentCenter);
    auto centred = inkColumns();
    EXPECT_NEAR((centred.first + centred.second) / 2.0, 60, 2);
    layer->setAlignmentMode(ui::TextLayer::AlignmentRight);
    EXPECT_GT(inkColumns().second, 115);
}

// A frame with a hole: the even-odd rule leaves the inner square empty, the non-zero rule
// (the default) fills it.
TEST(ContentLayerTest, AShapeFillsByItsPathsFillRule) {
    auto layer = ui::ShapeLayer::create();
    layer->setFrame({0, 0, 40, 40});
    ui::BezierPath path = ui::BezierPath::rect({0, 0, 40, 40});
    path.appendPath(ui::BezierPath::rect({10, 10, 20, 20}));
    layer->setFillColor(ui::Color::black());
    for (bool evenOdd : {true, false}) {
        path.usesEvenOddFillRule = evenOdd;
        layer->setPath(path);
        auto image = ui::snapshotLayer(*layer);
        ASSERT_TRUE(image);
        ui::Bitmap bits = image->bitmap();
        EXPECT_EQ(bits.pixel(5, 5).a, 255) << evenOdd;
        EXPECT_EQ(bits.pixel(20, 20).a, evenOdd ? 0 : 255) << evenOdd;
    }
}

}  // namespace
