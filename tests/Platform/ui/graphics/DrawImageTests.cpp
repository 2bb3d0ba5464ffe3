#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

using ui::Color;
using ui::GraphicsContext;
using ui::ImageOrientation;
using ui::Opacity;
using ui::Rgba;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A transparent image context; nullptr when the size is refused (callers ASSERT it).
std::unique_ptr<GraphicsContext> canvas(double w, double h, double scale = 1) {
    return GraphicsContext::imageContext({w, h}, Opacity::Transparent, scale);
}

TEST(DrawImage, HonoursOrientation) {
    // Stored 3 × 2: red at the stored top left, the rest white. Each orientation must show the
    // red pixel where the orientation puts the stored top left, upright.
    struct Case {
        ImageOrientation orientation;
        int redX, redY;  // in the upright picture
    } cases[] = {
        {ImageOrientation::Up, 0, 0},         {ImageOrientation::Down, 2, 1},
        {ImageOrientation::Left, 0, 2},       {ImageOrientation::Right, 1, 0},
        {ImageOrientation::UpMirrored, 2, 0}, {ImageOrientation::DownMirrored, 0, 1},
        {ImageOrientation::LeftMirrored, 0, 0}, {ImageOrientation::RightMirrored, 1, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.orientation));
        auto image = graphicstest::imageOf(3, 2, {kRed, kWhite, kWhite, kWhite, kWhite, kWhite}, 1, k.orientation);
        ASSERT_TRUE(image);
        ui::Size size = image->size();
        auto c = canvas(size.width, size.height);
        ASSERT_TRUE(c);
        c->drawImage(*image, ui::Point{0, 0});
        EXPECT_PIXEL(*c, k.redX, k.redY, kRed);
        EXPECT_PIXEL(*c, k.redX == 0 ? 1 : 0, k.redY, kWhite);
        EXPECT_PIXEL(*c, k.redX, k.redY == 0 ? 1 : 0, kWhite);
    }
}

TEST(DrawImage, PointsAtTheImageScaleAndTheContextBlendAndAlpha) {
    // A 4 × 4-pixel image at scale 2 is 2 × 2 points.
    ui::Bitmap quadrants(4, 4, kBlue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) quadrants.setPixel(x, y, kRed);
    auto image = ui::Image::withBitmap(quadrants, 2);
    ASSERT_TRUE(image);
    auto c = canvas(4, 4);
    ASSERT_TRUE(c);
    c->drawImage(*image, ui::Point{1, 1});
    EXPECT_PIXEL(*c, 1, 1, kRed);
    EXPECT_PIXEL(*c, 2, 2, kBlue);
    EXPECT_PIXEL(*c, 0, 0, kClear);
    EXPECT_PIXEL(*c, 3, 3, kClear);

    auto blended = canvas(2, 2);
    ASSERT_TRUE(blended);
    blended->setFillColor(Color::rgba(1, 1, 1));
    blended->fillRect({0, 0, 2, 2});
    auto grey = ui::Image::filled({1, 1}, Color::rgba(0.5, 0.5, 0.5));
    blended->drawImage(*grey, {0, 0, 1, 1}, ui::BlendMode::Multiply, 0.5);
    EXPECT_PIXEL(*blended, 0, 0, (Rgba{191, 191, 191, 255}));
    EXPECT_EQ(blended->blendMode(), ui::BlendMode::Normal) << "the mode was for that drawing only";
    blended->setAlpha(0.5);
    blended->drawImage(*grey, {1, 1, 1, 1});
    EXPECT_PIXEL(*blended, 1, 1, (Rgba{191, 191, 191, 255}));
}

TEST(DrawImage, StretchableImagesKeepTheirCaps) {
    // 5 × 5: a 2-pixel green frame round a blue centre pixel; caps of 2 on every side.
    ui::Bitmap frame(5, 5, kGreen);
    frame.setPixel(2, 2, kBlue);
    auto framed = ui::Image::withBitmap(frame);
    ASSERT_TRUE(framed);
    auto image = framed->resizable({2, 2, 2, 2});
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->isStretchable());
    auto c = canvas(20, 12);
    ASSERT_TRUE(c);
    c->drawImage(*image, {0, 0, 20, 12});
    for (auto [x, y] : {std::pair{0, 0}, {1, 6}, {19, 11}, {10, 1}, {18, 6}}) EXPECT_PIXEL(*c, x, y, kGreen);
    for (auto [x, y] : {std::pair{2, 2}, {10, 6}, {17, 9}}) EXPECT_PIXEL(*c, x, y, kBlue);

    // Smaller than the caps: they shrink in proportion, leaving no middle.
    auto small = canvas(2, 2);
    ASSERT_TRUE(small);
    small->drawImage(*image, {0, 0, 2, 2});
    EXPECT_PIXEL(*small, 0, 0, kGreen);
    EXPECT_PIXEL(*small, 1, 1, kGreen);

    // The platform's stretchable form: left cap 1, top cap 1, a one-pixel middle.
    ui::Bitmap bar(3, 3, kRed);
    bar.setPixel(1, 1, kWhite);
    auto barImage = ui::Image::withBitmap(bar);
    ASSERT_TRUE(barImage);
    auto stretched = barImage->stretchable(1, 1);
    ASSERT_TRUE(stretched);
    auto s = canvas(30, 3);
    ASSERT_TRUE(s);
    s->drawImage(*stretched, {0, 0, 30, 3});
    EXPECT_PIXEL(*s, 0, 1, kRed);
    EXPECT_PIXEL(*s, 1, 1, kWhite) << "the middle does not blend with the caps";
    EXPECT_PIXEL(*s, 28, 1, kWhite);
    EXPECT_PIXEL(*s, 29, 1, kRed);
}

TEST(DrawImage, TilesAndRawPixels) {
    auto tile = graphicstest::imageOf(2, 2, {kRed, kClear, kClear, kBlue});
    ASSERT_TRUE(tile);
    auto c = canvas(8, 8);
    ASSERT_TRUE(c);
    c->drawTiledImage(*tile, {1, 1, 5, 5});
    EXPECT_PIXEL(*c, 1, 1, kRed) << "the first tile at the rectangle's origin";
    EXPECT_PIXEL(*c, 3, 3, kRed);
    EXPECT_PIXEL(*c, 5, 5, kRed);
    EXPECT_PIXEL(*c, 4, 4, kBlue);
    EXPECT_PIXEL(*c, 6, 6, kClear) << "clipped to the rectangle";
    EXPECT_PIXEL(*c, 0, 0, kClear);

    // Stored pixels drawn into a bottom-up bitmap context come out upright, orientation aside.
    auto topRed = graphicstest::imageOf(1, 2, {kRed, kBlue}, 1, ImageOrientation::Down);
    ASSERT_TRUE(topRed);
    auto bitmap = GraphicsContext::bitmapContext(1, 2);
    ASSERT_TRUE(bitmap);
    bitmap->drawImagePixels(*topRed, {0, 0, 1, 2});
    EXPECT_PIXEL(*bitmap, 0, 0, kRed);
    EXPECT_PIXEL(*bitmap, 0, 1, kBlue);
    // drawImage, by contrast, puts the image's top at min y: in a bottom-up space that is the
    // bottom, as the platform's bitmap contexts do before a caller flips them.
    auto plain = GraphicsContext::bitmapContext(1, 2);
    ASSERT_TRUE(plain);
    auto upright = graphicstest::imageOf(1, 2, {kRed, kBlue});
    ASSERT_TRUE(upright);
    plain->drawImage(*upright, {0, 0, 1, 2});
    EXPECT_PIXEL(*plain, 0, 1, kRed);
}

// Composition: a shadowed rounded card with a gradient face and a border, a clipped circle
// and a dashed line, at scale 2.
TEST(DrawImage, CompositionMatchesGolden) {
    auto c = canvas(60, 40, 2);
    ASSERT_TRUE(c);
    c->setFillColor(Color::hex(0xF4F4F4));
    c->fillRect({0, 0, 60, 40});

    ui::BezierPath card = ui::BezierPath::roundedRect({8, 6, 40, 26}, 6);
    c->save();
    c->setShadow({2, 3}, 4, Color::rgba(0, 0, 0, 0.5));
    c->setFillColor(Color::whiteColor());
    card.fill(*c);
    c->restore();

    c->save();
    card.addClip(*c);
    ui::Gradient g{{Color::hex(0xD00000), Color::hex(0xFFB000)}, {}};
    c->drawLinearGradient(g, {8, 6}, {8, 32});
    c->restore();

    card.lineWidth = 1.5;
    c->setStrokeColor(Color::hex(0x333333));
    card.stroke(*c);

    c->save();
    c->addEllipseInRect({40, 20, 16, 16});
    c->clip();
    c->drawRadialGradient({{Color::whiteColor(), Color::hex(0x2060FF)}, {}}, {45, 25}, 0, {48, 28}, 8,
                          ui::GradientDrawsAfterEnd);
    c->restore();

    c->setStrokeColor(Color::rgba(0, 0.5, 0, 0.8));
    c->setLineDash({3, 2});
    c->setLineCap(ui::LineCap::Round);
    c->moveTo({4, 37});
    c->addLineTo({36, 37});
    c->strokePath();

    auto image = c->makeImage();
    ASSERT_TRUE(image);
    graphicstest::expectMatchesGolden(image->bitmap(), "composition");
}

}  // namespace
