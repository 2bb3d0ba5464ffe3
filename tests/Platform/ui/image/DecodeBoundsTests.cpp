// The decoders' bounds on work and memory: a picture's pixels must be paid for in its bytes, a
// progressive JPEG's scans are counted, and what passes the bounds still decodes. The hostile
// files are built in the test (support/PictureBombs.h); unbounded, the scan bomb below takes
// minutes and the large-area PNG and GIF a quarter of a gigabyte each.
#include <ctime>
#include <optional>

#include <gtest/gtest.h>

#include "support/PictureBombs.h"
#include "ui/GifDecoder.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

// Processor time of this thread: what a decode costs, whatever else the machine runs.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A frame's budget is 16 ms; a refusal is allowed far more for a slow or sanitized build, and
// still far less than the seconds an unbounded decode of these files takes.
constexpr double kRefusalSeconds = 0.5;

TEST(DecodeBounds, AreaIsPaidForInBytesPastTheFreeArea) {
    struct Case {
        int64_t width, height;
        size_t bytes;
        bool accepted;
    };
    const Case cases[] = {
        {2048, 2048, 1, true},                                      // the free area, any length
        {2049, 2048, (2049 * 2048 - 1) / 32, false},                // one byte short
        {2049, 2048, (2049 * 2048 - 1) / 32 + 1, true},
        {8192, 8192, 286 << 10, false},                             // 256 MB decoded from 286 KB
        {8192, 8192, 2 << 20, true},
        {8193, 8192, size_t{1} << 40, false},                       // past the general cap
        {int64_t{1} << 40, 1, size_t{1} << 40, false},              // a side alone past it
        {0, 100, 1000, false},
        {100, -1, 1000, false},
    };
    for (const auto& [width, height, bytes, accepted] : cases)
        EXPECT_EQ(ui::acceptableImageSize(width, height, bytes), accepted) << width << "x" << height << " in " << bytes;
}

// The attacker's file: 8192 × 8192 pixels in about a megabyte and a half, sixteen thousand
// scans of the whole picture. Refused at its header, through every way in.
TEST(DecodeBounds, TheScanBombIsRefusedWithinAFrameBudget) {
    const base::Data bomb = test::progressiveScanBombJpeg(8192, 8192, 16000);
    ASSERT_GT(bomb.size(), size_t{1} << 20);
    ASSERT_EQ(ui::sniffImageFormat(bomb), ui::ImageFormat::JPEG);
    const double start = threadSeconds();
    EXPECT_FALSE(ui::decodeJPEG(bomb));
    EXPECT_FALSE(ui::decodeImage(bomb));
    EXPECT_FALSE(ui::Image::withData(bomb));  // decodes straight into a surface
    EXPECT_LT(threadSeconds() - start, kRefusalSeconds);
}

// Within the free area the scans themselves are bounded: a DC scan and fifteen AC scans go over
// the picture sixteen times and decode; one more, or thousands, are refused after at most
// seventeen passes of a 2048 × 2048 picture (unbounded, 5000 passes take seconds).
TEST(DecodeBounds, ProgressiveScansAreCountedAgainstThePicture) {
    struct Case {
        int acScans;
        bool decodes;
    };
    for (const auto& [acScans, decodes] : {Case{1, true}, Case{15, true}, Case{16, false}, Case{5000, false}}) {
        SCOPED_TRACE(acScans);
        const base::Data file = test::progressiveScanBombJpeg(2048, 2048, acScans);
        const double start = threadSeconds();
        std::optional<ui::Bitmap> bitmap = ui::decodeJPEG(file);
        ASSERT_EQ(bitmap.has_value(), decodes);
        if (decodes) {
            EXPECT_EQ(bitmap->width, 2048);
            EXPECT_EQ(bitmap->height, 2048);
            EXPECT_EQ(bitmap->pixel(1000, 2000), (ui::Rgba{128, 128, 128, 255}));
        } else {
            EXPECT_LT(threadSeconds() - start, kRefusalSeconds);
        }
    }
}

// PNG and GIF files stating more pixels than their bytes pay for are refused before their
// pixels are made; the same files at a modest size decode.
TEST(DecodeBounds, LargeStatedAreasAreRefusedAndModestOnesDecode) {
    const base::Data bigPng = test::flatPng(8192, 8192);
    ASSERT_LT(bigPng.size(), size_t{64} << 10);
    const base::Data bigGif = test::gifWithScreen(8192, 8192);
    const double start = threadSeconds();
    EXPECT_FALSE(ui::decodePNG(bigPng));
    EXPECT_FALSE(ui::Image::withData(bigPng));
    EXPECT_FALSE(ui::decodeGIFFirstFrame(bigGif));
    EXPECT_FALSE(ui::Image::withData(bigGif));
    EXPECT_LT(threadSeconds() - start, kRefusalSeconds);

    std::optional<ui::Bitmap> png = ui::decodePNG(test::flatPng(640, 300));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixel(639, 299), (ui::Rgba{0, 0, 0, 255}));
    std::optional<ui::Bitmap> gif = ui::decodeGIFFirstFrame(test::gifWithScreen(40, 30));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 40);
    EXPECT_EQ(gif->pixel(0, 0), (ui::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gif->pixel(39, 29).a, 0);
}

}  // namespace
