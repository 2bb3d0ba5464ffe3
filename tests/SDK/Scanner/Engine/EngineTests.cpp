#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Pictures/CodePictures.h"
#include "SDK/Scanner/Engine/Reader.h"

using namespace barcode;
using ZXing::BarcodeFormat;

namespace {

// The camera's 640 by 480 frame and the scanner's default region of interest.
constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kRoiX = 140, kRoiY = 60, kRoiSide = 360;

struct Frame {
    std::vector<uint8_t> pixels;
    TBarImage image;
};

Frame frameOf(const codepics::Gray& page, int roiX = kRoiX, int roiY = kRoiY, int roiW = kRoiSide,
              int roiH = kRoiSide) {
    Frame f{codepics::bgra(page), {}};
    f.image = {page.width, page.height, page.width * 4, f.pixels.data(), roiX, roiY, roiW, roiH};
    return f;
}

codepics::Gray barcodePage(BarcodeFormat format, const std::string& text, double angle = 0, double width = 240,
                           double barHeight = 120, double cx = 320, double cy = 240) {
    return codepics::page(kFrameW, kFrameH, codepics::modules(format, text), {cx, cy, width, barHeight, angle});
}

struct Read {
    int count = 0;
    TBarResult record;
};

Read decode(Frame& frame, int mask) {
    Read r;
    TBarResult out[3];
    EXPECT_EQ(1, KVDecode(&frame.image, out, 3, &r.count, mask));
    r.record = out[0];
    return r;
}

class Engine : public testing::Test {
protected:
    void SetUp() override { resetEngineForTesting(); }
    void TearDown() override { resetEngineForTesting(); }
};

}  // namespace

TEST_F(Engine, NullImageAndEmptyMask) {
    TBarResult out[3];
    int count = 7;
    EXPECT_EQ(0, KVDecode(nullptr, out, 3, &count, 0x27f));
    EXPECT_EQ(0, KVDecodeBigImage(nullptr, out, 3, &count));
    auto frame = frameOf(barcodePage(BarcodeFormat::EAN13, "6901234567892"));
    EXPECT_EQ(0, decode(frame, 0).count);
    EXPECT_EQ(0, decode(frame, 0x04).count);  // UPC-A alone asks for nothing
}

TEST_F(Engine, UpcAComesBackAsEan13WithLeadingZero) {
    auto frame = frameOf(barcodePage(BarcodeFormat::UPCA, "036000291452"));
    Read r = decode(frame, 0x01);
    ASSERT_EQ(1, r.count);
    EXPECT_EQ(0, r.record.type);
    EXPECT_EQ(4, r.record.subType);
    EXPECT_EQ("0036000291452", r.record.textString());
    // EAN-13 alone: reported at once, as a line through the reader's middle (in frame pixels).
    EXPECT_EQ(320 + kRoiX, r.record.x);
    EXPECT_EQ(1, r.record.w);
}

TEST_F(Engine, OneDimensionalCodesNeedASecondReadUnlessTheirPrefixVouches) {
    struct Case {
        BarcodeFormat format;
        std::string text;
        bool firstRead;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "6901234567892", true},  {BarcodeFormat::EAN13, "9787111212010", true},
        {BarcodeFormat::EAN13, "6951234567897", true},  {BarcodeFormat::EAN13, "6961234567896", false},
        {BarcodeFormat::EAN13, "4006381333931", false}, {BarcodeFormat::Code128, "12345678", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        resetEngineForTesting();
        auto frame = frameOf(barcodePage(c.format, c.text));
        Read first = decode(frame, 0x7f);
        EXPECT_EQ(c.firstRead ? 1 : 0, first.count);
        Read second = decode(frame, 0x7f);
        ASSERT_EQ(1, second.count);
        EXPECT_EQ(c.text, second.record.textString());
    }
}

TEST_F(Engine, AlternatingCodesAreNeverConfirmed) {
    auto a = frameOf(barcodePage(BarcodeFormat::EAN13, "4006381333931"));
    auto b = frameOf(barcodePage(BarcodeFormat::EAN13, "5901234123457"));
    std::vector<int> counts;
    for (Frame* f : {&a, &b, &a, &b, &a, &a, &a}) counts.push_back(decode(*f, 0x7f).count);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 1}), counts);
}

TEST_F(Engine, UpsideDownAndLyingBarcodesAreRead) {
    struct Case {
        double angle;
        int method;
    };
    for (Case c : {Case{0, kMethodRows}, Case{180, kMethodRows}, Case{90, kMethodColumns}, Case{270, kMethodColumns}}) {
        SCOPED_TRACE(c.angle);
        resetEngineForTesting();
        auto frame = frameOf(barcodePage(BarcodeFormat::EAN13, "6901234567892", c.angle, 250, 130));
        Read r = decode(frame, 0x7f);
        ASSERT_EQ(1, r.count);
        EXPECT_EQ("6901234567892", r.record.textString());
        EXPECT_EQ(c.method, r.record.method);
        // The bounds (enlarged by 10 %) hold the code's centre.
        EXPECT_LT(r.record.x, 320);
        EXPECT_GT(r.record.x + r.record.w, 320);
        EXPECT_LT(r.record.y, 240);
        EXPECT_GT(r.record.y + r.record.h, 240);
    }
}

TEST_F(Engine, ShortBarsAreNotTried) {
    auto frame = frameOf(barcodePage(BarcodeFormat::EAN13, "6901234567892", 0, 250, 4));
    EXPECT_EQ(0, decode(frame, 0x7f).count);
    EXPECT_EQ(0, decode(frame, 0x7f).count);
}

TEST_F(Engine, VersionOneQrTextLengthIsChecked) {
    struct Case {
        std::string text;
        int count;
    };
    for (const Case& c : {Case{"12345678901234567890", 1}, Case{"123456789012345678901", 0}}) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(21, codepics::modules(BarcodeFormat::QRCode, c.text).width());
        auto page = codepics::page(kFrameW, kFrameH, codepics::modules(BarcodeFormat::QRCode, c.text),
                                   {320, 240, 168});
        auto frame = frameOf(page);
        Read r = decode(frame, 0x27f);
        EXPECT_EQ(c.count, r.count);
        if (r.count) {
            EXPECT_EQ(1, r.record.type);
            EXPECT_EQ(21, r.record.subType);
            // A square around the symbol, in frame pixels.
            EXPECT_EQ(r.record.w, r.record.h);
            EXPECT_NEAR(168, r.record.w, 8);
            EXPECT_NEAR(320, r.record.x + r.record.w / 2, 4);
            EXPECT_NEAR(240, r.record.y + r.record.h / 2, 4);
        }
    }
}

TEST_F(Engine, QrIsTriedBeforeOneDimensionalCodes) {
    auto page = codepics::page(kFrameW, kFrameH, codepics::modules(BarcodeFormat::QRCode, "https://darev.test/s/7"),
                               {320, 240, 200});
    auto frame = frameOf(page);
    EXPECT_EQ(0, decode(frame, 0x7f).count);
    Read r = decode(frame, 0x200);
    ASSERT_EQ(1, r.count);
    EXPECT_EQ("https://darev.test/s/7", r.record.textString());
}

TEST_F(Engine, LargeGrayRegionIsReducedAndMappedBack) {
    // A 720 by 720 region of a one-byte-per-sample image at (100, 200): read at 480 by 480,
    // bounds scaled by 1.5 and moved by the origin.
    const int w = 1000, h = 1000;
    auto page = codepics::page(w, h, codepics::modules(BarcodeFormat::QRCode, "https://darev.test/big"),
                               {460, 560, 300});
    TBarImage image{w, h, w, page.pixels.data(), 100, 200, 720, 720};
    TBarResult out[3];
    int count = 0;
    ASSERT_EQ(1, KVDecode(&image, out, 3, &count, 0x200));
    ASSERT_EQ(1, count);
    EXPECT_NEAR(460, out[0].x + out[0].w / 2, 8);
    EXPECT_NEAR(560, out[0].y + out[0].h / 2, 8);
    EXPECT_NEAR(300, out[0].w, 20);
}

TEST_F(Engine, ReaderFollowsTheRegionWhenItChanges) {
    // First frames use the default region; then the region moves right (480 wide from 80).
    auto page = codepics::page(kFrameW, kFrameH, codepics::modules(BarcodeFormat::QRCode, "https://darev.test/moved"),
                               {480, 240, 150});
    auto first = frameOf(page);
    decode(first, 0x200);
    auto moved = frameOf(page, 160, 0, 480, 480);
    Read r = decode(moved, 0x200);
    ASSERT_EQ(1, r.count);
    EXPECT_NEAR(480, r.record.x + r.record.w / 2, 5);
    EXPECT_NEAR(240, r.record.y + r.record.h / 2, 5);
}

TEST_F(Engine, PhotosAreScaledAndCentredIntoTheWorkingImage) {
    struct Case {
        int w, h, left, top;
    };
    for (Case c : {Case{3000, 2000, 20, 40}, Case{500, 400, 70, 40}, Case{2000, 3000, 40, 20}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint8_t> black(static_cast<size_t>(c.w) * c.h * 4, 0);
        QRImage photo;
        photo.rgba2gray(black.data(), c.w, c.h, c.w * 4);
        const int ww = photo.workingWidth();
        const auto& g = photo.grayImage();
        EXPECT_EQ(c.w >= c.h ? 640 : 480, ww);
        EXPECT_EQ(255, g[(photo.workingHeight() / 2) * ww + c.left - 1]);
        EXPECT_EQ(0, g[(photo.workingHeight() / 2) * ww + c.left]);
        EXPECT_EQ(255, g[(c.top - 1) * ww + ww / 2]);
        EXPECT_EQ(0, g[c.top * ww + ww / 2]);
    }
}

TEST_F(Engine, PhotoQrIsReadWithItsCentreInWorkingPixels) {
    const std::string text = "https://darev.test/photo/1";
    auto page = codepics::page(1500, 1000, codepics::modules(BarcodeFormat::QRCode, text), {1050, 500, 450, 0, 8});
    auto bytes = codepics::bgra(page);
    TBarImage image{1500, 1000, 1500 * 4, bytes.data()};
    TBarResult out[3];
    int count = 0;
    ASSERT_EQ(1, KVDecodeBigImage(&image, out, 3, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(text, out[0].textString());
    EXPECT_EQ(0, out[0].subType);
    // f = 2.5: 600 by 400 centred with 20 and 40 pixel margins; the code's centre moves to
    // (20 + 1050 / 2.5, 40 + 500 / 2.5) = (440, 240).
    EXPECT_NEAR(440, out[0].x, 4);
    EXPECT_NEAR(240, out[0].y, 4);
}

TEST_F(Engine, LongPhotoTextIsCutTo2047Bytes) {
    std::string digits;
    for (int i = 0; i < 3000; ++i) digits += static_cast<char>('0' + (i * 7) % 10);
    auto code = codepics::modules(BarcodeFormat::QRCode, digits);
    auto page = codepics::page(1200, 1200, code, {600, 600, 1100});
    auto bytes = codepics::bgra(page);
    TBarImage image{1200, 1200, 1200 * 4, bytes.data()};
    TBarResult out[3];
    int count = 0;
    ASSERT_EQ(1, KVDecodeBigImage(&image, out, 3, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(digits.substr(0, 2047), out[0].textString());
}

namespace {

// ZXing's reading of a gray page, the reference a noisy frame is held to.
std::string zxingRead(const codepics::Gray& page, BarcodeFormat format) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    auto result = ZXing::ReadBarcode({page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid()) return {};
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A camera's frames carry sensor noise, new in every frame. A code held still at 3 pixels a
// module is read from a few such frames, upright, upside down and lying, at noise levels a
// reference reader takes in its stride.
TEST_F(Engine, OneDimensionalCodesAreReadThroughSensorNoise) {
    struct Code {
        BarcodeFormat format;
        std::string text;  // as drawn
        std::string read;  // as reported
    };
    const Code codes[] = {
        {BarcodeFormat::EAN13, "6901234567892", "6901234567892"},
        {BarcodeFormat::EAN13, "4006381333931", "4006381333931"},
        {BarcodeFormat::EAN8, "96385074", "96385074"},
        {BarcodeFormat::UPCA, "036000291452", "0036000291452"},
        {BarcodeFormat::UPCE, "01234565", "01234565"},
        {BarcodeFormat::Code128, "12345678", "12345678"},
    };
    for (int noise : {0, 6, 12}) {
        for (const Code& code : codes) {
            for (double angle : {0.0, 180.0, 90.0}) {
                SCOPED_TRACE(testing::Message() << code.text << " noise ±" << noise << " turned " << angle);
                resetEngineForTesting();
                const int modules = static_cast<int>(codepics::barModules(code.format, code.text).size());
                const auto clean = barcodePage(code.format, code.text, angle, 3.0 * modules, 110);
                std::string read;
                for (unsigned frameNumber = 0; frameNumber < 6 && read.empty(); ++frameNumber) {
                    auto page = clean;
                    codepics::addNoise(page, noise, 1000 * noise + frameNumber);
                    if (frameNumber == 0) {
                        ASSERT_EQ(code.text, zxingRead(page, code.format)) << "the reference";
                    }
                    auto frame = frameOf(page);
                    Read r = decode(frame, 0x7f);
                    if (r.count) read = r.record.textString();
                }
                EXPECT_EQ(code.read, read);
            }
        }
    }
}

// The row scan reads each row forwards, then reversed from the line's first cell: an upside-down
// code close to the region's left edge keeps its whole run in the line, and its reported span
// is where it is printed.
TEST_F(Engine, UpsideDownCodeNearTheLeftEdgeIsReadWhereItIs) {
    const std::string text = "6901234567892";
    const double width = 3.0 * codepics::barModules(BarcodeFormat::EAN13, text).size();
    const double left = kRoiX + 12;
    auto frame = frameOf(barcodePage(BarcodeFormat::EAN13, text, 180, width, 120, left + width / 2, 240));
    Read r = decode(frame, 0x7f);
    ASSERT_EQ(1, r.count);
    EXPECT_EQ(text, r.record.textString());
    EXPECT_EQ(kMethodRows, r.record.method);
    // The bounds (enlarged by 10 %) around the code's guards.
    EXPECT_NEAR(left - 0.05 * width, r.record.x, 6);
    EXPECT_NEAR(1.1 * width, r.record.w, 8);
}
// UPC-E as a hand holds it: 3 pixels a module, upside down, a little out of focus, at low and
// very low contrast, with some sensor noise. Each of these is read within a few frames.
TEST_F(Engine, BlurredDimUpsideDownUpcEIsRead) {
    for (const std::string text : {"01234565", "04252614", "00123457", "11234562"}) {
        for (double contrast : {0.55, 0.35}) {
            SCOPED_TRACE(testing::Message() << text << " contrast " << contrast);
            resetEngineForTesting();
            auto clean = barcodePage(BarcodeFormat::UPCE, text, 180, 3.0 * 51, 110);
            codepics::boxBlur(clean, 1);
            codepics::scaleLight(clean, contrast, 90);
            std::string read;
            for (unsigned frameNumber = 0; frameNumber < 4 && read.empty(); ++frameNumber) {
                auto page = clean;
                codepics::addNoise(page, 4, frameNumber);
                if (frameNumber == 0) {
                    ASSERT_EQ(text, zxingRead(page, BarcodeFormat::UPCE)) << "the reference";
                }
                auto frame = frameOf(page);
                Read r = decode(frame, 0x7f);
                if (r.count) read = r.record.textString();
            }
            EXPECT_EQ(text, read);
        }
    }
}

// Blur spreads the bars of a 3-pixel-module UPC-E over its spaces: a row cut at its own mean,
// most of which is paper, makes the bars too wide and the spaces too narrow to decode. Cut again
// at the mean of the code's own span, the row reads, upright and upside down.
TEST_F(Engine, StronglyBlurredUpcEIsRead) {
    for (const std::string text : {"01234565", "04252614", "00123457"}) {
        for (double angle : {0.0, 180.0}) {
            for (double contrast : {1.0, 0.55}) {
                SCOPED_TRACE(testing::Message() << text << " turned " << angle << " contrast " << contrast);
                resetEngineForTesting();
                auto clean = barcodePage(BarcodeFormat::UPCE, text, angle, 3.0 * 51, 110);
                codepics::boxBlur(clean, 2);
                codepics::scaleLight(clean, contrast, static_cast<int>(235 * (1 - contrast)));
                std::string read;
                for (unsigned frameNumber = 0; frameNumber < 3 && read.empty(); ++frameNumber) {
                    auto page = clean;
                    codepics::addNoise(page, 4, frameNumber);
                    auto frame = frameOf(page);
                    Read r = decode(frame, 0x7f);
                    if (r.count) read = r.record.textString();
                }
                EXPECT_EQ(text, read);
            }
        }
    }
}

// Strong blur closes the narrow spaces and bars of an EAN-13 unevenly: a single line can then
// pass the check digit with other digits (one in ten of such misreads does). A line's text is
// taken only when another line of the frame reads the same, so through blur and sensor noise
// every frame gives the right code or none, and the mildly blurred codes are still read. EAN-13
// alone and the 978 prefix are reported at once, with no second frame to catch a misread. Turned
// by 20 degrees, few rows or columns cross the whole code: the second reading then comes from
// the lines between the scan's steps, and must still agree.
TEST_F(Engine, BlurredEan13GivesTheRightCodeOrNone) {
    for (const std::string text : {"9787111212010", "6901234567892", "4006381333931"}) {
        for (double angle : {0.0, 90.0, 180.0, 20.0, 200.0, 70.0}) {
            const auto sharp = barcodePage(BarcodeFormat::EAN13, text, angle, 3.0 * 95, 110);
            for (int blur : {1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << text << " turned " << angle << " blur " << blur);
                resetEngineForTesting();
                auto clean = sharp;
                codepics::boxBlur(clean, blur);
                int read = 0;
                for (unsigned frameNumber = 0; frameNumber < 3; ++frameNumber) {
                    auto page = clean;
                    codepics::addNoise(page, 4, frameNumber * 7 + blur);
                    auto frame = frameOf(page);
                    Read r = decode(frame, kMaskEAN13);
                    if (r.count == 0) continue;
                    EXPECT_EQ(text, r.record.textString());
                    ++read;
                }
                if (blur == 1) {
                    EXPECT_GT(read, 0);
                }
            }
        }
    }
}

// Every third call the centre strip also reads light-on-dark codes; the printed, dark-on-light
// ones are read on that call too. The region handed in holds no code, so only the strip reads.
TEST_F(Engine, CentreStripReadsPrintedCodesOnItsInvertingCallsToo) {
    const std::string text = "6901234567892";
    const auto printed = codepics::page(360, 360, codepics::modules(BarcodeFormat::EAN13, text), {180, 180, 285, 120, 90});
    auto negative = printed;
    for (auto& p : negative.pixels) p = static_cast<uint8_t>(255 - p);
    struct Case {
        const codepics::Gray* page;
        int callCount;  // a multiple of 3 inverts
        bool read;
    };
    const Case cases[] = {{&printed, 1, true}, {&printed, 3, true}, {&negative, 3, true}, {&negative, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.page == &printed ? "printed" : "negative") << " call " << c.callCount);
        UPCEANReader reader(360, 360);
        reader.setScanmode(kMaskEAN13);
        UPCEANReader::setCallCount(c.callCount);
        TBarResult r = reader.read(c.page->pixels.data(), 10, 10, 40, 40, false);
        EXPECT_EQ(c.read ? 0 : -1, r.type);
        if (c.read) {
            EXPECT_EQ(text, r.textString());
            EXPECT_EQ(kMethodCentreStrip, r.method);
        }
    }
}

// A code lying upside down is read along its columns, reversed. Code 128's start pattern opens
// with a bar two modules wide, which then ends the column: it is part of the code, not an edge
// to drop.
TEST_F(Engine, UpsideDownLyingCode128IsReadAlongItsColumns) {
    const std::string text = "12345678901234";
    const double width = 3.0 * codepics::barModules(BarcodeFormat::Code128, text).size();
    for (double angle : {90.0, 270.0}) {
        SCOPED_TRACE(angle);
        resetEngineForTesting();
        auto frame = frameOf(barcodePage(BarcodeFormat::Code128, text, angle, width, 130));
        std::string read;
        int method = 0;
        for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
            Read r = decode(frame, 0x7f);
            if (r.count == 0) continue;
            read = r.record.textString();
            method = r.record.method;
        }
        EXPECT_EQ(text, read);
        EXPECT_EQ(kMethodColumns, method);
    }
}

