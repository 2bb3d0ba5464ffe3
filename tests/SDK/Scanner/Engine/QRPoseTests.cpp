// QR codes held at every pose a hand gives them, read through the scanner's region as the app
// reads it, against ZXing's reading of the same region of the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Pictures/CodePictures.h"
#include "SDK/Scanner/Engine/Reader.h"

using namespace barcode;
using ZXing::BarcodeFormat;

namespace qrpose {

constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kRoiX = 140, kRoiY = 60, kRoiSide = 360;

// A text that the writer puts into a symbol of the version asked for (byte mode).
std::string textOfVersion(int version) {
    const int lengths[] = {0, 12, 24, 40, 58, 80, 100, 135};
    std::string text = "darev:q/";
    for (int i = 0; static_cast<int>(text.size()) < lengths[version]; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

std::string zxingReadsRegion(const codepics::Gray& page) {
    const uint8_t* region = page.pixels.data() + static_cast<size_t>(kRoiY) * page.width + kRoiX;
    ZXing::DecodeHints hints;
    hints.setFormats(BarcodeFormat::QRCode);
    auto result = ZXing::ReadBarcode({region, kRoiSide, kRoiSide, ZXing::ImageFormat::Lum, page.width}, hints);
    if (!result.isValid()) return {};
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// What the scanner reports within two frames of the same scene (the binarisation alternates
// between its two methods from frame to frame).
std::string scannerReads(const codepics::Gray& page) {
    auto bytes = codepics::bgra(page);
    TBarImage image{page.width, page.height, page.width * 4, bytes.data(), kRoiX, kRoiY, kRoiSide, kRoiSide};
    for (int frame = 0; frame < 2; ++frame) {
        TBarResult out[3];
        int count = 0;
        EXPECT_EQ(1, KVDecode(&image, out, 3, &count, 0x27f));
        if (count == 1 && out[0].type == 1) return out[0].textString();
    }
    return {};
}

}  // namespace qrpose

// Version x module size x turn x slant (the far edge narrower by the tilt): every pose the
// reference reads in the scanner's region is read, and nothing is ever read wrong.
TEST(QRPose, EveryPoseZXingReadsIsRead) {
    int referenceReads = 0, cases = 0;
    std::string missed;
    for (int version : {1, 2, 4, 7}) {
        const std::string text = qrpose::textOfVersion(version);
        const auto code = codepics::modules(BarcodeFormat::QRCode, text);
        ASSERT_EQ(17 + 4 * version, code.width()) << text;
        for (double module : {3.0, 4.0, 6.0}) {
            const double size = module * code.width();
            if (size > qrpose::kRoiSide - 20) continue;
            for (double angle : {0.0, 20.0, 45.0, 135.0, 250.0}) {
                for (double tilt : {0.0, 0.15, 0.3}) {
                    ++cases;
                    resetEngineForTesting();
                    auto page = codepics::page(qrpose::kFrameW, qrpose::kFrameH, code, {320, 240, size, 0, angle, tilt});
                    const bool reference = qrpose::zxingReadsRegion(page) == text;
                    referenceReads += reference;
                    const std::string ours = qrpose::scannerReads(page);
                    EXPECT_TRUE(ours.empty() || ours == text) << "a wrong text: " << ours;
                    if (reference && ours != text)
                        missed += "\n  version " + std::to_string(version) + " module " + std::to_string(module) +
                                  " angle " + std::to_string(angle) + " tilt " + std::to_string(tilt);
                }
            }
        }
    }
    EXPECT_EQ("", missed) << "read by ZXing, not by the scanner";
    // The reference reads nearly all of them (not the largest codes turned past the region's
    // edges), so the comparison holds the scanner to most of the table.
    EXPECT_GE(referenceReads, cases * 9 / 10);
}
