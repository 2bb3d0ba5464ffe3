#include "SDK/Scanner/Engine/FinderPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace barcode {

namespace {
constexpr float kFinderFailure = -1e8f;
constexpr float kAlignmentFailure = -1e6f;
}  // namespace

bool FinderPattern::aboutEquals(float size, float row, float column) const {
    if (std::fabs(row - y) > size || std::fabs(column - x) > size) return false;
    float difference = std::fabs(size - moduleSize);
    return difference <= 1.0f || difference <= moduleSize;
}

FinderPattern FinderPattern::combineEstimate(float row, float column, float size, float verticalSize) const {
    float n = static_cast<float>(count);
    FinderPattern combined((n * x + column) / (n + 1), (n * y + row) / (n + 1), (n * moduleSize + size) / (n + 1),
                           count + 1);
    if (verticalSize <= 0) verticalSize = size;
    combined.verticalModuleSize = (n * verticalModuleSize + verticalSize) / (n + 1);
    return combined;
}

float FinderPattern::moduleSizeAlong(float dx, float dy) const {
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    if (ax + ay <= 0) return moduleSize;
    return (ax * moduleSize + ay * verticalModuleSize) / (ax + ay);
}

bool AlignmentPattern::aboutEquals(float size, float row, float column) const {
    if (std::fabs(row - y) > size || std::fabs(column - x) > size) return false;
    float difference = std::fabs(size - moduleSize);
    return difference <= 1.0f || difference <= moduleSize;
}

AlignmentPattern AlignmentPattern::combineEstimate(float row, float column, float size) const {
    return AlignmentPattern((x + column) / 2.0f, (y + row) / 2.0f, (moduleSize + size) / 2.0f);
}

void FinderPatternFinder::find(const uint8_t* image, int width, int height) {
    image_ = image;
    width_ = width;
    height_ = height;
    candidates_.clear();
    if (!image || width <= 0 || height <= 0) return;
    std::vector<uint8_t> scanned(static_cast<size_t>(height), 0);
    int skip = std::max(kMinSkip, (3 * height) / (4 * kMaxModules));
    for (int y = skip - 1; y < height; y += std::max(1, skip)) {
        scanned[static_cast<size_t>(y)] = 1;
        scanRow(y, skip);
    }
    // A pattern seen on one sampled row only (a small one, or one turned so that few rows
    // cross its core in proportion) is looked for again on the rows next to it: a real pattern
    // shows there too. Every row is scanned at most once, so a sighting is never counted twice.
    for (size_t i = 0; i < candidates_.size(); ++i) {
        // Patterns with modules under 2 pixels are noise the QR reader drops: not worth rows.
        if (candidates_[i].count != 1 || candidates_[i].moduleSize < 2.0f) continue;
        const int reach = std::max(2, static_cast<int>(candidates_[i].moduleSize * 1.5f));
        const int centre = static_cast<int>(candidates_[i].y);
        for (int y = std::max(0, centre - reach); y <= std::min(height - 1, centre + reach); ++y) {
            if (scanned[static_cast<size_t>(y)]) continue;
            scanned[static_cast<size_t>(y)] = 1;
            int unused = skip;
            scanRow(y, unused);
        }
    }
}

void FinderPatternFinder::scanRow(int y, int& skip) {
    int counts[5] = {};
    int state = 0;
    for (int x = 0; x < width_; ++x) {
        if (dark(x, y)) {
            if (state & 1) ++state;
            ++counts[state];
        } else if (state & 1) {
            ++counts[state];
        } else if (state != 4) {
            ++state;
            ++counts[state];
        } else if (isFinderCross(counts) && handlePossibleCenter(counts, y, x)) {
            std::fill(counts, counts + 5, 0);
            state = 0;
            skip = 2;
        } else {
            counts[0] = counts[2];
            counts[1] = counts[3];
            counts[2] = counts[4];
            counts[3] = 1;
            counts[4] = 0;
            state = 3;
        }
    }
    if (isFinderCross(counts) && handlePossibleCenter(counts, y, width_)) skip = counts[0];
}

bool FinderPatternFinder::foundPatternCross(const int counts[5]) {
    if (counts[1] == 0 || counts[2] == 0 || counts[3] == 0) return false;
    int inner = counts[1] + counts[2] + counts[3];
    if (inner < 5) return false;
    float module = inner / 5.0f;
    float tolerance = module / 2.0f;
    if (!(std::fabs(module - counts[1]) < tolerance && std::fabs(3.0f * module - counts[2]) < 3.0f * tolerance &&
          std::fabs(module - counts[3]) < tolerance))
        return false;
    bool firstFits = std::fabs(module - counts[0]) < tolerance;
    bool lastFits = std::fabs(module - counts[4]) < tolerance;
    if (firstFits && lastFits) return true;
    // An outer ring merged with surrounding dark is allowed on one side.
    if (firstFits) return counts[4] > counts[3];
    if (lastFits) return counts[0] > counts[1];
    return false;
}

bool FinderPatternFinder::isFinderCross(const int counts[5]) {
    return foundPatternCross(counts) || foundSpreadPatternCross(counts);
}

bool FinderPatternFinder::foundSpreadPatternCross(const int counts[5]) {
    if (counts[0] == 0 || counts[1] == 0 || counts[2] == 0 || counts[3] == 0 || counts[4] == 0) return false;
    // Spread ink, blur or a small module binarised thickens every dark run by what its light
    // neighbours lose: a dark run and the light run beside it still span whole modules. From
    // the core (3 modules + spread) and the light runs (1 module − spread): the module and the
    // spread, then every run against what they make it.
    const float light = (counts[1] + counts[3]) / 2.0f;
    const float module = (light + counts[2]) / 4.0f;
    if (module < 1.0f) return false;
    const float spread = counts[2] - 3.0f * module;  // twice the growth of each dark edge
    if (spread < -0.25f * module || spread > 0.8f * module) return false;
    const float tolerance = module / 2.0f;
    const float expectedLight = module - spread;
    if (std::fabs(counts[1] - expectedLight) >= tolerance || std::fabs(counts[3] - expectedLight) >= tolerance)
        return false;
    const float expectedOuter = module + spread;
    const bool firstFits = std::fabs(counts[0] - expectedOuter) < tolerance;
    const bool lastFits = std::fabs(counts[4] - expectedOuter) < tolerance;
    if (firstFits && lastFits) return true;
    // The outer ring's two edges each fall inside a pixel that may read dark: at small modules
    // (2.5 px on pixel edges) the ring reads up to a pixel wider than the spread makes it, alike
    // on both sides.
    if (std::abs(counts[0] - counts[4]) <= 1 && std::fabs(counts[0] - expectedOuter) < tolerance + 1.0f &&
        std::fabs(counts[4] - expectedOuter) < tolerance + 1.0f)
        return true;
    if (firstFits) return counts[4] > counts[3];
    if (lastFits) return counts[0] > counts[1];
    return false;
}

float FinderPatternFinder::crossCheckVertical(int row, int column, int maxCount, int /*total*/, float* module) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return kFinderFailure;
    int counts[5] = {};
    int i = row;
    while (i >= 0 && dark(column, i)) {
        ++counts[2];
        --i;
    }
    if (i < 0) return kFinderFailure;
    while (i >= 0 && !dark(column, i) && counts[1] <= maxCount) {
        ++counts[1];
        --i;
    }
    if (i < 0 || counts[1] > maxCount) return kFinderFailure;
    while (i >= 0 && dark(column, i)) {
        ++counts[0];
        --i;
    }
    i = row + 1;
    while (i < height_ && dark(column, i)) {
        ++counts[2];
        ++i;
    }
    if (i == height_) return kFinderFailure;
    while (i < height_ && !dark(column, i) && counts[3] < maxCount) {
        ++counts[3];
        ++i;
    }
    if (i == height_ || counts[3] >= maxCount) return kFinderFailure;
    while (i < height_ && dark(column, i)) {
        ++counts[4];
        ++i;
    }
    if (!isFinderCross(counts)) return kFinderFailure;
    if (module) *module = (counts[1] + 2.0f * counts[2] + counts[3]) / 8.0f;
    return static_cast<float>(i - counts[4] - counts[3]) - counts[2] / 2.0f;
}

float FinderPatternFinder::crossCheckHorizontal(int column, int row, int maxCount, int /*total*/) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return kFinderFailure;
    int counts[5] = {};
    int j = column;
    while (j >= 0 && dark(j, row)) {
        ++counts[2];
        --j;
    }
    if (j < 0) return kFinderFailure;
    while (j >= 0 && !dark(j, row) && counts[1] <= maxCount) {
        ++counts[1];
        --j;
    }
    if (j < 0 || counts[1] > maxCount) return kFinderFailure;
    while (j >= 0 && dark(j, row)) {
        ++counts[0];
        --j;
    }
    j = column + 1;
    while (j < width_ && dark(j, row)) {
        ++counts[2];
        ++j;
    }
    if (j == width_) return kFinderFailure;
    while (j < width_ && !dark(j, row) && counts[3] < maxCount) {
        ++counts[3];
        ++j;
    }
    if (j == width_ || counts[3] >= maxCount) return kFinderFailure;
    while (j < width_ && dark(j, row)) {
        ++counts[4];
        ++j;
    }
    if (!isFinderCross(counts)) return kFinderFailure;
    return static_cast<float>(j - counts[4] - counts[3]) - counts[2] / 2.0f;
}

bool FinderPatternFinder::handlePossibleCenter(const int counts[5], int row, int endColumn) {
    int total = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
    float centre = static_cast<float>(endColumn - counts[4] - counts[3]) - counts[2] / 2.0f;
    if (centre < 0) return false;
    unsigned column = static_cast<unsigned>(centre);
    float verticalModule = 0;
    float r = crossCheckVertical(row, static_cast<int>(column), counts[2], total, &verticalModule);
    if (r == kFinderFailure) return false;
    float c = crossCheckHorizontal(static_cast<int>(column), static_cast<int>(r), counts[2], total);
    if (c == kFinderFailure) return false;
    // Measured on the light runs and the core together, which ink spread leaves whole.
    float moduleSize = (counts[1] + 2.0f * counts[2] + counts[3]) / 8.0f;
    for (FinderPattern& candidate : candidates_) {
        if (candidate.aboutEquals(moduleSize, r, c)) {
            candidate = candidate.combineEstimate(r, c, moduleSize, verticalModule);
            return true;
        }
    }
    if (static_cast<int>(candidates_.size()) < kMaxCandidates) {
        candidates_.emplace_back(c, r, moduleSize);
        candidates_.back().verticalModuleSize = verticalModule;
    }
    return true;
}

AlignmentPattern AlignmentPatternFinder::find(const uint8_t* image, int width, int height, int left, int top,
                                              int regionWidth, int regionHeight, float moduleSize) {
    image_ = image;
    width_ = width;
    height_ = height;
    moduleSize_ = moduleSize;
    candidates_.clear();
    if (!image || regionWidth <= 0 || regionHeight <= 0 || width < regionWidth || height < regionHeight) return {};
    const int right = std::min(left + regionWidth, width);
    const int middle = top + regionHeight / 2;
    for (int g = 0; g < regionHeight; ++g) {
        int offset = (g + 1) / 2;
        int row = middle + ((g & 1) == 0 ? offset : -offset);
        if (row < 0 || row >= height) continue;
        int counts[3] = {};
        int x = std::max(0, left);
        while (x < right && !dark(x, row)) ++x;
        int state = 0;
        AlignmentPattern found;
        for (; x < right; ++x) {
            if (dark(x, row)) {
                if (state == 1) {
                    ++counts[1];
                } else if (state == 0) {
                    state = 1;
                    ++counts[1];
                } else {
                    if (foundPatternCross(counts) && handlePossibleCenter(counts, row, x, found)) return found;
                    counts[0] = counts[2];
                    counts[1] = 1;
                    counts[2] = 0;
                    state = 1;
                }
            } else {
                if (state == 1) state = 2;
                ++counts[state];
            }
        }
        if (foundPatternCross(counts) && handlePossibleCenter(counts, row, right, found)) return found;
    }
    return candidates_.empty() ? AlignmentPattern{} : candidates_.front();
}

bool AlignmentPatternFinder::foundPatternCross(const int counts[3]) const {
    if (counts[0] == 0 || counts[1] == 0 || counts[2] == 0) return false;
    int average = (counts[0] + counts[1] + counts[2]) / 3;
    if (std::fabs(average - moduleSize_) > static_cast<int>(moduleSize_ * 0.5f)) return false;
    int big = std::max(counts[0], counts[2]);
    int small = std::min(counts[0], counts[2]);
    if (big >= 11 && 4 * small < 3 * big) return false;
    if (big <= 9 && 3 * small < 2 * big) return false;
    return counts[1] <= (4 * average) / 3;
}

float AlignmentPatternFinder::crossCheckVertical(int row, int column, int maxCount, int total) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return kAlignmentFailure;
    int counts[3] = {};
    int i = row;
    while (i >= 0 && dark(column, i) && counts[1] <= maxCount) {
        ++counts[1];
        --i;
    }
    if (i < 0 || counts[1] > maxCount) return kAlignmentFailure;
    while (i >= 0 && !dark(column, i) && counts[0] <= maxCount) {
        ++counts[0];
        --i;
    }
    if (counts[0] > maxCount) return kAlignmentFailure;
    i = row + 1;
    while (i < height_ && dark(column, i) && counts[1] <= maxCount) {
        ++counts[1];
        ++i;
    }
    if (i == height_ || counts[1] > maxCount) return kAlignmentFailure;
    while (i < height_ && !dark(column, i) && counts[2] <= maxCount) {
        ++counts[2];
        ++i;
    }
    if (counts[2] > maxCount) return kAlignmentFailure;
    int newTotal = counts[0] + counts[1] + counts[2];
    if (5 * std::abs(newTotal - total) >= 3 * total) return kAlignmentFailure;
    if (!foundPatternCross(counts)) return kAlignmentFailure;
    return static_cast<float>(i - counts[2]) - counts[1] / 2.0f;
}

bool AlignmentPatternFinder::handlePossibleCenter(const int counts[3], int row, int endColumn,
                                                  AlignmentPattern& found) {
    int total = counts[0] + counts[1] + counts[2];
    float column = static_cast<float>(endColumn - counts[2]) - counts[1] / 2.0f;
    float r = crossCheckVertical(row, static_cast<int>(column), (2 * total) / 3, total);
    if (r == kAlignmentFailure) return false;
    float moduleSize = total / 3.0f;
    for (const AlignmentPattern& candidate : candidates_) {
        if (candidate.aboutEquals(moduleSize, r, column)) {
            found = candidate.combineEstimate(r, column, moduleSize);
            return static_cast<int>(found.x) != 0;
        }
    }
    candidates_.emplace_back(column, r, moduleSize);
    found = candidates_.back();
    return static_cast<int>(found.x) != 0;
}

}  // namespace barcode
