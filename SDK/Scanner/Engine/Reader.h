// The camera path's long-lived reader: converts the region of interest to gray, lets the QR
// reader try first, then looks for a one-dimensional barcode (a statistical search for many
// parallel edges, stronger than the frame's noise, decides where the bars are and whether
// they stand or lie) and reads it.
// A one-dimensional text is reported only on its second read in a row, unless it carries a
// book (978) or home-country (690-695) prefix.
//
// Contract: one caller at a time; made for one region size and origin.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SDK/Scanner/Engine/BarTypes.h"
#include "SDK/Scanner/Engine/QRReader.h"
#include "SDK/Scanner/Engine/UPCEANReader.h"

namespace barcode {

struct tagROIUNIT {
    int x = 0;
    int y = 0;
    float ratio = 0;
};

struct FoundRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int count = 0;
    int vertical = 0;  // 0 bars upright (read along rows), 1 bars lying (read along columns)
    float ratio = 0;
};

class Reader {
public:
    static constexpr size_t kRememberedCapacity = 104;

    Reader(const TBarImage* image, int mask);

    TBarResult read(const TBarImage* image, int mask);

    // Whether this reader was made for the image's region (size and origin).
    bool fits(const TBarImage* image) const;

    void pre(const TBarImage* image);
    FoundRegion get1DROI(const uint8_t* gray);
    FoundRegion getROI_H(int a, int b);
    FoundRegion getROI_V(int a, int b);
    FoundRegion getROI(std::vector<tagROIUNIT>& units, int a, int b);
    static void calsum1(const int32_t* map, int width, int height, int32_t* integral);

    int workingWidth() const { return W_; }
    int workingHeight() const { return H_; }
    const std::vector<uint8_t>& grayImage() const { return gray_; }
    const char* rememberedText() const { return remembered_; }

private:
    FoundRegion searchWindows(const std::vector<int32_t>& main, const std::vector<int32_t>& other, int a, int b);
    void postProcess(TBarResult& record, const FoundRegion& region);

    int W_ = 0;
    int H_ = 0;
    int mode_ = 10;
    int originX_ = 0;
    int originY_ = 0;
    int regionWidth_ = 0;
    int regionHeight_ = 0;
    int mask_ = 0;
    std::vector<uint8_t> gray_;
    std::vector<int32_t> horizontalEdges_;
    std::vector<int32_t> verticalEdges_;
    std::vector<int32_t> horizontalIntegral_;
    std::vector<int32_t> verticalIntegral_;
    std::unique_ptr<UPCEANReader> symbology_;
    std::unique_ptr<QRReader> qr_;
    char remembered_[kRememberedCapacity] = {};
};

// The engine's two entry points. 0 when the image is null, else 1 with *count 1 when a symbol
// was decoded (out[0] holds it) and 0 otherwise.
int KVDecode(const TBarImage* image, TBarResult* out, int capacity, int* count, int mask);
int KVDecodeBigImage(const TBarImage* image, TBarResult* out, int capacity, int* count);
// Drops the engine's readers and counters, as in a new process (tests only).
void resetEngineForTesting();

}  // namespace barcode
