// The camera frame and scan region of the app's scan screen, as the engine's tests film codes
// through it, and ZXing's reading of that region: the reference the engine is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Pictures/CodePictures.h"

namespace scanregion {

constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kRoiX = 140, kRoiY = 60, kRoiSide = 360;
constexpr int kMask = 0x27f;  // the scan screen's kinds of code

// What ZXing reads of the scan region of `page` as a code of `format`; "" when nothing.
inline std::string zxingReadsRegion(const codepics::Gray& page, ZXing::BarcodeFormat format) {
    const uint8_t* region = page.pixels.data() + static_cast<size_t>(kRoiY) * page.width + kRoiX;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    auto result = ZXing::ReadBarcode({region, kRoiSide, kRoiSide, ZXing::ImageFormat::Lum, page.width}, hints);
    if (!result.isValid()) return {};
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace scanregion
