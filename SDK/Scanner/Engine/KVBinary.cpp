#include "SDK/Scanner/Engine/KVBinary.h"

#include <algorithm>
#include <cstring>

namespace barcode {

namespace {

constexpr int kBlock = 8;

// Smallest k from 4 to 7 with 2^k >= ceil(size / 8); 8 when even 2^7 is too small.
int windowShift(int size) {
    int need = (size + 7) / 8;
    for (int k = 4; k <= 7; ++k) {
        if ((1 << k) >= need) return k;
    }
    return 8;
}

}  // namespace

KVBinary::KVBinary(int width, int height)
    : width_(width),
      height_(height),
      blocksAcross_(std::max(0, width) / kBlock),
      blocksDown_(std::max(0, height) / kBlock),
      flags_(static_cast<size_t>(blocksAcross_) * blocksDown_),
      means_(static_cast<size_t>(blocksAcross_) * blocksDown_),
      sums_(static_cast<size_t>(std::max(0, width)) * std::max(0, height)),
      squareSums_(sums_.size()) {}

void KVBinary::GetBinary_Local8(const uint8_t* gray, uint8_t* out, int varianceThreshold) {
    GetBinary(gray, width_, height_, flags_.data(), means_.data(), out, varianceThreshold);
}

void KVBinary::GetBinary_Localz(const uint8_t* gray, uint8_t* out) { binariseWindow(gray, width_, height_, out); }

void KVBinary::GetBinary(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, uint8_t* out,
                         int varianceThreshold) {
    if (width != width_ || height != height_) return;  // the tables are sized for this object's image
    binariseBlocks(gray, width, height, flags, means, sums_.data(), squareSums_.data(), out, varianceThreshold,
                   false, false);
}

void KVBinary::calsum(const uint8_t* gray, int width, int height, float* sums, float* squareSums) {
    for (int y = 0; y < height; ++y) {
        float row = 0.0f;
        float rowSquares = 0.0f;
        for (int x = 0; x < width; ++x) {
            float v = gray[y * width + x];
            row += v;
            rowSquares += v * v;
            size_t at = static_cast<size_t>(y) * width + x;
            sums[at] = row + (y > 0 ? sums[at - width] : 0.0f);
            squareSums[at] = rowSquares + (y > 0 ? squareSums[at - width] : 0.0f);
        }
    }
}

void binariseBlocks(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, float* sums,
                    float* squareSums, uint8_t* out, int varianceThreshold, bool floatAverage, bool clearOut) {
    if (width <= 0 || height <= 0) return;
    const int across = width / kBlock;
    const int down = height / kBlock;
    std::memset(flags, 0, static_cast<size_t>(across) * down);
    if (clearOut) std::memset(out, 0, static_cast<size_t>(width) * height);
    if (across < 3 || down < 3) return;
    KVBinary::calsum(gray, width, height, sums, squareSums);

    auto at = [&](int y, int x) { return static_cast<size_t>(y) * width + x; };
    long long total = 0;
    for (int i = 1; i <= down - 2; ++i) {
        for (int j = 1; j <= across - 2; ++j) {
            // The block shifted one pixel down and right: rows 8i+1..8i+8, columns 8j+1..8j+8.
            int y0 = kBlock * i, y1 = kBlock * i + kBlock;
            int x0 = kBlock * j, x1 = kBlock * j + kBlock;
            float sum = sums[at(y1, x1)] - sums[at(y0, x1)] - sums[at(y1, x0)] + sums[at(y0, x0)];
            float squares = squareSums[at(y1, x1)] - squareSums[at(y0, x1)] - squareSums[at(y1, x0)] +
                            squareSums[at(y0, x0)];
            float mean = sum / 64.0f;
            means[i * across + j] = static_cast<uint8_t>(static_cast<int>(mean));
            total += static_cast<int>(mean + 0.5f);
            float variance = squares / 64.0f - mean * mean;
            if (variance > static_cast<float>(varianceThreshold)) flags[i * across + j] = 1;
        }
    }
    const int global = static_cast<int>(total / (static_cast<long long>(across) * down));

    for (int i = 1; i <= down - 2; ++i) {
        for (int j = 1; j <= across - 2; ++j) {
            int flagged = 0;
            int meanSum = 0;
            for (int di = -1; di <= 1; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    int b = (i + di) * across + (j + dj);
                    flagged += flags[b];
                    meanSum += means[b];
                }
            }
            float threshold;
            if (flagged >= 2) {
                threshold = floatAverage ? static_cast<float>(meanSum) / 9.0f : static_cast<float>(meanSum / 9);
            } else {
                threshold = static_cast<float>(global);
            }
            for (int y = kBlock * i; y < kBlock * i + kBlock; ++y) {
                const uint8_t* g = gray + at(y, kBlock * j);
                uint8_t* o = out + at(y, kBlock * j);
                for (int x = 0; x < kBlock; ++x) o[x] = static_cast<float>(g[x]) < threshold ? 1 : 0;
            }
        }
    }
}

void binariseWindow(const uint8_t* gray, int width, int height, uint8_t* out, int windowLog) {
    if (width < 1 || height < 1) return;
    const int kx = windowLog > 0 ? windowLog : windowShift(width);
    const int ky = windowLog > 0 ? windowLog : windowShift(height);
    const int halfX = (1 << kx) / 2;
    const int halfY = (1 << ky) / 2;
    auto clampX = [&](int x) { return std::clamp(x, 0, width - 1); };
    auto clampY = [&](int y) { return std::clamp(y, 0, height - 1); };

    std::vector<int32_t> columns(width, 0);
    // The window of row 0: rows -halfY..halfY-1 clamped, so row 0 counts halfY + 1 times.
    for (int x = 0; x < width; ++x) columns[x] = gray[x] * (halfY + 1);
    for (int r = 1; r <= halfY - 1; ++r) {
        const uint8_t* row = gray + static_cast<size_t>(clampY(r)) * width;
        for (int x = 0; x < width; ++x) columns[x] += row[x];
    }
    const int shift = kx + ky;
    for (int y = 0; y < height; ++y) {
        int32_t window = columns[0] * (halfX + 1);
        for (int c = 1; c <= halfX - 1; ++c) window += columns[clampX(c)];
        const uint8_t* g = gray + static_cast<size_t>(y) * width;
        uint8_t* o = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t scaled = static_cast<uint32_t>(g[x] + 3) << shift;
            o[x] = scaled < static_cast<uint32_t>(window) ? 1 : 0;
            window += columns[clampX(x + halfX)] - columns[clampX(x - halfX)];
        }
        const uint8_t* incoming = gray + static_cast<size_t>(clampY(y + halfY)) * width;
        const uint8_t* outgoing = gray + static_cast<size_t>(clampY(y - halfY)) * width;
        for (int x = 0; x < width; ++x) columns[x] += incoming[x] - outgoing[x];
    }
}

}  // namespace barcode
