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
    last_ = Geometry{};
    alternatives_.clear();
    timingSeen_ = false;
    float smallest = std::min({patterns[0].moduleSize, patterns[1].moduleSize, patterns[2].moduleSize});
    float largest = std::max({patterns[0].moduleSize, patterns[1].moduleSize, patterns[2].moduleSize});
    // Perspective makes the near finder pattern larger than the far ones: a code tilted by a
    // third and turned measures up to about 1.7 times across its patterns, so up to 2 passes.
    if (largest > 2.0f * smallest) return -1;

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
    // The legs compared in modules: seen at a slant, the nearer leg is longer in pixels and so
    // are its patterns' modules.
    const auto modules = [&](int p, int q, float pixels) {
        const float dx = patterns[q].x - patterns[p].x, dy = patterns[q].y - patterns[p].y;
        const float module = (patterns[p].moduleSizeAlong(dx, dy) + patterns[q].moduleSizeAlong(dx, dy)) / 2.0f;
        return module > 0 ? pixels / module : pixels;
    };
    const float legInModules1 = modules(b, a, leg1);  // leg1 joins B and A, leg2 B and C
    const float legInModules2 = modules(b, c, leg2);
    float longer = std::max(legInModules1, legInModules2), shorter = std::min(legInModules1, legInModules2);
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
    float moduleSize = (m1 + m2) / 2.0f;
    // The timing patterns count the modules where the run walks only measure them: seen at a
    // slant and turned, the walks across the finder rings can be a third off.
    const int counted = timingDimension(topLeft, topRight, bottomLeft, dimension);
    if (counted > 0) {
        dimension = counted;
        moduleSize = (distance1(topLeft, topRight) + distance1(topLeft, bottomLeft)) / (2.0f * (dimension - 7));
    }
    if (dimension < 21 || dimension > 177) return -5;
    result.dimension = dimension;
    // The fourth corner (the module point (D, D)): seen at a slant it lies as much further out
    // than the parallelogram's as the patterns beside it are larger than the top-left one, each
    // measured along the side that leads there.
    const float acrossX = topRight.x - topLeft.x, acrossY = topRight.y - topLeft.y;
    const float downX = bottomLeft.x - topLeft.x, downY = bottomLeft.y - topLeft.y;
    float guessX = topRight.x + downX, guessY = topRight.y + downY;
    const float acrossAtTop = topLeft.moduleSizeAlong(acrossX, acrossY);
    const float downAtTop = topLeft.moduleSizeAlong(downX, downY);
    if (acrossAtTop > 0 && downAtTop > 0) {
        const float alongBottom = bottomLeft.moduleSizeAlong(acrossX, acrossY) / acrossAtTop;
        const float alongRight = topRight.moduleSizeAlong(downX, downY) / downAtTop;
        guessX = ((bottomLeft.x + acrossX * alongBottom) + (topRight.x + downX * alongRight)) / 2;
        guessY = ((bottomLeft.y + acrossY * alongBottom) + (topRight.y + downY * alongRight)) / 2;
    }
    float bottomRightX = guessX;
    float bottomRightY = guessY;
    float correction = 1.0f - 3.0f / static_cast<float>(dimension - 7);
    int estimatedX = static_cast<int>(topLeft.x + correction * (bottomRightX - topLeft.x));
    int estimatedY = static_cast<int>(topLeft.y + correction * (bottomRightY - topLeft.y));
    // The alignment pattern is looked for along rows, so its runs are measured as the finder
    // patterns' were: along rows (longer across a turned symbol), and as large as the slant
    // makes them at the fourth corner (the finder patterns' sizes carried over to it).
    float runModule = topRight.moduleSize + bottomLeft.moduleSize - topLeft.moduleSize;
    runModule = std::clamp(runModule, 0.75f * smallest, 1.25f * largest);
    alignment = AlignmentPattern{};
    for (float allowance : {4.0f, 8.0f, 16.0f}) {
        if (allowance == 16.0f && tripleIndex != 0) break;
        alignment = findAlignmentInRegion(runModule, estimatedX, estimatedY, allowance);
        // Nothing of the finder patterns can be the alignment pattern: it lies some 15 modules
        // or more from each of their centres (version 2); within 7 it is a finder's own ring.
        for (const FinderPattern* finder : {&topLeft, &topRight, &bottomLeft}) {
            if (alignment.x != 0 && distance1(alignment, *finder) < 7.0f * moduleSize) alignment = AlignmentPattern{};
        }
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
    // Remembered for a refinement of the fourth corner (refineGrid): where the module point
    // (D, D) lands under this transform.
    last_ = Geometry{};
    last_.topLeftX = topLeft.x, last_.topLeftY = topLeft.y;
    last_.topRightX = topRight.x, last_.topRightY = topRight.y;
    last_.bottomLeftX = bottomLeft.x, last_.bottomLeftY = bottomLeft.y;
    last_.dimension = dimension;
    last_.farX = dimension - 3.5f;
    last_.farY = dimension - 3.5f;
    transform.transform(last_.farX, last_.farY);
    last_.guessX = guessX;
    last_.guessY = guessY;
    GridSampler sampler(width_, height_);
    if (sampler.sampleGrid(image_, dimension, transform, result.grid) < 0 && dimension != 21) {
        // A false alignment pattern can throw the grid off the image; the parallelogram's
        // fourth corner, refined later if need be, may still hold the symbol.
        if (alignment.x == 0) return -6;
        alignment = AlignmentPattern{};
        result.x[3] = result.y[3] = 0;
        transform = createTransform(topLeft, topRight, bottomLeft, alignment, dimension);
        last_.farX = last_.farY = dimension - 3.5f;
        transform.transform(last_.farX, last_.farY);
        if (sampler.sampleGrid(image_, dimension, transform, result.grid) < 0) return -6;
    }
    return 1;
}

bool Detector::ringMiddle(float fromX, float fromY, float towardX, float towardY, float& x, float& y) const {
    // From a finder centre: the core, the light ring, then the outer dark ring, whose middle
    // lies 3 modules out (on the line of the timing pattern).
    const float length = std::hypot(towardX - fromX, towardY - fromY);
    if (length < 1.0f) return false;
    const float stepX = 0.5f * (towardX - fromX) / length, stepY = 0.5f * (towardY - fromY) / length;
    int state = 0;  // 0 core, 1 light ring, 2 outer ring
    float ringStart = 0;
    for (float t = 0; t < length; t += 0.5f) {
        const float px = fromX + stepX * 2 * t, py = fromY + stepY * 2 * t;
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return false;
        const bool isDark = image_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] != 0;
        if (state == 0 && !isDark) state = 1;
        else if (state == 1 && isDark) {
            state = 2;
            ringStart = t;
        } else if (state == 2 && !isDark) {
            const float middle = (ringStart + t) / 2;
            x = fromX + stepX * 2 * middle;
            y = fromY + stepY * 2 * middle;
            return true;
        }
    }
    return false;
}

int Detector::timingRuns(float fromX, float fromY, float toX, float toY) const {
    // Dark runs strictly between the finder ring where the line starts and the one where it
    // ends; runs of a single sample are noise and are merged away.
    const float length = std::hypot(toX - fromX, toY - fromY);
    if (length < 1.0f) return -1;
    const int samples = static_cast<int>(length * 2);
    std::vector<uint8_t> line;
    line.reserve(static_cast<size_t>(samples) + 1);
    for (int i = 0; i <= samples; ++i) {
        const float px = fromX + (toX - fromX) * i / samples, py = fromY + (toY - fromY) * i / samples;
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
        line.push_back(image_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] != 0);
    }
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] != line[i - 1] && line[i] != line[i + 1]) line[i] = line[i - 1];
    }
    if (!line.front() || !line.back()) return -1;
    size_t first = 0;
    while (first < line.size() && line[first]) ++first;
    size_t last = line.size();
    while (last > first && line[last - 1]) --last;
    int runs = 0;
    for (size_t i = first; i < last; ++i) {
        if (line[i] && !line[i - 1]) ++runs;
    }
    return runs;
}

int Detector::timingDimension(const ResultPoint& topLeft, const ResultPoint& topRight, const ResultPoint& bottomLeft,
                              int estimate) {
    // Row 6 runs from the top-left finder's outer ring to the top-right one's, column 6 from
    // the top-left's to the bottom-left's; between them the timing modules alternate, dark at
    // both ends: a dimension n has (n - 15) / 2 dark ones.
    float a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y;
    const float downX = bottomLeft.x - topLeft.x, downY = bottomLeft.y - topLeft.y;
    const float acrossX = topRight.x - topLeft.x, acrossY = topRight.y - topLeft.y;
    int row = -1, column = -1;
    timingSeen_ = false;
    if (ringMiddle(topLeft.x, topLeft.y, topLeft.x + downX, topLeft.y + downY, a1x, a1y) &&
        ringMiddle(topRight.x, topRight.y, topRight.x + downX, topRight.y + downY, a2x, a2y)) {
        const int runs = timingRuns(a1x, a1y, a2x, a2y);
        if (runs >= 3) row = 2 * runs + 15;
    }
    if (ringMiddle(topLeft.x, topLeft.y, topLeft.x + acrossX, topLeft.y + acrossY, b1x, b1y) &&
        ringMiddle(bottomLeft.x, bottomLeft.y, bottomLeft.x + acrossX, bottomLeft.y + acrossY, b2x, b2y)) {
        const int runs = timingRuns(b1x, b1y, b2x, b2y);
        if (runs >= 3) column = 2 * runs + 15;
    }
    // Counted alike on both, or on one and close to the measured estimate. The others stay as
    // second choices.
    auto valid = [](int n) { return n >= 21 && n <= 177 && (n & 3) == 1; };
    timingSeen_ = valid(row) || valid(column);
    int chosen = -1;
    if (row == column && valid(row)) {
        chosen = row;
    } else {
        for (int n : {row, column}) {
            if (chosen < 0 && valid(n) && std::abs(n - estimate) <= 4) chosen = n;
        }
    }
    const int used = chosen > 0 ? chosen : estimate;
    for (int n : {row, column, estimate}) {
        if (valid(n) && n != used && std::find(alternatives_.begin(), alternatives_.end(), n) == alternatives_.end())
            alternatives_.push_back(n);
    }
    return chosen;
}

PerspectiveTransform Detector::Geometry::transform() const {
    const float far = dimension - 3.5f;
    return PerspectiveTransform::quadrilateralToQuadrilateral(3.5f, 3.5f, far, 3.5f, far, far, 3.5f, far, topLeftX,
                                                              topLeftY, topRightX, topRightY, farX, farY, bottomLeftX,
                                                              bottomLeftY);
}

int Detector::sharpness(const Geometry& geometry, int stride) const {
    // A module sampled where the transform puts it reads alike at its centre and a third of a
    // module to each side; a misplaced grid puts many samples on module edges.
    const PerspectiveTransform t = geometry.transform();
    const int n = geometry.dimension;
    const float offsets[5][2] = {{0, 0}, {-0.3f, 0}, {0.3f, 0}, {0, -0.3f}, {0, 0.3f}};
    int score = 0;
    for (int y = 0; y < n; y += stride) {
        for (int x = 0; x < n; x += stride) {
            int dark = 0;
            int inside = 0;
            for (const auto& o : offsets) {
                float px = x + 0.5f + o[0], py = y + 0.5f + o[1];
                t.transform(px, py);
                if (!(px >= 0 && py >= 0 && px < width_ && py < height_)) continue;
                ++inside;
                dark += image_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] != 0;
            }
            if (inside == 5 && (dark == 0 || dark == 5)) ++score;
        }
    }
    // From version 2 on, the alignment pattern nearest the fourth corner must read as one: a
    // dark ring, a light ring and a dark centre, 5 by 5 modules about (n - 7, n - 7). Each of
    // its modules read right counts four times.
    if (n >= 25) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                float px = n - 7 + dx + 0.5f, py = n - 7 + dy + 0.5f;
                t.transform(px, py);
                if (!(px >= 0 && py >= 0 && px < width_ && py < height_)) continue;
                const bool dark = image_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] != 0;
                const bool ring = std::max(std::abs(dx), std::abs(dy)) == 1;
                if (dark != ring) score += 4;
            }
        }
    }
    return score;
}

bool Detector::refineGrid(uint8_t* grid, int dimension) {
    // Only a triple with a timing pattern between its finders is a symbol worth the search: the
    // triples that sensor noise and print make of stray patterns have none.
    if (!image_ || last_.dimension < 21 || !timingSeen_) return false;
    const bool resized = dimension >= 21 && dimension != last_.dimension;
    if (resized) last_.dimension = dimension;
    // The fourth corner is the one the three finder patterns do not give: seen at a slant it
    // lies off the parallelogram, and a version-1 symbol has no alignment pattern to show it.
    // Around the sampled corner and the one the patterns' sizes suggest, it is looked for a
    // module at a time within four modules, then moved by finer steps while the grid sharpens.
    const float module = std::hypot(last_.topRightX - last_.topLeftX, last_.topRightY - last_.topLeftY) /
                         static_cast<float>(last_.dimension - 7);
    const Geometry start = last_;
    Geometry best = last_;
    Geometry guess = last_;
    guess.farX = last_.guessX;
    guess.farY = last_.guessY;
    const int coarse = last_.dimension > 29 ? 2 : 1;
    int bestScore = sharpness(best, coarse);
    const bool apart = std::hypot(guess.farX - start.farX, guess.farY - start.farY) > module;
    for (int from = 0; from < (apart ? 2 : 1); ++from) {
        const Geometry& centre = from == 0 ? start : guess;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                Geometry trial = centre;
                trial.farX += dx * module;
                trial.farY += dy * module;
                const int score = sharpness(trial, coarse);
                if (score > bestScore) {
                    bestScore = score;
                    best = trial;
                }
            }
        }
    }
    bestScore = sharpness(best, 1);
    for (float step : {module / 2, module / 4}) {
        for (int round = 0; round < 6; ++round) {
            const Geometry here = best;
            bool moved = false;
            for (const auto& d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                Geometry trial = here;
                trial.farX += d.first * step;
                trial.farY += d.second * step;
                const int score = sharpness(trial, 1);
                if (score > bestScore) {
                    bestScore = score;
                    best = trial;
                    moved = true;
                }
            }
            if (!moved) break;
        }
    }
    if (!resized && best.farX == start.farX && best.farY == start.farY) return false;
    last_ = best;
    GridSampler sampler(width_, height_);
    return sampler.sampleGrid(image_, best.dimension, best.transform(), grid) > 0;
}

}  // namespace barcode
