#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIImageEX.h"
#include "base/Device.h"
#include "ui/BezierPath.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

using ui::ImageOrientation;
using ui::Rgba;
using UIImageEX::ImagePtr;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// An image whose stored pixel (x, y) is paint(x, y), through the PNG codec as the app's
// images arrive.
ImagePtr makeImage(int width, int height, const std::function<Rgba(int, int)>& paint, double scale = 1,
                   ImageOrientation orientation = ImageOrientation::Up) {
    ui::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, paint(x, y));
    auto png = ui::encodePNG(bitmap);
    auto decoded = ui::decodeImage(*png);
    return ui::Image::withBitmap(*decoded, scale, orientation);
}

// Every pixel tells where it is: red = x, green = y.
Rgba where(int x, int y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, 255}; }

Rgba at(const ImagePtr& image, int x, int y) { return image->bitmap().pixel(x, y); }

class UIImageEXTest : public testing::Test {
protected:
    void SetUp() override { setScreenScale(2); }
    void TearDown() override { base::Device::resetForTesting(); }
    static void setScreenScale(double scale) {
        base::Device::update([scale](base::DeviceFacts& f) { f.screenScale = scale; });
    }
};

TEST_F(UIImageEXTest, CircleSqueezesThePictureIntoTheShorterSide) {
    // 100 by 50 points: top half red, bottom half blue, a green column on the right.
    auto image = makeImage(100, 50, [](int x, int y) { return x >= 90 ? kGreen : y < 25 ? kRed : kBlue; });
    auto circle = UIImageEX::circleImage(image);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->pixelWidth(), 100);
    EXPECT_EQ(circle->pixelHeight(), 100);
    EXPECT_EQ(circle->scale(), 1);
    EXPECT_EQ(at(circle, 2, 2), kClear) << "outside the circle";
    EXPECT_EQ(at(circle, 50, 20), kRed) << "the top stays on top";
    EXPECT_EQ(at(circle, 50, 80), kBlue);
    EXPECT_EQ(at(circle, 95, 50), kGreen) << "the whole width is squeezed in";
}

TEST_F(UIImageEXTest, SquareIconCoversAndCentres) {
    // 40 by 20 points in four columns; a 10-point icon at scale 2 is 20 pixels square and
    // shows the middle two columns.
    const Rgba columns[] = {kRed, kGreen, kBlue, kWhite};
    auto image = makeImage(40, 20, [&](int x, int) { return columns[x / 10]; });
    auto plain = UIImageEX::iconImageWithWidth(image, 10, 0);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->pixelWidth(), 20);
    EXPECT_EQ(at(plain, 0, 0), kGreen);
    EXPECT_EQ(at(plain, 9, 19), kGreen);
    EXPECT_EQ(at(plain, 10, 10), kBlue);
    EXPECT_EQ(at(plain, 19, 0), kBlue);

    // Rounded with a border: the corner is cut, the outline's inner half shows at the edge,
    // and the picture is inset by the border.
    const Rgba black{0, 0, 0, 255};
    auto bordered = UIImageEX::iconImageWithWidth(image, 10, 4, 2, ui::Color::black());
    ASSERT_TRUE(bordered);
    EXPECT_EQ(at(bordered, 0, 0).a, 0);
    EXPECT_EQ(at(bordered, 10, 0), black);
    EXPECT_EQ(at(bordered, 10, 1).a, 0);
    EXPECT_EQ(at(bordered, 10, 2), kBlue);

    // A tall picture is centred vertically.
    auto tall = makeImage(20, 40, [&](int, int y) { return columns[y / 10]; });
    auto icon = UIImageEX::iconImageWithWidth(tall, 10, 0);
    EXPECT_EQ(at(icon, 5, 0), kGreen);
    EXPECT_EQ(at(icon, 5, 19), kBlue);
}

TEST_F(UIImageEXTest, RectangularIconsAndCorners) {
    auto image = makeImage(10, 5, [](int, int) { return kRed; });
    // Inset by the border (pixels), the border colour not drawn.
    auto icon = UIImageEX::iconImageWithWidthHeight(image, 10, 5, 0, 2, ui::Color::black());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 20);
    EXPECT_EQ(icon->pixelHeight(), 10);
    EXPECT_EQ(at(icon, 1, 5), kClear);
    EXPECT_EQ(at(icon, 2, 5), kRed);
    EXPECT_EQ(at(icon, 17, 7), kRed);
    EXPECT_EQ(at(icon, 18, 7), kClear);

    struct Case {
        const char* name;
        ImagePtr (*make)(const ImagePtr&, double, double, double);
        bool topCut, bottomCut;
    };
    for (const Case& c : {Case{"top", UIImageEX::topCornerWithWidth, true, false},
                          Case{"bottom", UIImageEX::bottomCornerWithWidth, false, true}}) {
        auto rounded = c.make(image, 10, 10, 8);
        ASSERT_TRUE(rounded) << c.name;
        ASSERT_EQ(rounded->pixelWidth(), 20) << c.name;
        EXPECT_EQ(at(rounded, 0, 0).a == 0, c.topCut) << c.name;
        EXPECT_EQ(at(rounded, 19, 0).a == 0, c.topCut) << c.name;
        EXPECT_EQ(at(rounded, 0, 19).a == 0, c.bottomCut) << c.name;
        EXPECT_EQ(at(rounded, 10, 10), kRed) << c.name;
    }
}

TEST_F(UIImageEXTest, GreyAndLightCopies) {
    auto image = makeImage(2, 1, [](int x, int) { return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{100, 100, 100, 255}; });
    auto grey = UIImageEX::grayImage(image);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelWidth(), 4) << "twice the point size";
    EXPECT_EQ(grey->pixelHeight(), 2);
    EXPECT_EQ(grey->scale(), 2);
    EXPECT_EQ(at(grey, 0, 0), (Rgba{76, 76, 76, 255})) << "0.3 × 255, truncated";
    EXPECT_EQ(at(grey, 3, 1), (Rgba{100, 100, 100, 255}));

    auto light = UIImageEX::linghtImage(image);
    ASSERT_TRUE(light);
    EXPECT_EQ(at(light, 0, 0), (Rgba{204, 204, 204, 255}));
    EXPECT_EQ(at(light, 3, 0), (Rgba{240, 240, 240, 255}));
    auto bright = UIImageEX::linghtImage(makeImage(1, 1, [](int, int) { return Rgba{200, 200, 200, 255}; }));
    EXPECT_EQ(at(bright, 0, 0), kWhite) << "kept at full brightness";

    // Alpha is kept; a turned photo keeps its shape and orientation.
    auto faded = UIImageEX::grayImage(makeImage(1, 1, [](int, int) { return Rgba{0, 255, 0, 128}; }));
    EXPECT_EQ(at(faded, 0, 0).a, 128);
    auto turned = makeImage(4, 2, where, 1, ImageOrientation::Right);
    auto turnedGrey = UIImageEX::grayImage(turned);
    EXPECT_EQ(turnedGrey->orientation(), ImageOrientation::Right);
    EXPECT_EQ(turnedGrey->size(), turned->size());
}

TEST_F(UIImageEXTest, StackBlur) {
    auto image = makeImage(5, 1, [](int x, int) { return x == 2 ? kWhite : Rgba{0, 0, 0, 255}; });
    EXPECT_EQ(UIImageEX::stackBlur(image, 0), image) << "radius 0: the receiver";
    EXPECT_EQ(UIImageEX::stackBlur(image, static_cast<unsigned>(-3)), image) << "negative when signed";

    // Weights 1, 2, 1 over 4.
    auto row = UIImageEX::stackBlur(image, 1);
    ASSERT_TRUE(row);
    std::vector<int> reds;
    for (int x = 0; x < 5; ++x)
        reds.push_back(at(row, x, 0).r);
    EXPECT_EQ(reds, (std::vector<int>{0, 63, 127, 63, 0}));
    EXPECT_EQ(at(row, 1, 0).a, 255) << "alpha kept";

    // Columns too; beyond an edge the edge pixel repeats.
    auto column = UIImageEX::stackBlur(makeImage(1, 3, [](int, int y) { return y == 0 ? kWhite : Rgba{0, 0, 0, 255}; }), 1);
    EXPECT_EQ(at(column, 0, 0).g, 191);
    EXPECT_EQ(at(column, 0, 1).g, 63);
    EXPECT_EQ(at(column, 0, 2).g, 0);

    // Radius 2 on a wider picture: weights 1 2 3 2 1 over 9, rows then columns.
    auto spot = makeImage(7, 7, [](int x, int y) { return x == 3 && y == 3 ? kWhite : Rgba{0, 0, 0, 255}; });
    auto blurred = UIImageEX::stackBlur(spot, 2);
    EXPECT_EQ(at(blurred, 3, 3).b, 255 * 3 / 9 * 3 / 9);
    EXPECT_EQ(at(blurred, 1, 3).b, 255 * 1 / 9 * 3 / 9);
    EXPECT_EQ(at(blurred, 0, 3).b, 0);
    EXPECT_EQ(blurred->scale(), 1);
}

TEST_F(UIImageEXTest, StretchingKeepsTheMiddle) {
    setScreenScale(1);
    // 3 red, 4 green, 3 blue columns; cap 3, 20 wide: the sides stretch to 8 each.
    auto image = makeImage(10, 4, [](int x, int) { return x < 3 ? kRed : x < 7 ? kGreen : kBlue; });
    auto wide = UIImageEX::stretchableBothSides(image, 3, 20);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->pixelWidth(), 20);
    EXPECT_EQ(wide->pixelHeight(), 4);
    for (auto [x, color] : std::vector<std::pair<int, Rgba>>{{0, kRed}, {7, kRed}, {8, kGreen}, {11, kGreen},
                                                             {12, kBlue}, {19, kBlue}})
        EXPECT_EQ(at(wide, x, 2), color) << x;

    // Rows: 3 red, 4 green, 3 blue; cap 3, 20 high.
    auto tallImage = makeImage(4, 10, [](int, int y) { return y < 3 ? kRed : y < 7 ? kGreen : kBlue; });
    auto tall = UIImageEX::stretchableTopBottom(tallImage, 3, 20, true);
    ASSERT_TRUE(tall);
    ASSERT_EQ(tall->pixelHeight(), 20);
    for (auto [y, color] : std::vector<std::pair<int, Rgba>>{{0, kRed}, {2, kRed}, {3, kGreen}, {16, kGreen},
                                                             {17, kBlue}, {19, kBlue}})
        EXPECT_EQ(at(tall, 1, y), color) << y;

    // Caps that leave no middle give the receiver back.
    for (double cap : {11.0, 6.0, 5.0})
        EXPECT_EQ(UIImageEX::stretchableBothSides(image, cap, 20), image) << cap;
    for (int cap : {11, 6, 5})
        EXPECT_EQ(UIImageEX::stretchableTopBottom(tallImage, cap, 20, true), tallImage) << cap;
}

TEST_F(UIImageEXTest, FixOrientationTurnsThePixelsUpright) {
    auto upright = makeImage(3, 2, where);
    EXPECT_EQ(UIImageEX::fixOrientation(upright), upright);
    for (ImageOrientation o : {ImageOrientation::Down, ImageOrientation::Left, ImageOrientation::Right,
                               ImageOrientation::UpMirrored, ImageOrientation::DownMirrored,
                               ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored}) {
        auto image = makeImage(3, 2, where, 1, o);
        auto fixed = UIImageEX::fixOrientation(image);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->orientation(), ImageOrientation::Up);
        EXPECT_EQ(fixed->scale(), 1);
        // As the platform shows it.
        ui::Bitmap expected = image->normalized()->bitmap();
        ui::Bitmap actual = fixed->bitmap();
        ASSERT_EQ(actual.width, expected.width) << static_cast<int>(o);
        ASSERT_EQ(actual.height, expected.height) << static_cast<int>(o);
        EXPECT_EQ(actual.pixels, expected.pixels) << static_cast<int>(o);
    }
    // A portrait photo (stored landscape, turned right) comes back with its sides exchanged.
    auto portrait = UIImageEX::fixOrientation(makeImage(3, 2, where, 1, ImageOrientation::Right));
    EXPECT_EQ(portrait->pixelWidth(), 2);
    EXPECT_EQ(portrait->pixelHeight(), 3);
}

TEST_F(UIImageEXTest, CropRectangles) {
    // On an upright image of 40 by 30 points.
    struct Case {
        ImageOrientation orientation;
        ui::Rect expected;
    };
    const ui::Rect r{1, 2, 10, 5};
    for (const Case& c : {Case{ImageOrientation::Up, {1, 2, 10, 5}}, Case{ImageOrientation::Down, {29, 23, 10, 5}},
                          Case{ImageOrientation::DownMirrored, {29, 23, 10, 5}},
                          Case{ImageOrientation::Left, {23, 1, 5, 10}}, Case{ImageOrientation::Right, {2, 29, 5, 10}}}) {
        const bool sideways = c.orientation == ImageOrientation::Left || c.orientation == ImageOrientation::Right;
        auto image = makeImage(sideways ? 30 : 40, sideways ? 40 : 30, where, 1, c.orientation);
        ASSERT_EQ(image->size(), (ui::Size{40, 30}));
        EXPECT_EQ(UIImageEX::convertCropRect(r, image), c.expected) << static_cast<int>(c.orientation);
    }

    // 13 by 11 becomes 16 by 8 about the same centre: the origin moves by −1.5 and +1.5.
    auto image = makeImage(40, 30, where);
    auto cropped = UIImageEX::cropImage(image, {10, 10, 13, 11});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixelWidth(), 16);
    EXPECT_EQ(cropped->pixelHeight(), 8);
    EXPECT_EQ(at(cropped, 0, 0), where(8, 11));
    EXPECT_EQ(cropped->scale(), 1);
    EXPECT_EQ(UIImageEX::cropImage(image, {100, 100, 8, 8}), nullptr) << "off the image";

    // A turned photo: the crop of the upright picture, keeping the orientation.
    for (ImageOrientation o : {ImageOrientation::Down, ImageOrientation::Left, ImageOrientation::Right}) {
        auto photo = makeImage(o == ImageOrientation::Down ? 40 : 24, o == ImageOrientation::Down ? 24 : 40, where, 1, o);
        const ui::Rect area{8, 0, 16, 8};
        auto part = UIImageEX::cropImage(photo, area);
        ASSERT_TRUE(part) << static_cast<int>(o);
        ASSERT_TRUE(photo->normalized());
        EXPECT_EQ(part->orientation(), o);
        auto expected = UIImageEX::croppedPixels(*photo->normalized(), area);
        EXPECT_EQ(part->normalized()->bitmap().pixels, expected->bitmap().pixels) << static_cast<int>(o);
    }
}

TEST_F(UIImageEXTest, ScalingAndFading) {
    setScreenScale(1);
    // Quadrants: red, green over blue, white.
    auto quad = makeImage(2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); });
    auto scaled = UIImageEX::scaleToSize(quad, {4, 4});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(at(scaled, 0, 0), kRed) << "upright";
    EXPECT_EQ(at(scaled, 3, 0), kGreen);
    EXPECT_EQ(at(scaled, 0, 3), kBlue);
    EXPECT_EQ(at(scaled, 3, 3), kWhite);

    // Tiled at its size from the bottom left: the bottom row is the picture's bottom row.
    auto tiled = UIImageEX::scaleToSize(quad, {4, 3}, true);
    ASSERT_TRUE(tiled);
    EXPECT_EQ(at(tiled, 0, 2), kBlue);
    EXPECT_EQ(at(tiled, 2, 2), kBlue);
    EXPECT_EQ(at(tiled, 3, 1), kGreen);
    EXPECT_EQ(at(tiled, 1, 0), kWhite);

    setScreenScale(2);
    auto faded = UIImageEX::imageByApplyingAlpha(quad, 0.5);
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->scale(), 2);
    Rgba p = at(faded, 0, 0);
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(at(faded, 3, 3).b, 255) << "upright";
    EXPECT_EQ(at(faded, 0, 3).r, 0);
}

TEST_F(UIImageEXTest, MergingAndCorners) {
    auto base = makeImage(10, 10, [](int, int) { return kRed; });
    auto mark = makeImage(3, 3, [](int, int) { return kBlue; });
    auto cornered = UIImageEX::addCorner(base, mark);
    ASSERT_TRUE(cornered);
    EXPECT_EQ(at(cornered, 9, 9), kBlue) << "bottom right";
    EXPECT_EQ(at(cornered, 7, 7), kBlue);
    EXPECT_EQ(at(cornered, 6, 9), kRed);
    EXPECT_EQ(at(cornered, 9, 0), kRed);

    // Rectangles are given with a top-left origin.
    auto merged = UIImageEX::mergeImagesAndRects(base, {{mark, {1, 2, 3, 3}}, {nullptr, {0, 0, 5, 5}}});
    ASSERT_TRUE(merged);
    EXPECT_EQ(at(merged, 1, 2), kBlue);
    EXPECT_EQ(at(merged, 3, 4), kBlue);
    EXPECT_EQ(at(merged, 1, 5), kRed);
    EXPECT_EQ(at(merged, 0, 2), kRed);

    setScreenScale(1);
    auto blended = UIImageEX::mergeImage(base, mark, {5, 5}, 0.5);
    ASSERT_TRUE(blended);
    Rgba over = at(blended, 6, 6);
    EXPECT_NEAR(over.r, 128, 1);
    EXPECT_NEAR(over.b, 128, 1);
    EXPECT_EQ(at(blended, 4, 4), kRed);
}

TEST_F(UIImageEXTest, ImagesFromColoursAndPaths) {
    auto black = UIImageEX::alphaImage(0.5, 3, 2);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->pixelWidth(), 3);
    EXPECT_EQ(black->scale(), 1);
    EXPECT_NEAR(at(black, 2, 1).a, 128, 1);
    EXPECT_EQ(at(black, 2, 1).r, 0);

    auto one = UIImageEX::imageWithColorWithSize(ui::Color::rgba(0, 0, 1), {3, 2});
    auto screen = UIImageEX::imageWithColorSize(ui::Color::rgba(0, 0, 1), {3, 2});
    EXPECT_EQ(one->scale(), 1);
    EXPECT_EQ(one->pixelWidth(), 3);
    EXPECT_EQ(screen->scale(), 2);
    EXPECT_EQ(screen->pixelWidth(), 6);
    EXPECT_EQ(at(screen, 5, 3), kBlue);

    // A path at (2, 3) gives an image of its size plus twice its offset.
    ui::BezierPath path = ui::BezierPath::rect({2, 3, 10, 5});
    path.lineWidth = 2;
    auto drawn = UIImageEX::imageWithBezierPath(path, ui::Color::rgba(1, 0, 0), ui::Color::rgba(0, 0, 1));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), (ui::Size{14, 11}));
    EXPECT_EQ(at(drawn, 14, 12), kBlue) << "filled";
    EXPECT_EQ(at(drawn, 4, 12), kRed) << "stroked over the fill";
    EXPECT_EQ(at(drawn, 1, 1), kClear);
    EXPECT_EQ(UIImageEX::imageWithBezierPath(ui::BezierPath(), ui::Color::black(), std::nullopt), nullptr);

    auto rounded = UIImageEX::roundedImageWithSize({20, 10}, ui::Color::rgba(0, 1, 0), 4);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->size(), (ui::Size{20, 10}));
    EXPECT_EQ(at(rounded, 0, 0).a, 0) << "corner cut";
    EXPECT_EQ(at(rounded, 20, 10), kGreen);
}

TEST_F(UIImageEXTest, ClipToPath) {
    auto image = makeImage(10, 10, where);
    EXPECT_EQ(UIImageEX::clipImageWithPath(image, nullptr), nullptr);
    EXPECT_EQ(UIImageEX::clipImageWithPath(nullptr, nullptr), nullptr);
    // The path is in the bitmap's bottom-up space: y 0 to 5 is the lower half.
    ui::BezierPath lower = ui::BezierPath::rect({0, 0, 10, 5});
    auto clipped = UIImageEX::clipImageWithPath(image, &lower);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->scale(), 2) << "screen scale";
    EXPECT_EQ(clipped->orientation(), ImageOrientation::Up);
    EXPECT_EQ(at(clipped, 3, 2), kClear);
    EXPECT_EQ(at(clipped, 3, 7), where(3, 7));
}

TEST_F(UIImageEXTest, CameraFrames) {
    // 3 by 2 BGRA pixels, rows padded to 16 bytes; the fourth byte is ignored.
    std::vector<uint8_t> frame(32, 0xEE);
    auto put = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* p = &frame[y * 16 + x * 4];
        p[0] = b, p[1] = g, p[2] = r, p[3] = 7;
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            put(x, y, 10, 20, 30);
    put(2, 1, 1, 2, 3);
    auto image = UIImageEX::imageFromSampleBuffer({3, 2, 16, frame});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->orientation(), ImageOrientation::Right);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(at(image, 0, 0), (Rgba{30, 20, 10, 255}));
    EXPECT_EQ(at(image, 2, 1), (Rgba{3, 2, 1, 255}));
    // The camera reuses its buffer: the image keeps its own copy.
    std::fill(frame.begin(), frame.end(), 0);
    EXPECT_EQ(at(image, 0, 0), (Rgba{30, 20, 10, 255}));

    EXPECT_EQ(UIImageEX::imageFromSampleBuffer({3, 2, 16, std::span(frame).first(27)}), nullptr) << "short";
    EXPECT_EQ(UIImageEX::imageFromSampleBuffer({3, 2, 8, frame}), nullptr) << "rows too narrow";
    EXPECT_EQ(UIImageEX::imageFromSampleBuffer({}), nullptr);
}

TEST_F(UIImageEXTest, SafeImageFillsTheScreenWidth) {
    EXPECT_EQ(UIImageEX::getSafeImage(nullptr), nullptr);
    base::Device::update([](base::DeviceFacts& f) {
        f.screenWidth = 375;
        f.screenHeight = 100;
    });
    auto safe = UIImageEX::getSafeImage(makeImage(10, 10, [](int, int) { return kRed; }));
    ASSERT_TRUE(safe);
    EXPECT_EQ(safe->size(), (ui::Size{375, 100}));
    EXPECT_EQ(at(safe, 639, 199), kRed) << "320 points wide";
    EXPECT_EQ(at(safe, 640, 0), kClear);
}

}  // namespace
