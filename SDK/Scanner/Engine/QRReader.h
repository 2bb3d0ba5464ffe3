// The QR locator: binarises a gray image, collects finder-pattern candidates, keeps the
// plausible ones, scores every triple by how close it is to a right isosceles triangle, and
// for the best triples samples the module grid and hands it to the QR decoding core.
// QRImage is the photo path: it scales and centres a photo into a 640 by 480 (or 480 by 640)
// working image and reads it, with a second binarisation when the first fails.
//
// Contract: one caller at a time. The read counter and the binarisation counter are
// process-wide and shared by every QR reader (tests may set them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Scanner/Engine/BarTypes.h"
#include "SDK/Scanner/Engine/Detector.h"
#include "SDK/Scanner/Engine/FinderPatternFinder.h"
#include "SDK/Scanner/Engine/KVBinary.h"

namespace barcode {

struct tagFPNode {
    int i = 0, j = 0, k = 0;
    float score = 0;
};
inline bool fpcomp(const tagFPNode& a, const tagFPNode& b) { return a.score < b.score; }

struct DecodedQR {
    std::string text;  // bytes as the symbol holds them
    int centreX = 0;
    int centreY = 0;
    int dimension = 0;
    int x[4] = {};
    int y[4] = {};
};

// Decodes a sampled module grid (1 = light, 0 = dark, `dimension` bytes per row) with the QR
// decoding core; `transposed` reads the mirror image. The symbol's bytes, or nothing.
std::optional<std::string> decodeModuleGrid(const uint8_t* grid, int dimension, bool transposed);

class QRReader {
public:
    static constexpr int kGridSize = 177 * 177;

    QRReader(int width, int height);

    std::optional<DecodedQR> read(const uint8_t* gray, int width, int height);

    // Binarisation alternating between the window method (even calls) and the block method
    // with contrast threshold 25 (odd calls).
    void GetBinary(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, uint8_t* out);
    void GetBinary1(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, uint8_t* out);
    void GetBinary2(const uint8_t* gray, int width, int height, uint8_t* out);

    // Triples tried per frame, best first.
    static constexpr size_t kTriples = 6;
    // Finder candidates with smaller modules (pixels) are dropped: modules that small do not
    // survive binarisation, and sensor noise on a dim background makes many such patterns.
    static constexpr float kSmallestModule = 2.0f;

    // Keeps candidates seen at least twice with two others of a similar module size (within a
    // factor of 2: at a slant the near pattern is much larger than the far ones), sorted by
    // sightings; false when fewer than three remain.
    static bool simplecheck(FinderPatternFinder& finder);
    // Up to kTriples triples of the first ten candidates, best first.
    static void SelectNodeList(const FinderPatternFinder& finder, std::vector<tagFPNode>& nodes);

    const std::vector<uint8_t>& binaryImage() const { return binary_; }
    const std::vector<uint8_t>& moduleGrid() const { return grid_; }

    static int readCount();
    static void setReadCount(int count);
    static int binaryCount();
    static void setBinaryCount(int count);

    // The second binarisation's window: 16 pixels, a few modules of the smallest codes read.
    static constexpr int kNarrowWindowLog = 4;

private:
    // Finds and decodes a symbol in binary_; `sawFinders` tells whether three plausible finder
    // patterns were there.
    std::optional<DecodedQR> readBinary(int width, int height, bool& sawFinders);

    int width_;
    int height_;
    int blocksAcross_;
    int blocksDown_;
    Detector detector_;
    std::vector<uint8_t> grid_;
    std::vector<uint8_t> binary_;
    std::vector<uint8_t> flags_;
    std::vector<uint8_t> means_;
    std::vector<float> sums_;
    std::vector<float> squareSums_;
};

class QRImage {
public:
    QRImage() = default;

    // Reads the whole photo (4 bytes per pixel, or 1 when bytesPerRow equals the width).
    TBarResult decode(const uint8_t* data, int width, int height, int bytesPerRow);
    // Scales and centres the photo into the working gray image.
    void rgba2gray(const uint8_t* data, int width, int height, int bytesPerRow);

    int workingWidth() const { return workWidth_; }
    int workingHeight() const { return workHeight_; }
    const std::vector<uint8_t>& grayImage() const { return gray_; }

private:
    int workWidth_ = 640;
    int workHeight_ = 480;
    std::vector<uint8_t> gray_ = std::vector<uint8_t>(307200, 255);
    std::vector<uint8_t> binary_ = std::vector<uint8_t>(307200, 0);
};

}  // namespace barcode
