// The QR symbol's finder patterns (1:1:3:1:1 squares at three corners) and its alignment pattern
// (1:1:1 around a dark centre), searched on a two-level image (1 = dark). Rows are sampled; a
// hit is cross-checked along its column and row, and repeated sightings of one pattern are
// averaged into one candidate with a count.
//
// Contract: one object per frame (finder) or per searched region (alignment); one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace barcode {

struct ResultPoint {
    float x = 0;
    float y = 0;
    virtual ~ResultPoint() = default;
    virtual float getX() const { return x; }
    virtual float getY() const { return y; }
};

struct FinderPattern : ResultPoint {
    float moduleSize = 0;  // along rows
    int count = 1;
    // Along the column: seen at a slant a pattern is squeezed more one way than the other.
    float verticalModuleSize = 0;

    FinderPattern() = default;
    FinderPattern(float px, float py, float size, int sightings = 1)
        : moduleSize(size), count(sightings), verticalModuleSize(size) {
        x = px;
        y = py;
    }
    bool aboutEquals(float size, float row, float column) const;
    FinderPattern combineEstimate(float row, float column, float size, float verticalSize = 0) const;
    // The module size towards a direction: the row and column sizes weighed by how much of the
    // direction goes each way.
    float moduleSizeAlong(float dx, float dy) const;
};

// x = 0 means no alignment pattern was found.
struct AlignmentPattern : ResultPoint {
    float moduleSize = 0;

    AlignmentPattern() = default;
    AlignmentPattern(float px, float py, float size) : moduleSize(size) {
        x = px;
        y = py;
    }
    bool aboutEquals(float size, float row, float column) const;
    AlignmentPattern combineEstimate(float row, float column, float size) const;
};

class FinderPatternFinder {
public:
    static constexpr int kMinSkip = 3;
    static constexpr int kMaxModules = 57;
    static constexpr int kMaxCandidates = 100;

    // Fills the candidate list; the caller chooses among the candidates.
    void find(const uint8_t* image, int width, int height);

    static bool foundPatternCross(const int counts[5]);
    // The same cross with every dark run thickened and every light run thinned alike (ink
    // spread, blur, a small module binarised).
    static bool foundSpreadPatternCross(const int counts[5]);
    // Either of the two.
    static bool isFinderCross(const int counts[5]);
    // On success, *module (when given) is the module size measured along the column.
    float crossCheckVertical(int row, int column, int maxCount, int total, float* module = nullptr) const;
    float crossCheckHorizontal(int column, int row, int maxCount, int total) const;
    bool handlePossibleCenter(const int counts[5], int row, int endColumn);

    std::vector<FinderPattern>& candidates() { return candidates_; }
    const std::vector<FinderPattern>& candidates() const { return candidates_; }

private:
    bool dark(int x, int y) const { return image_[static_cast<size_t>(y) * width_ + x] != 0; }
    // One row through the state machine; a hit sets the row skip for the rows after it.
    void scanRow(int y, int& skip);

    const uint8_t* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<FinderPattern> candidates_;
};

class AlignmentPatternFinder {
public:
    AlignmentPattern find(const uint8_t* image, int width, int height, int left, int top, int regionWidth,
                          int regionHeight, float moduleSize);

    bool foundPatternCross(const int counts[3]) const;
    float crossCheckVertical(int row, int column, int maxCount, int total) const;
    bool handlePossibleCenter(const int counts[3], int row, int endColumn, AlignmentPattern& found);

private:
    bool dark(int x, int y) const { return image_[static_cast<size_t>(y) * width_ + x] != 0; }

    const uint8_t* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float moduleSize_ = 0;
    std::vector<AlignmentPattern> candidates_;
};

}  // namespace barcode
