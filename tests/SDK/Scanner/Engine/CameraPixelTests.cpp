// Codes filmed as a camera's sensor films them: each pixel the mean of the light over its area,
// so that every module edge leaves a band of gray pixels. Small modules (2.5 to 3 pixels), codes
// turned or lying on a pixel corner, read frame after frame through the scanner's region as the
// app reads them, against ZXing's reading of the same region of the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Engine/Reader.h"
#include "SDK/Scanner/Pictures/CodePictures.h"
#include "ScanRegion.h"

using namespace barcode;
using ZXing::BarcodeFormat;

namespace camerapixel {

using scanregion::kFrameH;
using scanregion::kFrameW;
using scanregion::kMask;
using scanregion::kRoiSide;
using scanregion::kRoiX;
using scanregion::kRoiY;
using scanregion::zxingReadsRegion;

struct Tally {
    int scenes = 0;
    int zxingScenes = 0;     // scenes ZXing reads in some frame
    int reportedScenes = 0;  // scenes the app is told of the right text in some frame
    int zxing = 0;           // frames ZXing reads (of those the app could be told of the code in)
    int reported = 0;        // frames that reported the right text
    int wrong = 0;
    std::string firstWrong;
    std::string missed;  // scenes ZXing reads that the engine does not
};

// Reads one scene's frames in turn from a new reader, as a new scan screen would. A
// one-dimensional code is held back at its first read to be confirmed by the next frame
// (unless its prefix vouches for it), so ZXing's reads are counted from the second frame on.
void readScene(const std::vector<codepics::Gray>& frames, BarcodeFormat format, const std::string& drawn,
               const std::string& reported, const std::string& name, Tally& t) {
    const bool held = format != BarcodeFormat::QRCode && reported.substr(0, 3) != "978" &&
                      (reported.substr(0, 3) < "690" || reported.substr(0, 3) > "695");
    resetEngineForTesting();
    std::unique_ptr<Reader> reader;
    int zxing = 0, ours = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto& page = frames[k];
        if (k > 0 || !held) zxing += zxingReadsRegion(page, format) == drawn;
        const auto bytes = codepics::bgra(page);
        const TBarImage image{page.width, page.height, page.width * 4, bytes.data(), kRoiX, kRoiY, kRoiSide, kRoiSide};
        if (!reader) reader = std::make_unique<Reader>(&image, kMask);
        const TBarResult r = reader->read(&image, kMask);
        if (r.type < 0) continue;
        if (r.textString() == reported) {
            ++ours;
        } else {
            ++t.wrong;
            if (t.firstWrong.empty()) t.firstWrong = name + ": " + r.textString();
        }
    }
    ++t.scenes;
    t.zxing += zxing;
    t.reported += ours;
    t.zxingScenes += zxing > 0;
    t.reportedScenes += ours > 0;
    if (ours < zxing)
        t.missed += "\n  " + name + ": " + std::to_string(ours) + " of ZXing's " + std::to_string(zxing) + " frames";
}

std::string counts(const char* what, const Tally& t) {
    return std::string(what) + ": " + std::to_string(t.reportedScenes) + " of " + std::to_string(t.scenes) +
           " scenes read (ZXing " + std::to_string(t.zxingScenes) + "), " + std::to_string(t.reported) +
           " frames reported (ZXing " + std::to_string(t.zxing) + "), " + std::to_string(t.wrong) + " wrong";
}

}  // namespace camerapixel

// EAN-13 and UPC-A cut short (bars 110 pixels high) at 2.5 and 3 pixels a module, upright and
// turned (at 111 degrees lying, read along columns), each pose at three sub-pixel places with
// its own sensor noise, three frames a scene: the app is told of each code in at least the
// frames ZXing reads, and never of a wrong text. Turned by 21 degrees, a row crosses the whole
// code within a band of a few rows only, where every bar edge is a gray pixel.
TEST(CameraPixel, ShortBarcodesAreReadAsOftenAsZXingReadsThem) {
    struct Code {
        BarcodeFormat format;
        std::string text;
        std::string reported;
    };
    const Code codes[] = {
        {BarcodeFormat::UPCA, "036000291452", "0036000291452"},
        {BarcodeFormat::EAN13, "4006381333931", "4006381333931"},
    };
    camerapixel::Tally all;
    for (const Code& code : codes) {
        const auto drawn = codepics::modules(code.format, code.text);
        for (double px : {2.5, 3.0}) {
            for (double angle : {0.0, 21.0, 45.0, 111.0, 201.0}) {
                std::mt19937 random(static_cast<unsigned>(1000 * px + angle));
                std::uniform_real_distribution<double> shift(0.0, 1.0);
                for (int place = 0; place < 3; ++place) {
                    const double cx = 320 + shift(random), cy = 240 + shift(random);
                    const auto clean = codepics::page(camerapixel::kFrameW, camerapixel::kFrameH, drawn,
                                                      {cx, cy, px * drawn.width(), 110, angle});
                    std::vector<codepics::Gray> frames(3, clean);
                    for (unsigned k = 0; k < frames.size(); ++k) codepics::addNoise(frames[k], 3, random());
                    const std::string name = code.text + " " + std::to_string(px) + " px turned " +
                                             std::to_string(static_cast<int>(angle)) + " place " +
                                             std::to_string(place);
                    camerapixel::readScene(frames, code.format, code.text, code.reported, name, all);
                }
            }
        }
    }
    std::printf("%s\n", camerapixel::counts("short barcodes", all).c_str());
    EXPECT_EQ(0, all.wrong) << all.firstWrong;
    EXPECT_EQ("", all.missed) << "read by ZXing, not by the scanner";
    ASSERT_GT(all.zxingScenes, all.scenes / 3) << "the reference reads too few scenes to hold the engine to";
}

// Version-1 QR codes of eight texts at 2.5 pixels a module, their centre on a pixel corner or a
// quarter, a half or three quarters of a pixel off it, in four turns: two frames a scene (the
// binarisation alternates between its two methods). The app is told of each in at least the
// frames ZXing reads, and never of a wrong text. With the centre on a pixel corner, each module
// edge crosses a pixel a quarter or three quarters of the way: cut at the light mean of a window
// wider than the code, those pixels all read as ink and close the finders' light rings.
TEST(CameraPixel, SmallQrCodesAreReadAsOftenAsZXingReadsThem) {
    camerapixel::Tally all;
    for (int i = 0; i < 8; ++i) {
        const std::string text = i == 0 ? "darev:q/1" : "darev:q/" + std::to_string(1000 + 37 * i);
        const auto drawn = codepics::modules(BarcodeFormat::QRCode, text);
        ASSERT_EQ(21, drawn.width()) << text;
        const double side = 2.5 * drawn.width();
        for (double offset : {0.0, 0.25, 0.5, 0.75}) {
            for (double angle : {0.0, 90.0, 180.0, 270.0}) {
                const double cx = 320 + offset, cy = 240 + offset;
                const auto page = codepics::page(camerapixel::kFrameW, camerapixel::kFrameH, drawn,
                                                 {cx, cy, side, 0, angle});
                const std::string name = text + " offset " + std::to_string(offset) + " turned " +
                                         std::to_string(static_cast<int>(angle));
                camerapixel::readScene({page, page}, BarcodeFormat::QRCode, text, text, name, all);
            }
        }
    }
    std::printf("%s\n", camerapixel::counts("version-1 QR at 2.5 px", all).c_str());
    EXPECT_EQ(0, all.wrong) << all.firstWrong;
    EXPECT_EQ("", all.missed) << "read by ZXing, not by the scanner";
    ASSERT_GT(all.zxingScenes, all.scenes / 2) << "the reference reads too few scenes to hold the engine to";
}
