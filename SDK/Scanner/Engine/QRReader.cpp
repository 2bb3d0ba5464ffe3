#include "SDK/Scanner/Engine/QRReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace barcode {

namespace {
int readCounter = 0;
int binaryCounter = 0;
}  // namespace

int QRReader::readCount() { return readCounter; }
void QRReader::setReadCount(int count) { readCounter = count; }
int QRReader::binaryCount() { return binaryCounter; }
void QRReader::setBinaryCount(int count) { binaryCounter = count; }

QRReader::QRReader(int width, int height)
    : width_(width),
      height_(height),
      blocksAcross_(std::max(0, width) / 8),
      blocksDown_(std::max(0, height) / 8),
      grid_(kGridSize, 0),
      binary_(static_cast<size_t>(std::max(0, width)) * std::max(0, height), 0),
      flags_(static_cast<size_t>(blocksAcross_) * blocksDown_, 0),
      means_(flags_.size(), 0),
      sums_(binary_.size()),
      squareSums_(binary_.size()) {}

void QRReader::GetBinary(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, uint8_t* out) {
    if (binaryCounter % 2 == 0) {
        GetBinary2(gray, width, height, out);
    } else {
        GetBinary1(gray, width, height, flags, means, out);
    }
    ++binaryCounter;
}

void QRReader::GetBinary1(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means,
                          uint8_t* out) {
    if (width != width_ || height != height_) return;
    binariseBlocks(gray, width, height, flags, means, sums_.data(), squareSums_.data(), out, 25, true, true);
}

void QRReader::GetBinary2(const uint8_t* gray, int width, int height, uint8_t* out) {
    binariseWindow(gray, width, height, out);
}

bool QRReader::simplecheck(FinderPatternFinder& finder) {
    std::vector<FinderPattern>& candidates = finder.candidates();
    std::vector<FinderPattern> kept;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].count < 2 || candidates[i].moduleSize < kSmallestModule) continue;
        const float mi = candidates[i].moduleSize;
        int similar = 0;
        for (size_t j = 0; j < candidates.size(); ++j) {
            if (j == i) continue;
            const float mj = candidates[j].moduleSize;
            if (2.0f * mi > mj && mi < 2.0f * mj) ++similar;
        }
        if (similar >= 2) kept.push_back(candidates[i]);
    }
    candidates = std::move(kept);
    if (candidates.size() < 3) return false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (candidates[j].count > candidates[i].count) std::swap(candidates[i], candidates[j]);
        }
    }
    return true;
}

void QRReader::SelectNodeList(const FinderPatternFinder& finder, std::vector<tagFPNode>& nodes) {
    nodes.clear();
    const auto& candidates = finder.candidates();
    const int n = std::min<int>(10, static_cast<int>(candidates.size()));
    // Sides in modules (each over the mean module size of its two ends): the symbol is square in
    // modules, and a pattern nearer the camera is larger, so a code seen at a slant still makes a
    // right isosceles triangle this way.
    float distance[10][10] = {};
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const float dx = candidates[b].x - candidates[a].x, dy = candidates[b].y - candidates[a].y;
            const float module = (candidates[a].moduleSizeAlong(dx, dy) + candidates[b].moduleSizeAlong(dx, dy)) / 2.0f;
            const float pixels = Detector::distance1(candidates[a], candidates[b]);
            distance[a][b] = distance[b][a] = module > 0 ? pixels / module : pixels;
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                float sides[3] = {distance[i][j], distance[i][k], distance[j][k]};
                std::sort(sides, sides + 3);
                float u = sides[0], w = sides[1], v = sides[2] / 1.414f;
                float mean = (u + v + w) / 3.0f;
                float variance = (u * u + v * v + w * w) / 3.0f - mean * mean;
                float score = mean > 0 ? std::sqrt(std::max(0.0f, variance)) / mean : 1e9f;
                nodes.push_back({i, j, k, score});
            }
        }
    }
    std::stable_sort(nodes.begin(), nodes.end(), fpcomp);
    if (nodes.size() > kTriples) nodes.resize(kTriples);
}

std::optional<DecodedQR> QRReader::read(const uint8_t* gray, int width, int height) {
    ++readCounter;
    if (!gray || width != width_ || height != height_) return std::nullopt;
    const bool wideWindow = binaryCounter % 2 == 0;
    GetBinary(gray, width, height, flags_.data(), means_.data(), binary_.data());
    bool sawFinders = false;
    auto decoded = readBinary(width, height, sawFinders);
    // Finder patterns but no symbol: small blurred modules run together when the threshold is
    // the mean of a window wider than the code (most of it paper, so the mean is light). Cut
    // again at the mean of a window a few modules wide. So too when a wide window's cut showed
    // no finder pattern at all: there the light mean takes every pixel that a small module's
    // edge crosses for ink, and the finders' light rings, two pixels wide, close.
    if (!decoded && (sawFinders || wideWindow)) {
        binariseWindow(gray, width, height, binary_.data(), kNarrowWindowLog);
        decoded = readBinary(width, height, sawFinders);
    }
    return decoded;
}

std::optional<DecodedQR> QRReader::readBinary(int width, int height, bool& sawFinders) {
    sawFinders = false;
    std::fill(grid_.begin(), grid_.end(), 0);
    detector_.setImage(binary_.data(), width, height);

    FinderPatternFinder finder;
    finder.find(binary_.data(), width, height);
    if (!simplecheck(finder)) return std::nullopt;
    sawFinders = true;
    std::vector<tagFPNode> nodes;
    SelectNodeList(finder, nodes);
    const auto& candidates = finder.candidates();
    for (size_t g = 0; g < nodes.size(); ++g) {
        const FinderPattern patterns[3] = {candidates[nodes[g].i], candidates[nodes[g].j], candidates[nodes[g].k]};
        tarRESULT geometry;
        geometry.grid = grid_.data();
        AlignmentPattern alignment;
        if (detector_.GetGoodPatterns(patterns, alignment, geometry, static_cast<int>(g)) < 1) continue;
        int dimension = geometry.dimension;
        auto text = decodeModuleGrid(grid_.data(), dimension, false);
        // The two best triples' grids, sampled again with the fourth corner where the modules are
        // sharpest (a code seen at a slant), then for the other dimensions their measures allow.
        if (!text && g < 2) {
            if (detector_.refineGrid(grid_.data())) text = decodeModuleGrid(grid_.data(), dimension, false);
            const std::vector<int> others = detector_.alternativeDimensions();
            for (size_t k = 0; !text && k < others.size() && k < 2; ++k) {
                if (!detector_.refineGrid(grid_.data(), others[k])) continue;
                text = decodeModuleGrid(grid_.data(), others[k], false);
                if (text) dimension = others[k];
            }
        }
        if (!text && readCounter % 3 == 0 && g == 0 && dimension < 38) {
            text = decodeModuleGrid(grid_.data(), dimension, true);
        }
        if (!text) continue;
        DecodedQR decoded;
        decoded.text = std::move(*text);
        std::copy(geometry.x, geometry.x + 4, decoded.x);
        std::copy(geometry.y, geometry.y + 4, decoded.y);
        decoded.centreX = (geometry.x[0] + geometry.x[2]) / 2;
        decoded.centreY = (geometry.y[0] + geometry.y[2]) / 2;
        decoded.dimension = dimension;
        return decoded;
    }
    return std::nullopt;
}

void QRImage::rgba2gray(const uint8_t* data, int width, int height, int bytesPerRow) {
    const int longSide = std::max(width, height);
    const int shortSide = std::min(width, height);
    const float f = std::max(longSide / 600.0f, shortSide / 450.0f);
    workWidth_ = width >= height ? 640 : 480;
    workHeight_ = width >= height ? 480 : 640;
    std::fill(gray_.begin(), gray_.end(), 255);
    const int scaledWidth = f > 1.0f ? static_cast<int>(width / f + 0.5f) : width;
    const int scaledHeight = f > 1.0f ? static_cast<int>(height / f + 0.5f) : height;
    const int left = (workWidth_ - scaledWidth) / 2;
    const int top = (workHeight_ - scaledHeight) / 2;
    const int bytesPerPixel = width > 0 ? bytesPerRow / width : 0;
    auto source = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const uint8_t* p = data + static_cast<size_t>(y) * bytesPerRow;
        if (bytesPerPixel == 4) return (p[4 * x] + 2 * p[4 * x + 1] + p[4 * x + 2]) >> 2;
        return p[x];
    };
    for (int i = 0; i < scaledHeight; ++i) {
        const int outY = top + i;
        if (outY < 0 || outY >= workHeight_) continue;
        uint8_t* out = gray_.data() + static_cast<size_t>(outY) * workWidth_;
        for (int j = 0; j < scaledWidth; ++j) {
            const int outX = left + j;
            if (outX < 0 || outX >= workWidth_) continue;
            int value;
            if (f > 1.0f) {
                const int l = static_cast<int>(f * i);
                const float m = f * i - l;
                const int u = static_cast<int>(f * j);
                const float t = f * j - u;
                const int topValue = static_cast<int>(source(u + 1, l) * t + source(u, l) * (1 - t));
                const int bottomValue = static_cast<int>(source(u + 1, l + 1) * t + source(u, l + 1) * (1 - t));
                value = std::clamp(static_cast<int>(m * bottomValue + (1 - m) * topValue), 0, 255);
            } else {
                value = source(j, i);
            }
            out[outX] = static_cast<uint8_t>(value);
        }
    }
}

TBarResult QRImage::decode(const uint8_t* data, int width, int height, int bytesPerRow) {
    TBarResult record;
    if (!data || width <= 0 || height <= 0) return record;
    rgba2gray(data, width, height, bytesPerRow);
    const size_t size = static_cast<size_t>(workWidth_) * workHeight_;
    KVBinary binary(workWidth_, workHeight_);
    binary.GetBinary_Localz(gray_.data(), binary_.data());
    // The reader wants dark as 0 and light as 255.
    for (size_t i = 0; i < size; ++i) binary_[i] = static_cast<uint8_t>(binary_[i] - 1);
    QRReader reader(workWidth_, workHeight_);
    auto decoded = reader.read(binary_.data(), workWidth_, workHeight_);
    if (!decoded) {
        binary.GetBinary_Local8(gray_.data(), binary_.data(), 225);
        for (size_t i = 0; i < size; ++i) binary_[i] = static_cast<uint8_t>(binary_[i] - 1);
        decoded = reader.read(binary_.data(), workWidth_, workHeight_);
    }
    if (decoded) {
        record.setText(decoded->text);
        record.type = 1;
        record.subType = 0;
        record.x = decoded->centreX;
        record.y = decoded->centreY;
    }
    return record;
}

}  // namespace barcode
