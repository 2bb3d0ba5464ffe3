// Codes as a hand holds them before the camera, frame after frame through the scanner's region
// as the app reads them, against ZXing's reading of the same region of the same frames: turned
// codes cut short, and codes dimmed, blurred, turned and noisy at once. Nothing is ever read
// wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Engine/Reader.h"
#include "SDK/Scanner/Pictures/CodePictures.h"
#include "ScanRegion.h"

using namespace barcode;
using ZXing::BarcodeFormat;

namespace heldcode {

using scanregion::kFrameH;
using scanregion::kFrameW;
using scanregion::kMask;
using scanregion::kRoiSide;
using scanregion::kRoiX;
using scanregion::kRoiY;
using scanregion::zxingReadsRegion;

struct Code {
    BarcodeFormat format;
    std::string text;      // as drawn
    std::string reported;  // as the engine reports it
    // A one-dimensional code is reported on its second read, unless it carries a book (978) or
    // home-country (690 to 695) prefix; a QR code at its first.
    bool heldAtFirstRead() const {
        if (format == BarcodeFormat::QRCode) return false;
        const std::string prefix = reported.substr(0, 3);
        return prefix != "978" && (prefix < "690" || prefix > "695");
    }
};

// Frames of one scene as the app is told of them and as ZXing reads them, and the engine's wrong
// texts. The engine reads the scene's frames in turn from a new reader, as a new scan screen
// would; a frame counts when it reports the right text to the app. A one-dimensional code is held
// back at its first read, to be confirmed by a later frame: the app can be told of it from the
// scene's second frame on, and ZXing's reads are counted on those frames alone.
struct Tally {
    int reported = 0;  // frames that reported the right text
    int zxing = 0;     // frames ZXing reads, of those the app could be told of the code in
    int wrong = 0;
    int frames = 0;
    std::string firstWrong;
    void add(const Tally& t) {
        reported += t.reported, zxing += t.zxing, wrong += t.wrong, frames += t.frames;
        if (firstWrong.empty()) firstWrong = t.firstWrong;
    }
};

Tally readScene(const std::vector<codepics::Gray>& frames, const Code& code) {
    const bool heldAtFirstRead = code.heldAtFirstRead();
    Tally t;
    resetEngineForTesting();
    std::unique_ptr<Reader> reader;
    for (const auto& page : frames) {
        if (t.frames++ > 0 || !heldAtFirstRead) t.zxing += zxingReadsRegion(page, code.format) == code.text;
        const auto bytes = codepics::bgra(page);
        const TBarImage image{page.width, page.height, page.width * 4, bytes.data(), kRoiX, kRoiY, kRoiSide, kRoiSide};
        if (!reader) reader = std::make_unique<Reader>(&image, kMask);
        const TBarResult r = reader->read(&image, kMask);
        if (r.type < 0) continue;
        if (r.textString() == code.reported) {
            ++t.reported;
        } else {
            ++t.wrong;
            t.firstWrong = r.textString();
        }
    }
    return t;
}

std::string poseName(const Code& code, double angle, int noise) {
    return code.text + " turned " + std::to_string(static_cast<int>(angle)) + " noise " + std::to_string(noise);
}

}  // namespace heldcode

// A code on a small pack is cut short: its bars 110 pixels high at 3 pixels a module. Turned by
// 20 degrees a camera row crosses the whole code only within a few rows, fewer than the row
// scan's step; the engine still reads it within four frames, clean or with mild sensor noise,
// as ZXing does in the first.
TEST(HeldCode, TurnedShortCodesAreRead) {
    using heldcode::Code;
    const Code codes[] = {
        {BarcodeFormat::EAN13, "6901234567892", "6901234567892"},
        {BarcodeFormat::EAN13, "4006381333931", "4006381333931"},
        {BarcodeFormat::Code128, "12345678", "12345678"},
        {BarcodeFormat::Code128, "1234567890", "1234567890"},
    };
    std::string missed;
    for (const Code& code : codes) {
        const int modules = static_cast<int>(codepics::barModules(code.format, code.text).size());
        for (double angle : {20.0, -20.0, 160.0, 200.0}) {
            const auto clean = codepics::page(heldcode::kFrameW, heldcode::kFrameH,
                                              codepics::modules(code.format, code.text),
                                              {320, 240, 3.0 * modules, 110, angle});
            for (int noise : {0, 4}) {
                std::vector<codepics::Gray> frames;
                for (unsigned k = 0; k < 4; ++k) {
                    frames.push_back(clean);
                    codepics::addNoise(frames.back(), noise, 100 * k + noise);
                }
                ASSERT_EQ(code.text, heldcode::zxingReadsRegion(frames[0], code.format))
                    << "the reference: " << heldcode::poseName(code, angle, noise);
                const heldcode::Tally t = heldcode::readScene(frames, code);
                EXPECT_EQ(0, t.wrong) << heldcode::poseName(code, angle, noise) << ": " << t.firstWrong;
                if (t.reported == 0) missed += "\n  " + heldcode::poseName(code, angle, noise);
            }
        }
    }
    EXPECT_EQ("", missed) << "not read in four frames";
}

namespace heldcode {

// A code dimmed, out of focus, turned and noisy at once: every pose of the table is filmed as
// two frames with new sensor noise each.
struct Damage {
    int blur;
    double light;  // contrast kept; the paper stays light
    double angle;
};

std::vector<Damage> damages() {
    std::vector<Damage> list;
    for (int blur : {0, 1, 2})
        for (double light : {1.0, 0.55, 0.35})
            for (double angle : {0.0, 180.0, 8.0, 188.0}) list.push_back({blur, light, angle});
    return list;
}

Tally readDamaged(const Code& code, double modulePixels, const Damage& d, unsigned seed, std::string& log,
                  unsigned frameCount = 2) {
    const auto drawn = codepics::modules(code.format, code.text);
    const double bars = code.format == BarcodeFormat::QRCode ? 0.0 : 110.0;  // a QR code stays square
    auto clean = codepics::page(kFrameW, kFrameH, drawn, {320, 240, modulePixels * drawn.width(), bars, d.angle});
    codepics::boxBlur(clean, d.blur);
    codepics::scaleLight(clean, d.light, static_cast<int>(235 * (1 - d.light)));
    std::vector<codepics::Gray> frames;
    for (unsigned k = 0; k < frameCount; ++k) {
        frames.push_back(clean);
        codepics::addNoise(frames.back(), 6, seed + k);
    }
    Tally t = readScene(frames, code);
    if (t.reported < t.zxing)
        log += "\n  " + code.text + " " + std::to_string(modulePixels) + " px blur " + std::to_string(d.blur) +
               " light " + std::to_string(d.light) + " turned " + std::to_string(static_cast<int>(d.angle)) + ": " +
               std::to_string(t.reported) + " reported of ZXing's " + std::to_string(t.zxing);
    return t;
}

}  // namespace heldcode

// Kind of code x module size x blur x contrast x turn, each pose two noisy frames: the app is told
// of the code in at least the frames ZXing reads of each kind (after the first of a pose, for the
// kinds held back at their first read), on two sets of noise, and never of a wrong text. Blur
// widens the bars of small modules past what the decoders bear when a row is cut at its own mean (most of a
// row is paper); cut at the mean of the code's own span, they come out even. Small QR modules
// blurred run together when cut at the mean of a window wider than the code, and the finder
// patterns' light rings fill in; cut again in a narrower window, they are read.
TEST(HeldCode, DamagedCodesAreReadAsOftenAsZXingReadsThem) {
    using heldcode::Code;
    struct Kind {
        const char* name;
        std::vector<Code> codes;
        std::vector<double> modulePixels;
    };
    const Kind kinds[] = {
        {"UPC-E",
         {{BarcodeFormat::UPCE, "01234565", "01234565"},
          {BarcodeFormat::UPCE, "04252614", "04252614"},
          {BarcodeFormat::UPCE, "00123457", "00123457"}},
         {3.0, 2.5}},
        {"EAN-8", {{BarcodeFormat::EAN8, "96385074", "96385074"}}, {3.0}},
        {"QR", {{BarcodeFormat::QRCode, "darev:q/1", "darev:q/1"}}, {2.0, 2.5}},
    };
    for (const auto& kind : kinds) {
        for (unsigned firstSeed : {1u, 5001u}) {
            heldcode::Tally all;
            std::string log;
            unsigned seed = firstSeed;
            for (const Code& code : kind.codes)
                for (double px : kind.modulePixels)
                    for (const auto& d : heldcode::damages()) all.add(heldcode::readDamaged(code, px, d, seed += 2, log));
            SCOPED_TRACE(testing::Message() << kind.name << ", seeds from " << firstSeed << ": " << all.reported
                                            << " frames reported, ZXing read " << all.zxing);
            EXPECT_EQ(0, all.wrong) << all.firstWrong;
            EXPECT_GE(all.reported, all.zxing) << log;
        }
    }
}

// UPC-E of 2.5-pixel modules upside down and blurred, held for six frames: blur widens the bars
// until the first digit passes as another whose check digit still holds ("18134568"), in several
// rows at once. The bars and spaces are matched with the spread measured on the start guard
// taken off, and the code is never read wrong.
TEST(HeldCode, BlurredSmallUpcEIsNeverReadWrong) {
    const heldcode::Code code{BarcodeFormat::UPCE, "01234565", "01234565"};
    heldcode::Tally all;
    std::string log;
    for (double light : {1.0, 0.55, 0.35})
        for (unsigned seed : {101u, 109u})  // sensor noise that misread it
            all.add(heldcode::readDamaged(code, 2.5, {1, light, 180.0}, seed, log, 6));
    EXPECT_EQ(0, all.wrong) << all.firstWrong;
    EXPECT_GE(all.reported, all.zxing) << log;
}

namespace heldcode {

// One pose of a code and what the camera does to it.
struct Pose {
    const char* name;
    Code code;
    double modulePixels;
    double barHeight;  // one-dimensional codes; a QR code stays square
    double angle;
    int blur;
    double light;     // contrast kept
    int paper;        // the paper's light after dimming (the ink follows the contrast)
    int noise;
    double centreX = 320;
    double centreY = 240;
};

}  // namespace heldcode

// Poses ZXing reads in the scanner's region, each filmed as three frames with new sensor noise:
// the app is told of each code in every frame ZXing reads (after the first, for the codes held
// back at their first read), on two sets of noise, and never of a wrong text. Code 39 dim, dark
// or blurred is parted into narrow and wide bars and spaces each on its own; codes as wide as
// the region are read beyond the found region's coarse ends; a Code 128 likeness inside another
// code's bars is refused; and finder patterns of modules that straddle pixel edges are found.
TEST(HeldCode, PosesZXingReadsAreReported) {
    using heldcode::Code;
    using heldcode::Pose;
    const Code code39{BarcodeFormat::Code39, "DAREV77", "DAREV77"};
    const Code wideCode39{BarcodeFormat::Code39, "ABC-1234", "ABC-1234"};
    const Code code128{BarcodeFormat::Code128, "darev-128", "darev-128"};
    const Code itf{BarcodeFormat::ITF, "123456789012345678901234", "123456789012345678901234"};
    const Code upcA{BarcodeFormat::UPCA, "036000291452", "0036000291452"};
    const Code qr{BarcodeFormat::QRCode, "darev:q/1", "darev:q/1"};
    const Pose poses[] = {
        {"Code 39 at low contrast", code39, 2.0, 110, 8, 0, 0.35, 235, 6},
        {"Code 39 in a dark scene", code39, 2.0, 110, 8, 0, 0.25, 59, 6},
        {"Code 39 slightly blurred", code39, 2.0, 200, 20, 1, 1.0, 235, 6},
        {"Code 39 of full height turned", wideCode39, 2.5, 200, 20, 0, 1.0, 235, 4},
        {"Code 128 of full height turned", code128, 2.5, 200, 20, 0, 1.0, 235, 4},
        {"ITF of full height turned", itf, 1.45, 200, 20, 0, 1.0, 235, 4},
        {"UPC-A with short bars turned", upcA, 3.0, 110, 20, 0, 1.0, 235, 0},
        {"UPC-A with short bars turned, noisy", upcA, 3.0, 110, 20, 0, 1.0, 235, 6},
        {"QR version 1 at 2.5 px on a pixel corner", qr, 2.5, 0, 0, 0, 1.0, 235, 0},
        {"QR version 1 at 2.5 px on a pixel corner, turned", qr, 2.5, 0, 90, 0, 1.0, 235, 0},
    };
    for (const Pose& pose : poses) {
        const auto drawn = codepics::modules(pose.code.format, pose.code.text);
        auto clean = codepics::page(heldcode::kFrameW, heldcode::kFrameH, drawn,
                                    {pose.centreX, pose.centreY, pose.modulePixels * drawn.width(), pose.barHeight,
                                     pose.angle});
        codepics::boxBlur(clean, pose.blur);
        codepics::scaleLight(clean, pose.light, pose.paper - static_cast<int>(235 * pose.light));
        for (unsigned firstSeed : {11u, 7001u}) {
            SCOPED_TRACE(testing::Message() << pose.name << ", seeds from " << firstSeed);
            std::vector<codepics::Gray> frames;
            for (unsigned k = 0; k < 3; ++k) {
                frames.push_back(clean);
                codepics::addNoise(frames.back(), pose.noise, firstSeed + k);
            }
            const heldcode::Tally t = heldcode::readScene(frames, pose.code);
            ASSERT_GT(t.zxing, 0) << "the reference";
            EXPECT_EQ(0, t.wrong) << t.firstWrong;
            EXPECT_GE(t.reported, t.zxing);
        }
    }
}

// Code 39 of 2-pixel modules turned 8 degrees and blurred: in this frame, handed over twice, the
// blur narrows a D's wide bars to the width of its narrow ones in every row, so that its runs
// pass for a "%" (three wide spaces, no wide bar) when bars and spaces are parted on their own.
// Such characters are read by one threshold alone, and the code is never reported wrong.
TEST(HeldCode, BlurredCode39IsNeverReadWrong) {
    const heldcode::Code code{BarcodeFormat::Code39, "DAREV77", "DAREV77"};
    const auto drawn = codepics::modules(code.format, code.text);
    auto page = codepics::page(heldcode::kFrameW, heldcode::kFrameH, drawn, {320, 240, 2.0 * drawn.width(), 200, 8});
    codepics::boxBlur(page, 1);
    codepics::addNoise(page, 6, 10);
    const heldcode::Tally t = heldcode::readScene({page, page}, code);
    EXPECT_EQ(0, t.wrong) << t.firstWrong;
}
