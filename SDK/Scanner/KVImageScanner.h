// The barcode engine's outer surface: an image copied for the engine (KVImage), the symbols it
// decoded (KVSymbol, KVSymbolSet) and the scanner that runs the engine (KVImageScanner) on a
// camera frame's region with a code-type mask, or on a whole photo for QR codes.
//
// Contract: the engine is not reentrant; every call of every KVImageScanner must come from one
// thread at a time (the caller serialises camera frames and photo scans). Results stay valid
// until the next call of the same method.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Scanner/Engine/BarTypes.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
}

class KVImage {
public:
    // Copies the image's stored pixels (4 bytes per pixel, B G R A); width and height come from
    // `size`, truncated. A null image leaves kvImg null. The caller sets the region of interest.
    static std::shared_ptr<KVImage> initWithCGImage(const std::shared_ptr<ui::Image>& image, ui::Size size);
    // The same over BGRA bytes the caller holds (a camera frame).
    static std::shared_ptr<KVImage> initWithPixels(const uint8_t* data, int width, int height, int bytesPerRow);

    barcode::TBarImage* kvImg = nullptr;

    ~KVImage();

private:
    barcode::TBarImage descriptor_;
    std::vector<uint8_t> dataRef_;
};

class KVSymbol {
public:
    KVSymbol(std::string typeName, std::string data, int count, ui::Rect bounds, int type, int subType)
        : typeName_(std::move(typeName)), data_(std::move(data)), count_(count), bounds_(bounds), type_(type),
          subType_(subType) {}
    const std::string& typeName() const { return typeName_; }
    const std::string& data() const { return data_; }
    int count() const { return count_; }
    ui::Rect bounds() const { return bounds_; }
    int type() const { return type_; }
    int subType() const { return subType_; }

private:
    std::string typeName_;
    std::string data_;
    int count_;
    ui::Rect bounds_;
    int type_;
    int subType_;
};

class KVSymbolSet {
public:
    explicit KVSymbolSet(std::vector<std::shared_ptr<KVSymbol>> set) : set_(std::move(set)), count_(static_cast<int>(set_.size())) {}
    const std::vector<std::shared_ptr<KVSymbol>>& set() const { return set_; }
    int count() const { return count_; }
    auto begin() const { return set_.begin(); }
    auto end() const { return set_.end(); }

private:
    std::vector<std::shared_ptr<KVSymbol>> set_;
    int count_;
};

class KVImageScanner {
public:
    // The number of symbols now in results() (0 or 1).
    int scanImage(const std::shared_ptr<KVImage>& image, int mask);
    // QR codes in a whole photo; the number of symbols now in bigResults() (0 or 1).
    int scanBigImage(const std::shared_ptr<KVImage>& image);

    std::shared_ptr<KVSymbolSet> results() const { return results_; }
    std::shared_ptr<KVSymbolSet> bigResults() const { return bigResults_; }

    // A record's text as UTF-8: as it stands when it is UTF-8, else read as GB 18030, else as
    // GB 2312; nothing when none of them accepts it.
    static std::optional<std::string> textOf(const barcode::TBarResult& record);

private:
    std::shared_ptr<KVSymbolSet> results_;
    std::shared_ptr<KVSymbolSet> bigResults_;
};
