// Derived images: orientation, stretching and resizing, the box blur and the light effect.
#include "ImageTestSupport.h"

#include <array>
#include <cmath>
#include <numeric>

namespace {

using imagetest::makeImage;
using imagetest::opaque;
using ui::ImageOrientation;

// Stored 3 × 2 pixels A B C / D E F, and how each orientation shows them upright.
TEST(ImageTransform, OrientationSwapsTheSizeAndNormalizedTurnsThePixels) {
    const char stored[] = "ABCDEF";
    auto letter = [](char c) { return opaque((c - 'A') * 40 + 10, 200 - (c - 'A') * 30, 77); };
    struct Case {
        ImageOrientation orientation;
        int width, height;
        const char* upright;  // rows top to bottom
    };
    const Case cases[] = {
        {ImageOrientation::Up, 3, 2, "ABCDEF"},
        {ImageOrientation::UpMirrored, 3, 2, "CBAFED"},
        {ImageOrientation::Down, 3, 2, "FEDCBA"},
        {ImageOrientation::DownMirrored, 3, 2, "DEFABC"},
        {ImageOrientation::Right, 2, 3, "DAEBFC"},
        {ImageOrientation::Left, 2, 3, "CFBEAD"},
        {ImageOrientation::LeftMirrored, 2, 3, "ADBECF"},
        {ImageOrientation::RightMirrored, 2, 3, "FCEBDA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        auto image = makeImage(3, 2, [&](int x, int y) { return letter(stored[y * 3 + x]); }, 2, c.orientation);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (ui::Size{c.width / 2.0, c.height / 2.0}));
        EXPECT_EQ(image->pixelWidth(), 3);

        auto upright = image->normalized();
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(upright->scale(), 2);
        EXPECT_EQ(upright->size(), image->size());
        // The encoders write what is seen, upright.
        std::optional<base::Data> png = image->pngData();
        ASSERT_TRUE(png);
        auto written = ui::Image::withData(*png);
        for (const auto& shown : {upright, written}) {
            ui::Bitmap pixels;
            ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(shown, c.width, c.height, pixels));
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(pixels.pixel(i % c.width, i / c.width), letter(c.upright[i])) << "pixel " << i;
        }
    }
}

// Caps of `cap` points on every side around a middle of one point, at each scale: a stretch
// keeps every cap pixel and repeats the middle, so the whole result is known exactly.
TEST(ImageTransform, StretchableResizeKeepsCapsAndStretchesTheMiddle) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const int cap = 4 * scale, middle = scale, side = 2 * cap + middle;
        auto channel = [&](int v) { return v < cap ? 20 + v * 12 : v < cap + middle ? 250 : 130 + (v - cap - middle) * 12; };
        auto source = makeImage(side, side, [&](int x, int y) { return opaque(channel(x), channel(y), (x + y) % 2 * 60); },
                                scale);
        ASSERT_TRUE(source);
        // Diagonal stripes in the caps make any scaling or shift of a cap visible; the middle
        // row and column are the same all along, so stretching them is exact too.
        auto image = source->stretchable(4, 4);
        EXPECT_TRUE(image->isStretchable());
        EXPECT_EQ(image->capInsets(), (ui::EdgeInsets{4, 4, 4, 4}));

        auto resized = image->resized({30, 20});
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->scale(), scale);
        EXPECT_EQ(resized->size(), (ui::Size{30, 20}));
        EXPECT_FALSE(resized->isStretchable());
        ui::Bitmap pixels, original;
        ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(resized, 30 * scale, 20 * scale, pixels));
        ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(source, side, side, original));
        auto sourceIndex = [&](int v, int total) { return v < cap ? v : v >= total - cap ? v - (total - side) : cap; };
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                ui::Rgba want = original.pixel(sourceIndex(x, pixels.width), sourceIndex(y, pixels.height));
                if (sourceIndex(x, pixels.width) == cap || sourceIndex(y, pixels.height) == cap)
                    want.b = pixels.pixel(x, y).b;  // the stripes blur where the middle stretches
                ASSERT_EQ(pixels.pixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(ImageTransform, CapsFollowThePlatformRules) {
    auto image = makeImage(20, 12, [](int, int) { return opaque(0, 0, 0); }, 2);  // 10 × 6 points
    ASSERT_TRUE(image);
    EXPECT_EQ(image->stretchable(3, 2)->capInsets(), (ui::EdgeInsets{2, 3, 3, 6}));
    // A zero cap leaves that direction to plain scaling.
    EXPECT_EQ(image->stretchable(0, 2)->capInsets(), (ui::EdgeInsets{2, 0, 3, 0}));
    EXPECT_FALSE(image->stretchable(0, 0)->isStretchable());
    // Caps are given on the upright picture.
    auto turned = makeImage(12, 20, [](int, int) { return opaque(0, 0, 0); }, 2, ImageOrientation::Left);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->stretchable(3, 2)->capInsets(), (ui::EdgeInsets{2, 3, 3, 6}));
    // The copy shares the pixels; the original stays plain.
    EXPECT_EQ(image->resizable({1, 1, 1, 1})->surface(), image->surface());
    EXPECT_FALSE(image->isStretchable());
}

// Caps that do not fit shrink in proportion; the result is still fully covered.
TEST(ImageTransform, StretchBelowTheCapsShrinksThem) {
    auto source = makeImage(10, 10, [](int x, int) { return x < 6 ? opaque(255, 0, 0) : opaque(0, 0, 255); });
    ASSERT_TRUE(source);
    auto image = source->resizable({0, 6, 0, 3});
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image->resized({6, 2}), 6, 2, pixels));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(pixels.pixel(x, 1), x < 4 ? opaque(255, 0, 0) : opaque(0, 0, 255)) << x;
}

TEST(ImageTransform, PlainResizeFiltersSmoothly) {
    // Up: four colours; corners keep theirs, the centre is their mean.
    auto quad = makeImage(2, 2, [](int x, int y) {
        const ui::Rgba colours[] = {opaque(255, 0, 0), opaque(0, 255, 0), opaque(0, 0, 255), opaque(255, 255, 255)};
        return colours[y * 2 + x];
    });
    ASSERT_TRUE(quad);
    ui::Bitmap up;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(quad->resized({20, 20}), 20, 20, up));
    EXPECT_EQ(up.pixel(0, 0), opaque(255, 0, 0));
    EXPECT_EQ(up.pixel(19, 19), opaque(255, 255, 255));
    ui::Rgba centre = up.pixel(10, 10);
    EXPECT_NEAR(centre.r, 128, 20);
    EXPECT_NEAR(centre.g, 128, 20);

    // Down: a one-pixel checkerboard becomes an even grey (a point sample would not).
    auto checker = makeImage(64, 64, [](int x, int y) { return (x + y) % 2 ? opaque(255, 255, 255) : opaque(0, 0, 0); });
    ASSERT_TRUE(checker);
    ui::Bitmap down;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(checker->resized({8, 8}), 8, 8, down));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_NEAR(down.pixel(x, y).r, 128, 3) << x << "," << y;
    EXPECT_FALSE(checker->resized({0, 8}));
}

// The kernel of `iterations` box passes of radius r: the box convolved with itself.
std::vector<double> boxKernel(int radius, int iterations) {
    std::vector<double> kernel = {1};
    for (int i = 0; i < iterations; ++i) {
        std::vector<double> next(kernel.size() + 2 * radius, 0);
        for (size_t k = 0; k < kernel.size(); ++k)
            for (int j = 0; j <= 2 * radius; ++j)
                next[k + j] += kernel[k] / (2 * radius + 1);
        kernel = next;
    }
    return kernel;
}

TEST(ImageTransform, BoxBlurSpreadsOnePixelSymmetricallyAndKeepsItsBrightness) {
    const int side = 31, c = 15, radius = 2, iterations = 3;
    auto dot = makeImage(side, side, [&](int x, int y) { return x == c && y == c ? opaque(255, 255, 255) : opaque(0, 0, 0); });
    ASSERT_TRUE(dot);
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(dot->boxBlurred(radius, iterations), side, side, pixels));
    std::vector<double> kernel = boxKernel(radius, iterations);
    const int reach = radius * iterations;
    long total = 0;
    int lit = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            ui::Rgba p = pixels.pixel(x, y);
            ASSERT_EQ(p.a, 255);
            ASSERT_EQ(p.r, p.b);
            int dx = x - c, dy = y - c;
            double want = 0;
            if (std::abs(dx) <= reach && std::abs(dy) <= reach)
                want = 255 * kernel[dx + reach] * kernel[dy + reach];
            ASSERT_NEAR(p.r, want, 0.5 + 1e-3) << dx << "," << dy;
            ASSERT_EQ(p.r, pixels.pixel(c - dx, c + dy).r);  // mirror images
            ASSERT_EQ(p.r, pixels.pixel(c + dy, c + dx).r);  // and the diagonal
            total += p.r;
            lit += p.r > 0;
        }
    }
    EXPECT_GT(lit, 9);
    EXPECT_NEAR(total, 255, lit * 0.5);
    EXPECT_EQ(dot->boxBlurred(0).get(), dot.get());
}

TEST(ImageTransform, BoxBlurRepeatsEdgePixelsAndWorksOnPremultipliedPixels) {
    // One pass of radius 1 on a white corner pixel: the corner counts twice each way.
    auto corner = makeImage(5, 4, [](int x, int y) { return x == 0 && y == 0 ? opaque(255, 255, 255) : opaque(0, 0, 0); });
    ASSERT_TRUE(corner);
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(corner->boxBlurred(1, 1), 5, 4, pixels));
    EXPECT_EQ(pixels.pixel(0, 0).g, 113);  // 255 × 4/9
    EXPECT_EQ(pixels.pixel(1, 0).g, 57);   // 255 × 2/9
    EXPECT_EQ(pixels.pixel(0, 1).g, 57);
    EXPECT_EQ(pixels.pixel(1, 1).g, 28);   // 255 × 1/9
    EXPECT_EQ(pixels.pixel(2, 0).g, 0);

    // A red pixel among transparent ones spreads as red of lower alpha, not as dark red.
    auto lone = makeImage(3, 1, [](int x, int) { return x == 1 ? opaque(255, 0, 0) : ui::Rgba{0, 0, 0, 0}; });
    ASSERT_TRUE(lone);
    ui::Bitmap spread;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(lone->boxBlurred(1, 1), 3, 1, spread));
    ui::Rgba edge = spread.pixel(0, 0);
    EXPECT_EQ(edge.a, 85);
    EXPECT_EQ(edge.r, 255);

    // A radius far wider than the picture averages everything, the edges weighing in.
    auto halves = makeImage(4, 1, [](int x, int) { return x < 2 ? opaque(255, 255, 255) : opaque(0, 0, 0); });
    ASSERT_TRUE(halves);
    ui::Bitmap wide;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(halves->boxBlurred(1000, 1), 4, 1, wide));
    EXPECT_NEAR(wide.pixel(0, 0).r, 128, 1);
    EXPECT_NEAR(wide.pixel(3, 0).r, 127, 1);
}

TEST(ImageTransform, LightEffectTintsAndSaturatesAFlatImage) {
    const ui::Rgba flat = opaque(40, 160, 100);
    auto image = makeImage(12, 12, [&](int, int) { return flat; }, 2);
    ASSERT_TRUE(image);

    // Blurring a flat picture changes nothing; the tint is laid over at its alpha.
    auto tinted = image->blurred(5, ui::Color::rgba(1, 0, 0, 0.5), 1);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), 2);
    EXPECT_EQ(tinted->size(), image->size());
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(tinted, 12, 12, pixels));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            ui::Rgba p = pixels.pixel(x, y);
            ASSERT_NEAR(p.r, (40 + 255) / 2.0, 1);
            ASSERT_NEAR(p.g, 160 / 2.0, 1);
            ASSERT_NEAR(p.b, 100 / 2.0, 1);
            ASSERT_EQ(p.a, 255);
        }
    }

    // Saturation pushes channels away from the luma (0.2126 R + 0.7152 G + 0.0722 B):
    // zero gives grey, above one a stronger colour, clamped at black; a clear tint changes
    // nothing more.
    const double luma = 0.2126 * 40 + 0.7152 * 160 + 0.0722 * 100;
    ui::Bitmap greyed, saturated, overdone;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image->blurred(0, ui::Color::clear(), 0), 12, 12, greyed));
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image->blurred(0, ui::Color::clear(), 1.3), 12, 12, saturated));
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image->blurred(0, ui::Color::clear(), 2), 12, 12, overdone));
    ui::Rgba grey = greyed.pixel(3, 3);
    EXPECT_NEAR(grey.r, luma, 1);
    EXPECT_NEAR(grey.g, luma, 1);
    EXPECT_NEAR(grey.b, luma, 1);
    ui::Rgba vivid = saturated.pixel(3, 3);
    EXPECT_NEAR(vivid.r, luma + 1.3 * (40 - luma), 1);
    EXPECT_NEAR(vivid.g, luma + 1.3 * (160 - luma), 1);
    EXPECT_NEAR(vivid.b, luma + 1.3 * (100 - luma), 1);
    EXPECT_EQ(overdone.pixel(3, 3).r, 0);
}

// The light effect's radius is in points: the same picture at twice the scale blurs over
// about twice as many pixels (box widths are rounded to odd numbers).
TEST(ImageTransform, LightEffectBlursByPointsTimesScale) {
    auto edgeWidth = [](double scale, int& between) {
        auto image = makeImage(80, 4, [](int x, int) { return x < 40 ? opaque(255, 255, 255) : opaque(0, 0, 0); }, scale);
        ASSERT_TRUE(image);
        ui::Bitmap pixels;
        ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image->blurred(3, ui::Color::clear(), 1), 80, 4, pixels));
        between = 0;
        for (int x = 0; x < 80; ++x)
            between += pixels.pixel(x, 2).r > 5 && pixels.pixel(x, 2).r < 250;
    };
    int single = 0, twice = 0;
    ASSERT_NO_FATAL_FAILURE(edgeWidth(1, single));
    ASSERT_NO_FATAL_FAILURE(edgeWidth(2, twice));
    EXPECT_GT(single, 4);
    EXPECT_GT(twice, 1.5 * single);
    EXPECT_LT(twice, 2.5 * single);
}

// A badge (a border 1 point wide around a mark) through the drawing operations, compared
// with checked-in goldens. Stretched, its border stays thin and the mark, lying in the right
// cap, keeps its shape.
TEST(ImageTransform, DrawingMatchesGoldens) {
    auto badge = makeImage(24, 16, [](int x, int y) {
        bool border = x < 2 || y < 2 || x >= 22 || y >= 14;
        bool mark = std::abs(x - 12) + std::abs(y - 8) < 4;
        return border ? opaque(30, 60, 160) : mark ? opaque(240, 180, 20) : opaque(230, 235, 245);
    }, 2);
    ASSERT_TRUE(badge);
    const std::pair<std::shared_ptr<ui::Image>, const char*> drawn[] = {
        {badge->stretchable(3, 1)->resized({40, 20}), "stretched_badge"},
        {badge->resized({30, 6}), "scaled_badge"},
        {badge->blurred(2, ui::Color::white(1, 0.3), 1.8), "light_badge"},
    };
    for (const auto& [image, name] : drawn) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image);
        imagetest::expectMatchesGolden(*image, name);
    }
}

}  // namespace
