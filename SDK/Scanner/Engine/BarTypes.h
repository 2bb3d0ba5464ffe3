// The barcode engine's plain records: the image descriptor handed in and the fixed-size result
// record it fills, plus the code-type mask bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace barcode {

// Code-type mask bits.
constexpr int kMaskEAN13 = 0x01;  // also reads UPC-A, reported with subType 4
constexpr int kMaskEAN8 = 0x02;
constexpr int kMaskUPCA = 0x04;   // no effect of its own
constexpr int kMaskUPCE = 0x08;
constexpr int kMaskCode39 = 0x10;
constexpr int kMaskCode128 = 0x20;
constexpr int kMaskITF = 0x40;
constexpr int kMaskOneD = 0x7f;
constexpr int kMaskQR = 0x200;

// How a one-dimensional result was found.
constexpr int kMethodRows = 101;
constexpr int kMethodColumns = 102;
constexpr int kMethodCentreStrip = 103;

// An image with its region of interest. Pixels are 4 bytes each (gray = (b0 + 2·b1 + b2) >> 2),
// except for a region of exactly 720 by 720, which is read as one byte per sample.
struct TBarImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    const uint8_t* data = nullptr;
    int32_t roiX = 0;
    int32_t roiY = 0;
    int32_t roiWidth = 0;
    int32_t roiHeight = 0;
};

// One decoded symbol (or type -1 when nothing was decoded).
struct TBarResult {
    static constexpr size_t kTextCapacity = 2048;  // at most 2047 text bytes, NUL-terminated

    int32_t type = -1;
    int32_t subType = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t reserved[8] = {};
    char text[kTextCapacity] = {};
    int32_t method = 0;

    void setText(const char* bytes, size_t length) {
        length = std::min(length, kTextCapacity - 1);
        std::memcpy(text, bytes, length);
        text[length] = '\0';
    }
    void setText(const std::string& bytes) { setText(bytes.data(), bytes.size()); }
    std::string textString() const { return std::string(text, strnlen(text, kTextCapacity)); }
};

}  // namespace barcode
