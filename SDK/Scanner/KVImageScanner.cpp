#include "SDK/Scanner/KVImageScanner.h"

#include <algorithm>
#include <cstring>

#include "SDK/Scanner/Engine/Reader.h"
#include "base/TextEncoding.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {
// Each method's records, overwritten by every call (the engine fills the first).
barcode::TBarResult scanRecords[3];
barcode::TBarResult bigScanRecords[3];
}  // namespace

std::shared_ptr<KVImage> KVImage::initWithCGImage(const std::shared_ptr<ui::Image>& image, ui::Size size) {
    auto kv = std::shared_ptr<KVImage>(new KVImage());
    if (!image) return kv;
    // The stored pixels, 4 bytes each; the engine's gray value weighs bytes 0 and 2 alike, so
    // their colour order does not matter.
    ui::Bitmap bitmap = image->bitmap();
    if (bitmap.width <= 0 || bitmap.height <= 0) return kv;
    kv->dataRef_ = std::move(bitmap.pixels);
    kv->descriptor_.width = std::min(static_cast<int>(size.width), bitmap.width);
    kv->descriptor_.height = std::min(static_cast<int>(size.height), bitmap.height);
    kv->descriptor_.bytesPerRow = bitmap.width * 4;
    kv->descriptor_.data = kv->dataRef_.data();
    kv->kvImg = &kv->descriptor_;
    return kv;
}

std::shared_ptr<KVImage> KVImage::initWithPixels(const uint8_t* data, int width, int height, int bytesPerRow) {
    auto kv = std::shared_ptr<KVImage>(new KVImage());
    if (!data || width <= 0 || height <= 0 || bytesPerRow < 4 * width) return kv;
    kv->dataRef_.assign(data, data + static_cast<size_t>(bytesPerRow) * height);
    kv->descriptor_.width = width;
    kv->descriptor_.height = height;
    kv->descriptor_.bytesPerRow = bytesPerRow;
    kv->descriptor_.data = kv->dataRef_.data();
    kv->kvImg = &kv->descriptor_;
    return kv;
}

KVImage::~KVImage() = default;

std::optional<std::string> KVImageScanner::textOf(const barcode::TBarResult& record) {
    const std::string bytes = record.textString();
    if (auto utf8 = base::decodeText(bytes, "UTF-8")) return utf8;
    if (auto gb18030 = base::gb18030ToUtf8(bytes)) return gb18030;
    if (auto gb2312 = base::gb2312ToUtf8(bytes)) return gb2312;
    return std::nullopt;
}

int KVImageScanner::scanImage(const std::shared_ptr<KVImage>& image, int mask) {
    results_.reset();
    if (!image || !image->kvImg) return 0;
    int count = 0;
    if (barcode::KVDecode(image->kvImg, scanRecords, 3, &count, mask) != 1) return 0;
    std::vector<std::shared_ptr<KVSymbol>> symbols;
    for (int i = 0; i < count; ++i) {
        const barcode::TBarResult& r = scanRecords[i];
        auto text = textOf(r);
        if (!text) continue;
        symbols.push_back(std::make_shared<KVSymbol>(std::to_string(i), *text, i, ui::Rect{double(r.x), double(r.y), double(r.w), double(r.h)},
                                                     r.type, r.subType));
    }
    if (!symbols.empty()) results_ = std::make_shared<KVSymbolSet>(std::move(symbols));
    return results_ ? results_->count() : 0;
}

int KVImageScanner::scanBigImage(const std::shared_ptr<KVImage>& image) {
    bigResults_.reset();
    if (!image || !image->kvImg) return 0;
    int count = 0;
    if (barcode::KVDecodeBigImage(image->kvImg, bigScanRecords, 3, &count) != 1) return 0;
    std::vector<std::shared_ptr<KVSymbol>> symbols;
    for (int i = 0; i < count; ++i) {
        const barcode::TBarResult& r = bigScanRecords[i];
        auto text = textOf(r);
        if (!text) continue;
        symbols.push_back(std::make_shared<KVSymbol>(std::to_string(i), *text, i, ui::Rect{double(r.x), double(r.y), 1.0, 1.0},
                                                     r.type, r.subType));
    }
    if (!symbols.empty()) bigResults_ = std::make_shared<KVSymbolSet>(std::move(symbols));
    return bigResults_ ? bigResults_->count() : 0;
}
