// Gradient layers: the fill runs between the unit end points across the whole bounds, and a
// change of colours shows at the next rendering.
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/GradientLayer.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"

namespace {

TEST(GradientLayerTest, FillsTheBoundsBetweenItsEndPoints) {
    test::TestEnvironment env;
    auto layer = ui::GradientLayer::create();
    layer->setBounds({0, 0, 100, 10});
    layer->setColors({ui::Color::rgba(1, 0, 0), ui::Color::rgba(0, 0, 1)});
    layer->setStartPoint({0, 0.5});
    layer->setEndPoint({1, 0.5});
    auto image = ui::snapshotLayer(*layer);
    ASSERT_TRUE(image);
    const ui::Bitmap px = image->bitmap();
    ASSERT_EQ(px.width, 100);
    EXPECT_GT(px.pixel(0, 5).r, 240);
    EXPECT_LT(px.pixel(0, 5).b, 15);
    EXPECT_GT(px.pixel(99, 5).b, 240);
    EXPECT_NEAR(px.pixel(50, 0).r, 127, 6);  // left to right, the same on every row
    EXPECT_NEAR(px.pixel(50, 9).b, 127, 6);

    layer->setColors({ui::Color::rgba(0, 1, 0), ui::Color::rgba(0, 1, 0)});
    image = ui::snapshotLayer(*layer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().pixel(10, 5), (ui::Rgba{0, 255, 0, 255}));
}

}  // namespace
