#include "ui/GraphicsContext.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "base/Device.h"
#include "ui/BezierPath.h"

using ui::Color;
using ui::GraphicsContext;
using ui::Opacity;
using ui::Rect;
using ui::Rgba;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// A transparent image context; nullptr when the size is refused (callers ASSERT it).
std::unique_ptr<GraphicsContext> canvas(double w, double h, double scale = 1) {
    return GraphicsContext::imageContext({w, h}, Opacity::Transparent, scale);
}

TEST(GraphicsContext, FillsInPointsAtTheContextScaleWithPremultipliedPixels) {
    auto c = canvas(4, 4, 2);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->size(), (ui::Size{4, 4}));
    c->setFillColor(Color::rgba(1, 0, 0, 0.5));
    c->fillRect({1, 1, 2, 2});  // pixels 2…5
    EXPECT_EQ(graphicstest::rawPixelAt(*c, 2, 2), 0x80800000u) << "stored premultiplied";
    EXPECT_PIXEL(*c, 2, 2, (Rgba{255, 0, 0, 128}));
    EXPECT_PIXEL(*c, 5, 5, (Rgba{255, 0, 0, 128}));
    EXPECT_PIXEL(*c, 1, 1, kClear);
    EXPECT_PIXEL(*c, 6, 3, kClear);

    auto image = c->makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{4, 4}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->bitmap().pixel(3, 3), (Rgba{255, 0, 0, 128}));
    c->fillRect({0, 0, 4, 4});
    EXPECT_EQ(image->bitmap().pixel(0, 0), kClear) << "the image is a copy";
}

TEST(GraphicsContext, ImageContextSizesAndOpacity) {
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 3; });
    auto atScreenScale = GraphicsContext::imageContext({10, 5}, Opacity::Transparent, 0);
    ASSERT_TRUE(atScreenScale);
    EXPECT_EQ(atScreenScale->scale(), 3);
    auto atScreenScaleImage = atScreenScale->makeImage();
    ASSERT_TRUE(atScreenScaleImage);
    EXPECT_EQ(atScreenScaleImage->pixelWidth(), 30);
    auto partPixel = GraphicsContext::imageContext({10.2, 1}, Opacity::Transparent, 1);
    ASSERT_TRUE(partPixel);
    auto partPixelImage = partPixel->makeImage();
    ASSERT_TRUE(partPixelImage);
    EXPECT_EQ(partPixelImage->pixelWidth(), 11) << "a part pixel is a whole pixel";
    EXPECT_FALSE(GraphicsContext::imageContext({0, 10}, Opacity::Transparent, 1));
    EXPECT_FALSE(GraphicsContext::imageContext({-5, 10}, Opacity::Transparent, 1));
    EXPECT_FALSE(GraphicsContext::imageContext({100000, 100000}, Opacity::Transparent, 1));
    EXPECT_FALSE(GraphicsContext::bitmapContext(0, 3));

    auto opaque = GraphicsContext::imageContext({2, 2}, Opacity::Opaque, 1);
    ASSERT_TRUE(opaque);
    opaque->setFillColor(Color::rgba(0, 0, 1, 0.5));
    opaque->fillRect({0, 0, 1, 1});
    auto image = opaque->makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().pixel(1, 1), (Rgba{0, 0, 0, 255})) << "opaque contexts start black";
    EXPECT_EQ(image->bitmap().pixel(0, 0), (Rgba{0, 0, 128, 255}));
}

TEST(GraphicsContext, BitmapContextHasItsOriginAtTheBottomLeft) {
    auto c = GraphicsContext::bitmapContext(4, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->currentTransform(), (ui::AffineTransform{1, 0, 0, -1, 0, 3}));
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({0, 0, 4, 1});
    EXPECT_PIXEL(*c, 0, 2, kRed) << "y = 0 is the bottom row";
    EXPECT_PIXEL(*c, 0, 0, kClear);

    c->save();
    c->flipVertically();
    EXPECT_TRUE(c->currentTransform().isIdentity()) << "flipped to top-down";
    c->setFillColor(Color::rgba(0, 0, 1));
    c->fillRect({0, 0, 4, 1});
    c->restore();
    EXPECT_PIXEL(*c, 3, 0, kBlue);
    EXPECT_EQ(c->baseTransform(), c->currentTransform());

    auto image = c->makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->size(), (ui::Size{4, 3}));
}

TEST(GraphicsContext, TransformsComposeLikeTheToolkit) {
    auto c = canvas(20, 20);
    ASSERT_TRUE(c);
    c->translate(10, 0);
    c->scaleBy(2, 2);
    // (1, 1) → scaled (2, 2) → moved (12, 2).
    ui::Point p = c->currentTransform().apply(ui::Point{1, 1});
    EXPECT_EQ(p, (ui::Point{12, 2}));
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({0, 0, 1, 1});
    EXPECT_PIXEL(*c, 10, 0, kRed);
    EXPECT_PIXEL(*c, 11, 1, kRed);
    EXPECT_PIXEL(*c, 12, 2, kClear);

    c->save();
    c->scaleBy(0, 1);  // nothing can be drawn through this
    c->fillRect({0, 0, 100, 100});
    c->restore();
    EXPECT_PIXEL(*c, 0, 19, kClear);
    c->rotate(std::numbers::pi / 2);
    c->fillRect({0, 0, 1, 1});  // now at x 10−12 (turned to −x), y 0…2
    EXPECT_PIXEL(*c, 8, 0, kRed);
    EXPECT_EQ(cairo_status(c->cairo()), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsContext, FillRulesAndClipping) {
    for (auto rule : {ui::FillRule::NonZero, ui::FillRule::EvenOdd}) {
        auto c = canvas(30, 30);
        ASSERT_TRUE(c);
        c->setFillColor(Color::rgba(1, 0, 0));
        c->addRect({0, 0, 30, 30});
        c->addRect({10, 10, 10, 10});
        c->fillPath(rule);
        EXPECT_PIXEL(*c, 5, 5, kRed);
        EXPECT_PIXEL(*c, 15, 15, rule == ui::FillRule::NonZero ? kRed : kClear);
        EXPECT_TRUE(c->isPathEmpty());
    }

    auto c = canvas(20, 20);
    ASSERT_TRUE(c);
    c->save();
    c->clipToRect({5, 5, 10, 10});
    EXPECT_EQ(c->clipBoundingBox(), Rect(5, 5, 10, 10));
    c->addEllipseInRect({5, 5, 10, 10});
    c->clip();
    c->setFillColor(Color::rgba(0, 0, 1));
    c->fillRect({0, 0, 20, 20});
    EXPECT_PIXEL(*c, 10, 10, kBlue);
    EXPECT_PIXEL(*c, 2, 10, kClear) << "outside the rectangle";
    EXPECT_PIXEL(*c, 5, 5, kClear) << "inside the rectangle, outside the ellipse";
    c->restore();
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({0, 0, 2, 2});
    EXPECT_PIXEL(*c, 0, 0, kRed) << "restore lifted the clip";
    EXPECT_EQ(c->fillColor(), Color::rgba(1, 0, 0));

    // A pie slice: the arc runs clockwise on screen from 3 o'clock to 6 o'clock.
    auto pie = canvas(20, 20);
    ASSERT_TRUE(pie);
    pie->setFillColor(Color::rgba(1, 0, 0));
    pie->moveTo({10, 10});
    pie->addArc({10, 10}, 8, 0, std::numbers::pi / 2, ui::ArcDirection::Clockwise);
    pie->closePath();
    pie->fillPath();
    EXPECT_PIXEL(*pie, 14, 14, kRed);
    EXPECT_PIXEL(*pie, 14, 5, kClear);
    EXPECT_PIXEL(*pie, 5, 14, kClear);

    c->clearRect({0, 0, 20, 1});
    EXPECT_PIXEL(*c, 0, 0, kClear);
    EXPECT_PIXEL(*c, 0, 1, kRed);
}

TEST(GraphicsContext, ClipsToAnImageMask) {
    // Mask: left half opaque, right half transparent, drawn over the whole 10 × 10.
    ui::Bitmap halves(10, 1);
    for (int x = 0; x < 5; ++x) halves.setPixel(x, 0, {0, 0, 0, 255});
    auto mask = ui::Image::withBitmap(halves);
    ASSERT_TRUE(mask);
    auto c = canvas(10, 10);
    ASSERT_TRUE(c);
    c->save();
    c->clipToMask({0, 0, 10, 10}, *mask);
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({0, 0, 10, 10});
    c->restore();
    EXPECT_PIXEL(*c, 1, 5, kRed);
    EXPECT_PIXEL(*c, 9, 5, kClear);
    c->setFillColor(Color::rgba(0, 0, 1));
    c->fillRect({8, 0, 2, 2});
    EXPECT_PIXEL(*c, 9, 0, kBlue) << "the mask went with restore";

    // A shadow is seen through the mask too: the square's shadow falls across both halves.
    auto shadowed = canvas(10, 10);
    ASSERT_TRUE(shadowed);
    shadowed->clipToMask({0, 0, 10, 10}, *mask);
    shadowed->setShadow({0, 4}, 0, Color::black());
    shadowed->setFillColor(Color::rgba(1, 0, 0));
    shadowed->fillRect({2, 0, 6, 4});
    EXPECT_PIXEL(*shadowed, 3, 2, kRed);
    EXPECT_PIXEL(*shadowed, 3, 6, (Rgba{0, 0, 0, 255}));
    EXPECT_PIXEL(*shadowed, 6, 2, kClear);
    EXPECT_PIXEL(*shadowed, 6, 6, kClear);
}

TEST(GraphicsContext, LineStyleAndDashes) {
    auto c = canvas(20, 6);
    ASSERT_TRUE(c);
    c->setStrokeColor(Color::rgba(1, 0, 0));
    c->setLineWidth(2);
    c->setLineDash({4, 4});
    c->moveTo({0, 2});
    c->addLineTo({20, 2});
    c->strokePath();
    EXPECT_PIXEL(*c, 1, 1, kRed);
    EXPECT_PIXEL(*c, 5, 1, kClear);
    EXPECT_PIXEL(*c, 9, 2, kRed);
    EXPECT_PIXEL(*c, 1, 3, kClear);

    // Unusable dashes draw solid and leave the context working.
    c->setLineDash({-1, 2});
    c->setLineCap(ui::LineCap::Square);
    c->moveTo({2, 5});
    c->addLineTo({10, 5});
    c->strokePath();
    EXPECT_PIXEL(*c, 5, 4, kRed);
    EXPECT_PIXEL(*c, 1, 4, kRed) << "square cap reaches half the width past the end";
    EXPECT_EQ(cairo_status(c->cairo()), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsContext, GradientsPaintTheirEndColoursAndExtensions) {
    ui::Gradient g{{Color::rgba(1, 0, 0), Color::rgba(0, 0, 1)}, {}};
    auto c = canvas(100, 4);
    ASSERT_TRUE(c);
    c->drawLinearGradient(g, {0, 0}, {100, 0});
    EXPECT_PIXEL(*c, 0, 0, (Rgba{254, 0, 1, 255}));
    EXPECT_PIXEL(*c, 99, 0, (Rgba{1, 0, 254, 255}));
    EXPECT_PIXEL(*c, 50, 0, (Rgba{127, 0, 128, 255}));

    ui::Gradient located{{Color::rgba(1, 0, 0), Color::rgba(0, 1, 0), Color::rgba(0, 0, 1)}, {0, 0.2, 1}};
    auto l = canvas(100, 1);
    ASSERT_TRUE(l);
    l->drawLinearGradient(located, {0, 0}, {100, 0}, ui::GradientDrawsBeforeStart | ui::GradientDrawsAfterEnd);
    EXPECT_PIXEL(*l, 20, 0, (Rgba{0, 253, 2, 255})) << "the middle colour at its location";

    struct Case {
        unsigned options;
        Rgba before, after;
    } cases[] = {
        {ui::GradientDrawsNoExtension, kClear, kClear},
        {ui::GradientDrawsBeforeStart, kRed, kClear},
        {ui::GradientDrawsAfterEnd, kClear, kBlue},
        {ui::GradientDrawsBeforeStart | ui::GradientDrawsAfterEnd, kRed, kBlue},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.options);
        auto linear = canvas(100, 1);
        ASSERT_TRUE(linear);
        linear->drawLinearGradient(g, {25, 0}, {75, 0}, k.options);
        EXPECT_PIXEL(*linear, 10, 0, k.before);
        EXPECT_PIXEL(*linear, 90, 0, k.after);
        EXPECT_EQ(graphicstest::pixelAt(*linear, 50, 0).a, 255);

        auto radial = canvas(60, 60);
        ASSERT_TRUE(radial);
        radial->drawRadialGradient(g, {30, 30}, 5, {30, 30}, 20, k.options);
        EXPECT_PIXEL(*radial, 30, 30, k.before);
        EXPECT_PIXEL(*radial, 55, 30, k.after);
        EXPECT_EQ(graphicstest::pixelAt(*radial, 42, 30).a, 255);
    }
}

TEST(GraphicsContext, BlendModesCombineWithWhatIsThere) {
    // Destination (0.8, 0.4, 1.0) opaque; source (0.5, 0.5, 0.25).
    struct Case {
        ui::BlendMode mode;
        double sourceAlpha;
        Rgba expected;
    } cases[] = {
        {ui::BlendMode::Normal, 1, {128, 128, 64, 255}},
        {ui::BlendMode::Multiply, 1, {102, 51, 64, 255}},
        {ui::BlendMode::Screen, 1, {230, 179, 255, 255}},
        {ui::BlendMode::Darken, 1, {128, 102, 64, 255}},
        {ui::BlendMode::Lighten, 1, {204, 128, 255, 255}},
        {ui::BlendMode::Difference, 1, {77, 26, 191, 255}},
        {ui::BlendMode::PlusLighter, 1, {255, 230, 255, 255}},
        {ui::BlendMode::Copy, 0.5, {128, 128, 64, 128}},
        {ui::BlendMode::Clear, 1, {0, 0, 0, 0}},
        {ui::BlendMode::DestinationOver, 1, {204, 102, 255, 255}},
        {ui::BlendMode::DestinationOut, 1, {0, 0, 0, 0}},
        {ui::BlendMode::SourceAtop, 0.5, {166, 115, 159, 255}},
    };
    // Each case runs twice: drawn straight, and through the shadow layer (with the shadow cast
    // off the canvas), which must composite the same way.
    for (const auto& k : cases)
    for (bool layered : {false, true}) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        SCOPED_TRACE(layered ? "layered" : "direct");
        auto c = canvas(4, 4);
        ASSERT_TRUE(c);
        c->setFillColor(Color::rgba(0.8, 0.4, 1.0));
        c->fillRect({0, 0, 4, 4});
        if (layered) c->setShadow({100, 100}, 0, Color::black());
        c->setBlendMode(k.mode);
        EXPECT_EQ(c->blendMode(), k.mode);
        c->setFillColor(Color::rgba(0.5, 0.5, 0.25, k.sourceAlpha));
        c->fillRect({0, 0, 2, 4});
        EXPECT_PIXEL(*c, 1, 1, k.expected);
        EXPECT_PIXEL(*c, 3, 1, (Rgba{204, 102, 255, 255})) << "outside the shape nothing changes";
    }
}

TEST(GraphicsContext, GlobalAlphaScalesEveryDrawing) {
    auto c = canvas(4, 4);
    ASSERT_TRUE(c);
    c->setAlpha(0.5);
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({0, 0, 2, 2});
    c->setStrokeColor(Color::rgba(0, 0, 1, 0.5));
    c->setLineWidth(2);
    c->strokeRect({3, -1, 10, 10});  // the left edge covers column 2…4
    EXPECT_PIXEL(*c, 0, 0, (Rgba{255, 0, 0, 128}));
    EXPECT_PIXEL(*c, 3, 2, (Rgba{0, 0, 255, 64}));
    c->setAlpha(2);
    EXPECT_EQ(c->alpha(), 1);
}

TEST(GraphicsContext, ShadowsDarkenOutsideTheShape) {
    auto c = canvas(40, 40);
    ASSERT_TRUE(c);
    c->setShadow({6, 6}, 0, Color::rgba(0, 0, 0, 0.5));
    c->setFillColor(Color::rgba(1, 0, 0));
    c->fillRect({10, 10, 10, 10});
    EXPECT_PIXEL(*c, 15, 15, kRed) << "the shape stays on top";
    EXPECT_PIXEL(*c, 24, 24, (Rgba{0, 0, 0, 128})) << "hard shadow, offset down and right";
    EXPECT_PIXEL(*c, 8, 8, kClear);

    auto soft = canvas(60, 40);
    ASSERT_TRUE(soft);
    soft->setShadow({0, 0}, 8, Color::rgba(0, 0, 0, 1));
    soft->setFillColor(Color::whiteColor());
    soft->fillRect({20, 10, 20, 20});
    int near = graphicstest::pixelAt(*soft, 41, 20).a, far = graphicstest::pixelAt(*soft, 46, 20).a;
    EXPECT_GT(near, 60) << "blurred shadow just outside the edge";
    EXPECT_LT(near, 200);
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);
    EXPECT_EQ(graphicstest::pixelAt(*soft, 58, 20).a, 0) << "the blur ends";
    EXPECT_PIXEL(*soft, 30, 20, (Rgba{255, 255, 255, 255}));

    // In a bitmap context the offset is in its own bottom-up space: +y goes up.
    auto bitmap = GraphicsContext::bitmapContext(30, 30);
    ASSERT_TRUE(bitmap);
    bitmap->setShadow({0, 8}, 0, Color::black());
    bitmap->setFillColor(Color::rgba(1, 0, 0));
    bitmap->fillRect({10, 10, 5, 5});  // device rows 15…19
    EXPECT_PIXEL(*bitmap, 12, 8, (Rgba{0, 0, 0, 255}));
    EXPECT_PIXEL(*bitmap, 12, 22, kClear);

    // Raw cairo drawing joins the same pipeline.
    auto raw = canvas(20, 20);
    ASSERT_TRUE(raw);
    raw->setShadow({4, 0}, 0, Color::rgba(0, 0, 1));
    raw->drawUsing([](cairo_t* cr, double alpha) {
        cairo_set_source_rgba(cr, 0, 1, 0, alpha);
        cairo_rectangle(cr, 2, 2, 4, 4);
        cairo_fill(cr);
    });
    EXPECT_PIXEL(*raw, 3, 3, (Rgba{0, 255, 0, 255}));
    EXPECT_PIXEL(*raw, 8, 3, kBlue);
    raw->clearShadow();
}

TEST(GraphicsContext, PatternColoursTileTheirImage) {
    auto tile = graphicstest::imageOf(2, 2, {kRed, kClear, kClear, kBlue});
    ASSERT_TRUE(tile);
    auto c = canvas(6, 6);
    ASSERT_TRUE(c);
    c->setFillColor(Color::patternImage(tile));
    c->fillRect({1, 1, 5, 5});
    EXPECT_PIXEL(*c, 0, 0, kClear) << "outside the shape";
    EXPECT_PIXEL(*c, 2, 2, kRed) << "tiles run from the user-space origin";
    EXPECT_PIXEL(*c, 4, 4, kRed);
    EXPECT_PIXEL(*c, 3, 3, kBlue);
    EXPECT_PIXEL(*c, 3, 2, kClear);

    c->setAlpha(0.5);
    c->setStrokeColor(Color::patternImage(tile));
    c->setLineWidth(2);
    c->moveTo({0, 1});
    c->addLineTo({2, 1});
    c->strokePath();
    EXPECT_PIXEL(*c, 0, 0, (Rgba{255, 0, 0, 128})) << "strokes tile too, faded by the alpha";
}

// A pattern colour fills each pixel with the tile sampled there, whether the fill first draws
// the tile at the screen's density (a whole-pixel origin at a factor a sample step holds
// exactly: 1x tiles on a 2x screen) or samples the small tile itself: every byte is the same
// as the plain repeated tile's fill.
TEST(GraphicsContext, PatternFillsMatchTheTileSampledAtEachPixel) {
    struct Case {
        double deviceScale, tileScale;
        double originX, originY;  // device pixels
        double alpha;
    };
    const Case cases[] = {
        {2, 1, 0, 0, 1},   {2, 1, 3, 128, 1}, {2, 1, 0.5, 0, 1}, {3, 1, 0, 0, 1},
        {4, 2, 1, 2, 1},   {2, 1, 0, 0, 0.5}, {1, 1, 2, 2, 1},   {2, 2, 1, 1, 1},
    };
    const ui::Rgba a{200, 30, 30, 255}, b{20, 180, 40, 255}, c{10, 20, 220, 128}, d{250, 250, 0, 255};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.deviceScale << " tile " << k.tileScale << " origin "
                                        << k.originX << "," << k.originY << " alpha " << k.alpha);
        auto tile = graphicstest::imageOf(3, 2, {a, b, c, d, c, a}, k.tileScale);
        ASSERT_TRUE(tile);
        auto fill = [&](bool reference) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 300);
            cairo_t* cr = cairo_create(surface);
            cairo_translate(cr, k.originX, k.originY);
            cairo_scale(cr, k.deviceScale, k.deviceScale);
            if (reference) {
                cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
                cairo_t* copy = cairo_create(pixels);
                cairo_set_source_surface(copy, tile->surface(), 0, 0);
                cairo_paint_with_alpha(copy, k.alpha);
                cairo_destroy(copy);
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pixels);
                cairo_surface_destroy(pixels);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                cairo_matrix_t m;
                cairo_matrix_init_scale(&m, k.tileScale, k.tileScale);
                cairo_pattern_set_matrix(pattern, &m);
                cairo_set_source(cr, pattern);
                cairo_pattern_destroy(pattern);
            } else {
                ui::setCairoSource(cr, Color::patternImage(tile), k.alpha);
            }
            cairo_rectangle(cr, 0, 0, 40 / k.deviceScale, 160 / k.deviceScale);
            cairo_fill(cr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(surface) * 300);
            cairo_surface_destroy(surface);
            return bytes;
        };
        EXPECT_EQ(fill(false), fill(true));
    }
}

TEST(GraphicsContext, WrapsACairoContextAndLeavesItAsFound) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 3, 4);
    cairo_set_line_width(cr, 7);
    {
        auto c = GraphicsContext::wrapping(cr, {5, 5});
        ASSERT_TRUE(c);
        c->setFillColor(Color::rgba(1, 0, 0));
        c->save();
        c->translate(1, 1);
        c->setLineWidth(3);
        c->fillRect({0, 0, 1, 1});  // left saved on purpose
        auto image = c->makeImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitmap().pixel(4, 5), kRed);
    }
    EXPECT_EQ(cairo_get_line_width(cr), 7);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    EXPECT_EQ(m.x0, 3);
    EXPECT_EQ(m.y0, 4);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
