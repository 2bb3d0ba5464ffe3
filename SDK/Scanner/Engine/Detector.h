// QR symbol geometry from three finder-pattern candidates: which corner is which, the module
// size along both sides, the dimension, the alignment pattern, the perspective transform from
// module space to image space, and the sampled module grid.
//
// Contract: one thread; the detector reads the two-level image it is given (1 = dark) and writes
// the caller's grid (one byte per module, 1 = light, 0 = dark).
#pragma once

#include <cstdint>
#include <vector>

#include "SDK/Scanner/Engine/FinderPatternFinder.h"

namespace barcode {

class PerspectiveTransform {
public:
    float a11 = 1, a21 = 0, a31 = 0, a12 = 0, a22 = 1, a32 = 0, a13 = 0, a23 = 0, a33 = 1;

    static PerspectiveTransform quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                             float y2, float x3, float y3, float x0p, float y0p,
                                                             float x1p, float y1p, float x2p, float y2p, float x3p,
                                                             float y3p);
    static PerspectiveTransform squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2, float y2,
                                                      float x3, float y3);
    PerspectiveTransform buildAdjoint() const;
    // The transform that applies this one, then `other`.
    PerspectiveTransform times(const PerspectiveTransform& other) const;
    void transform(float& x, float& y) const;
};

class GridSampler {
public:
    GridSampler(int width, int height) : width_(width), height_(height) {}
    // 1, or -1 when a sample point falls outside the image (rows sampled so far stay).
    int sampleGrid(const uint8_t* image, int dimension, const PerspectiveTransform& transform, uint8_t* grid) const;
    // Moves coordinates whose integer part is just outside the image onto its edge.
    void checkAndNudgePoints(float* points, int n) const;

private:
    int width_;
    int height_;
};

// What the geometry of one triple yields.
struct tarRESULT {
    int x[4] = {};
    int y[4] = {};
    int pointCount = 0;
    int dimension = 0;
    uint8_t* grid = nullptr;
};

class Detector {
public:
    static constexpr float kRunFailure = -100000.0f;

    void setImage(const uint8_t* image, int width, int height) {
        image_ = image;
        width_ = width;
        height_ = height;
    }

    // 1 on success; -1 unequal module sizes, -2 unequal sides, -3 wrong angle, -4 no module
    // size, -5 dimension out of range, -6 sampling failed.
    int GetGoodPatterns(const FinderPattern patterns[3], AlignmentPattern& alignment, tarRESULT& result,
                        int tripleIndex);

    static float distance1(const ResultPoint& a, const ResultPoint& b);
    float calculateModuleSizeOneWay(const ResultPoint& a, const ResultPoint& b) const;
    float sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const;
    float sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const;
    float sizeOfBlackWhiteBlackRun1(int fromX, int fromY, int toX, int toY) const;
    static int computeDimension1(const ResultPoint& topLeft, const ResultPoint& topRight,
                                 const ResultPoint& bottomLeft, float moduleSize1, float moduleSize2);
    AlignmentPattern findAlignmentInRegion(float moduleSize, int estimatedX, int estimatedY, float allowance) const;
    static PerspectiveTransform createTransform(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                const ResultPoint& bottomLeft, const AlignmentPattern& alignment,
                                                int dimension);

    // After a grid that did not decode: moves the fourth corner of the last geometry where the
    // sampled modules are sharpest and samples the grid again, for another dimension when one
    // is given; false when nothing changed, the grid left the image, or the geometry showed no
    // timing pattern.
    bool refineGrid(uint8_t* grid, int dimension = 0);
    // Other dimensions the last geometry's measures allowed (the timing patterns' counts and
    // the run walks' estimate), for a grid that decodes with none of the first.
    const std::vector<int>& alternativeDimensions() const { return alternatives_; }

private:
    // The last geometry: the three finder centres and where the module point (D, D) lies,
    // D = dimension - 3.5.
    struct Geometry {
        float topLeftX = 0, topLeftY = 0, topRightX = 0, topRightY = 0, bottomLeftX = 0, bottomLeftY = 0;
        float farX = 0, farY = 0;
        float guessX = 0, guessY = 0;  // the same point judged from the finder patterns' sizes
        int dimension = 0;
        PerspectiveTransform transform() const;
    };
    // Modules (every `stride`-th row and column) that read alike across their middle.
    int sharpness(const Geometry& geometry, int stride) const;
    // The symbol's dimension counted on its timing patterns, or -1 when they cannot be read.
    int timingDimension(const ResultPoint& topLeft, const ResultPoint& topRight, const ResultPoint& bottomLeft,
                        int estimate);
    bool ringMiddle(float fromX, float fromY, float towardX, float towardY, float& x, float& y) const;
    int timingRuns(float fromX, float fromY, float toX, float toY) const;
    float runWalk(int fromX, int fromY, int toX, int toY, int endState) const;

    const uint8_t* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Geometry last_;
    std::vector<int> alternatives_;
    bool timingSeen_ = false;  // a timing pattern of the last geometry could be counted
};

}  // namespace barcode
