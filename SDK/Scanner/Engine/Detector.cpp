#include "SDK/Scanner/Engine/Detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace barcode {

PerspectiveTransform PerspectiveTransform::squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                                 float y2, float x3, float y3) {
    PerspectiveTransform t;
    float dx3 = x0 - x1 + x2 - x3;
    float dy3 = y0 - y1 + y2 - y3;
    if (dx3 == 0.0f && dy3 == 0.0f) {
        t.a11 = x1 - x0, t.a21 = x2 - x1, t.a31 = x0;
        t.a12 = y1 - y0, t.a22 = y2 - y1, t.a32 = y0;
        t.a13 = 0, t.a23 = 0, t.a33 = 1;
        return t;
    }
    float dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    float denominator = dx1 * dy2 - dx2 * dy1;
    float a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
    float a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
    t.a11 = x1 - x0 + a13 * x1, t.a21 = x3 - x0 + a23 * x3, t.a31 = x0;
    t.a12 = y1 - y0 + a13 * y1, t.a22 = y3 - y0 + a23 * y3, t.a32 = y0;
    t.a13 = a13, t.a23 = a23, t.a33 = 1;
    return t;
}

PerspectiveTransform PerspectiveTransform::buildAdjoint() const {
    PerspectiveTransform t;
    t.a11 = a22 * a33 - a23 * a32;
    t.a21 = a23 * a31 - a21 * a33;
    t.a31 = a21 * a32 - a22 * a31;
    t.a12 = a13 * a32 - a12 * a33;
    t.a22 = a11 * a33 - a13 * a31;
    t.a32 = a12 * a31 - a11 * a32;
    t.a13 = a12 * a23 - a13 * a22;
    t.a23 = a13 * a21 - a11 * a23;
    t.a33 = a11 * a22 - a12 * a21;
    return t;
}

PerspectiveTransform PerspectiveTransform::times(const PerspectiveTransform& o) const {
    // Points are row vectors (x, y, 1) multiplied by M = [[a11 a12 a13] [a21 a22 a23] [a31 a32 a33]];
    // applying this, then o, is M · O.
    PerspectiveTransform t;
    t.a11 = a11 * o.a11 + a12 * o.a21 + a13 * o.a31;
    t.a12 = a11 * o.a12 + a12 * o.a22 + a13 * o.a32;
    t.a13 = a11 * o.a13 + a12 * o.a23 + a13 * o.a33;
    t.a21 = a21 * o.a11 + a22 * o.a21 + a23 * o.a31;
    t.a22 = a21 * o.a12 + a22 * o.a22 + a23 * o.a32;
    t.a23 = a21 * o.a13 + a22 * o.a23 + a23 * o.a33;
    t.a31 = a31 * o.a11 + a32 * o.a21 + a33 * o.a31;
    t.a32 = a31 * o.a12 + a32 * o.a22 + a33 * o.a32;
    t.a33 = a31 * o.a13 + a32 * o.a23 + a33 * o.a33;
    return t;
}

PerspectiveTransform PerspectiveTransform::quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1,
                                                                        float x2, float y2, float x3, float y3,
                                                                        float x0p, float y0p, float x1p, float y1p,
                                                                        float x2p, float y2p, float x3p, float y3p) {
    PerspectiveTransform quadToSquare = squareToQuadrilateral(x0, y0, x1, y1, x2, y2, x3, y3).buildAdjoint();
    PerspectiveTransform squareToQuad = squareToQuadrilateral(x0p, y0p, x1p, y1p, x2p, y2p, x3p, y3p);
    return quadToSquare.times(squareToQuad);
}

void PerspectiveTransform::transform(float& x, float& y) const {
    float denominator = a13 * x + a23 * y + a33;
    float nx = (a11 * x + a21 * y + a31) / denominator;
    float ny = (a12 * x + a22 * y + a32) / denominator;
    x = nx;
    y = ny;
}

void GridSampler::checkAndNudgePoints(float* points, int n) const {
    for (int i = 0; i + 1 < n; i += 2) {
        int x = static_cast<int>(points[i]);
        int y = static_cast<int>(points[i + 1]);
        if (x == -1) points[i] = 0.0f;
        else if (x == width_) points[i] = static_cast<float>(width_ - 1);
        if (y == -1) points[i + 1] = 0.0f;
        else if (y == height_) points[i + 1] = static_cast<float>(height_ - 1);
    }
}

int GridSampler::sampleGrid(const uint8_t* image, int dimension, const PerspectiveTransform& transform,
                            uint8_t* grid) const {
    std::memset(grid, 0, static_cast<size_t>(dimension) * dimension);
    float points[2 * 177];
    for (int y = 0; y < dimension; ++y) {
        for (int x = 0; x < dimension; ++x) {
            points[2 * x] = x + 0.5f;
            points[2 * x + 1] = y + 0.5f;
            transform.transform(points[2 * x], points[2 * x + 1]);
        }
        checkAndNudgePoints(points, 2 * dimension);
        for (int x = 0; x < dimension; ++x) {
            float px = points[2 * x], py = points[2 * x + 1];
            if (!(px >= 0 && px < width_ && py >= 0 && py < height_)) return -1;
        }
        for (int x = 0; x < dimension; ++x) {
            int px = static_cast<int>(points[2 * x]);
            int py = static_cast<int>(points[2 * x + 1]);
            grid[y * dimension + x] = image[static_cast<size_t>(py) * width_ + px] == 0 ? 1 : 0;
        }
    }
    return 1;
}

float Detector::distance1(const ResultPoint& a, const ResultPoint& b) {
    float dx = a.getX() - b.getX();
    float dy = a.getY() - b.getY();
    return std::sqrt(dx * dx + dy * dy);
}

float Detector::runWalk(int fromX, int fromY, int toX, int toY, int endState) const {
    const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
    if (steep) {
        std::swap(fromX, fromY);
        std::swap(toX, toY);
    }
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    int error = -dx >> 1;
    const int xstep = fromX < toX ? 1 : -1;
    const int ystep = fromY < toY ? 1 : -1;
    auto distance = [&](int x, int y) {
        long long ddx = x - fromX, ddy = y - fromY;
        return static_cast<float>(std::sqrt(static_cast<double>(ddx * ddx + ddy * ddy)));
    };
    int state = 0;
    for (int x = fromX, y = fromY; x != toX + xstep; x += xstep) {
        int realX = steep ? y : x;
        int realY = steep ? x : y;
        if (realX < 0 || realY < 0 || realX >= width_ || realY >= height_) break;
        bool isDark = image_[static_cast<size_t>(realY) * width_ + realX] != 0;
        // States 0 and 2 end at a light pixel, state 1 at a dark one.
        if ((state == 1) == isDark) {
            if (state == endState) return distance(x, y);
            ++state;
        }
        error += dy;
        if (error > 0) {
            if (y == toY) break;
            y += ystep;
            error -= dx;
        }
    }
    if (state == endState) return distance(toX + xstep, toY);
    return kRunFailure;
}

float Detector::sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const {
    return runWalk(fromX, fromY, toX, toY, 2);
}

float Detector::sizeOfBlackWhiteBlackRun1(int fromX, int fromY, int toX, int toY) const {
    return runWalk(fromX, fromY, toX, toY, 1);
}

float Detector::sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const {
    float r1 = sizeOfBlackWhiteBlackRun(fromX, fromY, toX, toY);
    float scale = 1.0f;
    int otherX = fromX - (toX - fromX);
    if (otherX < 0) {
        scale = static_cast<float>(fromX) / static_cast<float>(fromX - otherX);
        otherX = 0;
    } else if (otherX >= width_) {
        scale = static_cast<float>(width_ - 1 - fromX) / static_cast<float>(otherX - fromX);
        otherX = width_ - 1;
    }
    int otherY = static_cast<int>(fromY - (toY - fromY) * scale);
    scale = 1.0f;
    if (otherY < 0) {
        scale = static_cast<float>(fromY) / static_cast<float>(fromY - otherY);
        otherY = 0;
    } else if (otherY >= height_) {
        scale = static_cast<float>(height_ - 1 - fromY) / static_cast<float>(otherY - fromY);
        otherY = height_ - 1;
    }
    otherX = static_cast<int>(fromX + (otherX - fromX) * scale);
    float r2 = sizeOfBlackWhiteBlackRun1(fromX, fromY, otherX, otherY);
    if (r1 == kRunFailure || r2 == kRunFailure) return kRunFailure;
    return r1 + r2 - 1.0f;
}

float Detector::calculateModuleSizeOneWay(const ResultPoint& a, const ResultPoint& b) const {
    int ax = static_cast<int>(a.getX()), ay = static_cast<int>(a.getY());
    int bx = static_cast<int>(b.getX()), by = static_cast<int>(b.getY());
    float e1 = sizeOfBlackWhiteBlackRunBothWays(ax, ay, bx, by);
    float e2 = sizeOfBlackWhiteBlackRunBothWays(bx, by, ax, ay);
    if (e1 == kRunFailure && e2 == kRunFailure) return kRunFailure;
    if (e1 == kRunFailure) return e2 / 6.0f;
    if (e2 == kRunFailure) return e1 / 6.0f;
    return (e1 + e2) / 12.0f;
}

int Detector::computeDimension1(const ResultPoint& topLeft, const ResultPoint& topRight,
                                const ResultPoint& bottomLeft, float moduleSize1, float moduleSize2) {
    int c1 = static_cast<int>(distance1(topLeft, topRight) / moduleSize1 + 0.5f);
    int c2 = static_cast<int>(distance1(topLeft, bottomLeft) / moduleSize2 + 0.5f);
    int dimension = ((c1 + c2) >> 1) + 7;
    switch (dimension & 3) {
    case 0: ++dimension; break;
    case 2: --dimension; break;
    case 3: dimension += 2; break;
    default: break;
    }
    return dimension;
}

AlignmentPattern Detector::findAlignmentInRegion(float moduleSize, int estimatedX, int estimatedY,
                                                 float allowance) const {
    int reach = static_cast<int>(allowance * moduleSize);
    int left = std::max(0, estimatedX - reach);
    int right = std::min(width_ - 1, estimatedX + reach);
    int top = std::max(0, estimatedY - reach);
    int bottom = std::min(height_ - 1, estimatedY + reach);
    if (right < left || bottom < top) return {};
    AlignmentPatternFinder finder;
    return finder.find(image_, width_, height_, left, top, right - left, bottom - top, moduleSize);
}

PerspectiveTransform Detector::createTransform(const ResultPoint& topLeft, const ResultPoint& topRight,
                                               const ResultPoint& bottomLeft, const AlignmentPattern& alignment,
                                               int dimension) {
    const float far = dimension - 3.5f;
    float bottomRightX, bottomRightY, position;
    if (alignment.getX() > 0.5f) {
        bottomRightX = alignment.getX();
        bottomRightY = alignment.getY();
        position = far - 3.0f;
    } else {
        bottomRightX = topRight.getX() - topLeft.getX() + bottomLeft.getX();
        bottomRightY = topRight.getY() - topLeft.getY() + bottomLeft.getY();
        position = far;
    }
    return PerspectiveTransform::quadrilateralToQuadrilateral(
        3.5f, 3.5f, far, 3.5f, position, position, 3.5f, far, topLeft.getX(), topLeft.getY(), topRight.getX(),
        topRight.getY(), bottomRightX, bottomRightY, bottomLeft.getX(), bottomLeft.getY());
}

int Detector::GetGoodPatterns(const FinderPattern patterns[3], AlignmentPattern& alignment, tarRESULT& result,
                              int tripleIndex) {
    float smallest = std::min({patterns[0].moduleSize, patterns[1].moduleSize, patterns[2].moduleSize});
    float largest = std::max({patterns[0].moduleSize, patterns[1].moduleSize, patterns[2].moduleSize});
    // Perspective makes the near finder pattern larger than the far ones: a code tilted away
    // sideways by a fifth measures about 1.4 times across its patterns, so up to 1.6 passes.
    if (5.0f * largest > 8.0f * smallest) return -1;

    float d01 = distance1(patterns[0], patterns[1]);
    float d12 = distance1(patterns[1], patterns[2]);
    float d02 = distance1(patterns[0], patterns[2]);
    int b, a, c;
    float hypotenuse, leg1, leg2;
    if (d12 >= d01 && d12 >= d02) {
        b = 0, a = 1, c = 2, hypotenuse = d12, leg1 = d01, leg2 = d02;
    } else if (d02 >= d01 && d02 >= d12) {
        b = 1, a = 0, c = 2, hypotenuse = d02, leg1 = d01, leg2 = d12;
    } else {
        b = 2, a = 0, c = 1, hypotenuse = d01, leg1 = d02, leg2 = d12;
    }
    float longer = std::max(leg1, leg2), shorter = std::min(leg1, leg2);
    if (tripleIndex == 0 ? longer > 2.0f * shorter : 3.0f * longer > 4.0f * shorter) return -2;
    float cosine = (leg1 * leg1 + leg2 * leg2 - hypotenuse * hypotenuse) / (2.0f * leg1 * leg2);
    if (tripleIndex == 0 ? cosine < -0.707f : (cosine < -0.2588f || cosine > 0.2588f)) return -3;

    const FinderPattern* pb = &patterns[b];
    const FinderPattern* pa = &patterns[a];
    const FinderPattern* pc = &patterns[c];
    if ((pc->y - pb->y) * (pa->x - pb->x) < (pc->x - pb->x) * (pa->y - pb->y)) std::swap(pa, pc);
    const FinderPattern& bottomLeft = *pc;
    const FinderPattern& topLeft = *pb;
    const FinderPattern& topRight = *pa;

    float m1 = calculateModuleSizeOneWay(topLeft, topRight);
    float m2 = calculateModuleSizeOneWay(topLeft, bottomLeft);
    if (m1 < 0 && m2 < 0) return -4;
    if (m1 < 0) m1 = m2;
    if (m2 < 0) m2 = m1;

    int dimension = computeDimension1(topLeft, topRight, bottomLeft, m1, m2);
    if (dimension < 21 || dimension > 177) return -5;
    result.dimension = dimension;

    float moduleSize = (m1 + m2) / 2.0f;
    float bottomRightX = topRight.x - topLeft.x + bottomLeft.x;
    float bottomRightY = topRight.y - topLeft.y + bottomLeft.y;
    float correction = 1.0f - 3.0f / static_cast<float>(dimension - 7);
    int estimatedX = static_cast<int>(topLeft.x + correction * (bottomRightX - topLeft.x));
    int estimatedY = static_cast<int>(topLeft.y + correction * (bottomRightY - topLeft.y));
    alignment = AlignmentPattern{};
    for (float allowance : {4.0f, 8.0f, 16.0f}) {
        if (allowance == 16.0f && tripleIndex != 0) break;
        alignment = findAlignmentInRegion(moduleSize, estimatedX, estimatedY, allowance);
        if (static_cast<int>(alignment.x) != 0) break;
    }

    result.x[0] = static_cast<int>(bottomLeft.x), result.y[0] = static_cast<int>(bottomLeft.y);
    result.x[1] = static_cast<int>(topLeft.x), result.y[1] = static_cast<int>(topLeft.y);
    result.x[2] = static_cast<int>(topRight.x), result.y[2] = static_cast<int>(topRight.y);
    if (dimension == 21) {
        // Version 1 has no alignment pattern: whatever was found is not used.
        result.pointCount = 3;
        alignment.x = 0;
    } else {
        result.pointCount = 4;
        result.x[3] = static_cast<int>(alignment.x);
        result.y[3] = static_cast<int>(alignment.y);
    }

    PerspectiveTransform transform = createTransform(topLeft, topRight, bottomLeft, alignment, dimension);
    GridSampler sampler(width_, height_);
    if (sampler.sampleGrid(image_, dimension, transform, result.grid) < 0 && dimension != 21) return -6;
    return 1;
}

}  // namespace barcode
