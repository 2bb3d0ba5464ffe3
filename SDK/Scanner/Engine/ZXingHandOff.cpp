// The hand-off to the QR decoding core: ZXing decodes the sampled module grid, drawn as a clean
// picture (3 pixels per module, a 4-module quiet zone) and read in pure mode, so its own
// detection has nothing to find but the grid. The symbol's bytes come back as they stand; the
// engine's interface decides their character set.
#include <algorithm>

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include "SDK/Scanner/Engine/QRReader.h"

namespace barcode {

std::optional<std::string> decodeModuleGrid(const uint8_t* grid, int dimension, bool transposed) {
    if (!grid || dimension < 21 || dimension > 177) return std::nullopt;
    constexpr int kScale = 3;
    constexpr int kQuiet = 4;
    const int side = (dimension + 2 * kQuiet) * kScale;
    std::vector<uint8_t> picture(static_cast<size_t>(side) * side, 255);
    for (int y = 0; y < dimension; ++y) {
        for (int x = 0; x < dimension; ++x) {
            const uint8_t light = transposed ? grid[x * dimension + y] : grid[y * dimension + x];
            if (light) continue;
            for (int dy = 0; dy < kScale; ++dy) {
                uint8_t* row = picture.data() + static_cast<size_t>((y + kQuiet) * kScale + dy) * side;
                std::fill(row + (x + kQuiet) * kScale, row + (x + kQuiet + 1) * kScale, 0);
            }
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setIsPure(true).setTryRotate(false).setTryHarder(false);
    ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(picture.data(), side, side, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid()) return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace barcode
