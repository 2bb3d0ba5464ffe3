#include "SDK/Scanner/Engine/Reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace barcode {

Reader::Reader(const TBarImage* image, int mask) : mask_(mask) {
    regionWidth_ = std::max(0, image->roiWidth);
    regionHeight_ = std::max(0, image->roiHeight);
    originX_ = image->roiX;
    originY_ = image->roiY;
    if (regionWidth_ == 720 && regionHeight_ == 720) {
        W_ = H_ = 480;
        mode_ = 15;
    } else {
        W_ = regionWidth_;
        H_ = regionHeight_;
        mode_ = 10;
    }
    gray_.assign(static_cast<size_t>(W_) * H_, 255);
    const size_t cells = static_cast<size_t>(W_ / 2) * (H_ / 2);
    horizontalEdges_.assign(cells, 0);
    verticalEdges_.assign(cells, 0);
    horizontalIntegral_.assign(cells, 0);
    verticalIntegral_.assign(cells, 0);
    symbology_ = std::make_unique<UPCEANReader>(W_, H_);
    qr_ = std::make_unique<QRReader>(W_, H_);
}

bool Reader::fits(const TBarImage* image) const {
    return image->roiWidth == regionWidth_ && image->roiHeight == regionHeight_ && image->roiX == originX_ &&
           image->roiY == originY_;
}

void Reader::pre(const TBarImage* image) {
    const int bytesPerRow = image->bytesPerRow;
    if (mode_ == 15) {
        // One byte per sample; every 3 by 3 source block gives 2 by 2 gray values.
        auto s = [&](int y, int x) -> int {
            int sy = originY_ + y, sx = originX_ + x;
            if (sy < 0 || sx < 0 || sy >= image->height || sx >= bytesPerRow) return 255;
            return image->data[static_cast<size_t>(sy) * bytesPerRow + sx];
        };
        for (int by = 0; by < H_ / 2; ++by) {
            for (int bx = 0; bx < W_ / 2; ++bx) {
                int y = 3 * by, x = 3 * bx;
                uint8_t* top = gray_.data() + static_cast<size_t>(2 * by) * W_ + 2 * bx;
                uint8_t* bottom = top + W_;
                top[0] = static_cast<uint8_t>(s(y, x));
                top[1] = static_cast<uint8_t>((s(y, x + 1) + s(y, x + 2)) >> 1);
                bottom[0] = static_cast<uint8_t>((s(y + 1, x) + s(y + 2, x)) >> 1);
                bottom[1] = static_cast<uint8_t>(
                    (s(y + 1, x + 1) + s(y + 1, x + 2) + s(y + 2, x + 1) + s(y + 2, x + 2)) >> 2);
            }
        }
        return;
    }
    for (int y = 0; y < H_; ++y) {
        uint8_t* out = gray_.data() + static_cast<size_t>(y) * W_;
        const int sy = originY_ + y;
        if (sy < 0 || sy >= image->height) {
            std::fill(out, out + W_, 255);
            continue;
        }
        // Columns outside the image read as white; the ones inside are converted in one
        // branch-free run.
        const int first = std::clamp(-originX_, 0, W_);
        const int last = std::clamp(image->width - originX_, first, W_);
        std::fill(out, out + first, 255);
        std::fill(out + last, out + W_, 255);
        const uint8_t* p = image->data + static_cast<size_t>(sy) * bytesPerRow + 4 * static_cast<size_t>(originX_ + first);
        for (int x = first; x < last; ++x, p += 4) out[x] = static_cast<uint8_t>((p[0] + 2 * p[1] + p[2]) >> 2);
    }
}

TBarResult Reader::read(const TBarImage* image, int mask) {
    TBarResult record;
    record.type = -1;
    mask_ = mask;
    pre(image);
    if (mask & kMaskQR) {
        if (auto qr = qr_->read(gray_.data(), W_, H_)) {
            record.setText(qr->text);
            record.type = 1;
            record.subType = qr->dimension;
            // A version-1 symbol cannot carry 21 bytes or more; an empty one is a misread too.
            if (qr->dimension == 21 && (qr->text.empty() || qr->text.size() >= 21)) record.type = -1;
            float dx = static_cast<float>(qr->x[0] - qr->x[2]);
            float dy = static_cast<float>(qr->y[0] - qr->y[2]);
            float diagonal = std::sqrt(dx * dx + dy * dy);
            float side = static_cast<float>(diagonal / 1.414);
            float size = static_cast<float>(qr->dimension / (qr->dimension - 7.0) * side);
            record.x = static_cast<int>(qr->centreX - size / 2);
            record.y = static_cast<int>(qr->centreY - size / 2);
            record.w = record.h = static_cast<int>(size);
            return record;
        }
    }
    if (mask & kMaskOneD) {
        symbology_->setScanmode(mask);
        FoundRegion region = get1DROI(gray_.data());
        if (region.y1 - region.y0 > 24 && region.x1 - region.x0 > 24 && region.y1 < H_ - 10 && region.x1 < W_ - 10) {
            TBarResult found = symbology_->read(gray_.data(), region.x0, region.y0, region.x1, region.y1,
                                                region.vertical != 0);
            if (found.type >= 0) {
                postProcess(found, region);
                return found;
            }
        }
    }
    return record;
}

void Reader::postProcess(TBarResult& record, const FoundRegion& region) {
    if (mask_ == kMaskEAN13) {
        // EAN-13 alone is reported at once, as a vertical line through the frame's middle.
        record.x = 320;
        record.w = 1;
        record.y = region.y0;
        record.h = region.y1 - region.y0;
        return;
    }
    const int half = W_ / 2;
    const bool oneSide = static_cast<long long>(region.x0 - half) * (region.x1 - half) >= 0;
    if (!(record.method == kMethodCentreStrip && oneSide)) {
        if (region.vertical) {
            record.x = region.x0;
            record.w = region.x1 - region.x0;
        } else {
            record.y = region.y0;
            record.h = region.y1 - region.y0;
        }
    }
    double x = record.x, y = record.y, w = record.w, h = record.h;
    record.x = static_cast<int>(x - 0.05 * w);
    record.y = static_cast<int>(y - 0.05 * h);
    record.w = static_cast<int>(1.1 * w);
    record.h = static_cast<int>(1.1 * h);

    const auto* t = reinterpret_cast<const unsigned char*>(record.text);
    const int prefix = 100 * t[0] + 10 * (t[0] ? t[1] : 0) + (t[0] && t[1] ? t[2] : 0);
    if (prefix == 6306 || (prefix >= 6018 && prefix <= 6023)) return;
    const size_t keep = kRememberedCapacity - 1;
    if (std::strncmp(record.text, remembered_, keep) != 0) {
        const size_t length = strnlen(record.text, keep);
        std::memcpy(remembered_, record.text, length);
        remembered_[length] = '\0';
        record.type = -1;
    }
}

void Reader::calsum1(const int32_t* map, int width, int height, int32_t* integral) {
    for (int y = 0; y < height; ++y) {
        int32_t row = 0;
        for (int x = 0; x < width; ++x) {
            row += map[y * width + x];
            integral[y * width + x] = row + (y > 0 ? integral[(y - 1) * width + x] : 0);
        }
    }
}

FoundRegion Reader::get1DROI(const uint8_t* gray) {
    const int cw = W_ / 2;
    const int ch = H_ / 2;
    std::fill(horizontalEdges_.begin(), horizontalEdges_.end(), 0);
    std::fill(verticalEdges_.begin(), verticalEdges_.end(), 0);
    // First the second differences across and along each cell's centre; the smaller of the two
    // is the sensor's noise almost everywhere (along a bar's edge as on plain paper).
    long long noiseSum = 0;
    long long cells = 0;
    for (int i = 1; i < H_ - 1; i += 2) {
        const uint8_t* above = gray + static_cast<size_t>(i - 1) * W_;
        const uint8_t* row = above + W_;
        const uint8_t* below = row + W_;
        int32_t* horizontal = horizontalEdges_.data() + static_cast<size_t>(i / 2) * cw;
        int32_t* vertical = verticalEdges_.data() + static_cast<size_t>(i / 2) * cw;
        for (int j = 0; j + 1 < W_ - 1; j += 2) {
            const int p = 2 * row[j + 1];
            horizontal[j / 2] = std::abs(p - row[j] - row[j + 2]);
            vertical[j / 2] = std::abs(p - above[j + 1] - below[j + 1]);
            noiseSum += std::min(horizontal[j / 2], vertical[j / 2]);
            ++cells;
        }
    }
    // A cell is an edge across or along when that difference is above 4 and above what the
    // noise alone gives; on a clean frame the noise term is about 0 and the bound stays 4.
    const int noise = cells > 0 ? static_cast<int>(noiseSum / cells) : 0;
    const int least = std::max(4, 3 * noise);
    for (size_t k = 0; k < horizontalEdges_.size(); ++k) {
        const int across = horizontalEdges_[k];
        const int along = verticalEdges_[k];
        // The counts are 0 or 1.
        horizontalEdges_[k] = along < across && across > least;
        verticalEdges_[k] = across < along && along > least;
    }
    calsum1(horizontalEdges_.data(), cw, ch, horizontalIntegral_.data());
    calsum1(verticalEdges_.data(), cw, ch, verticalIntegral_.data());
    FoundRegion h = getROI_H(48, 8);
    FoundRegion v = getROI_V(8, 48);
    return h.count * h.ratio > v.count * v.ratio ? h : v;
}

FoundRegion Reader::getROI_H(int a, int b) {
    FoundRegion region = searchWindows(horizontalIntegral_, verticalIntegral_, a, b);
    region.vertical = 0;
    return region;
}

FoundRegion Reader::getROI_V(int a, int b) {
    FoundRegion region = searchWindows(verticalIntegral_, horizontalIntegral_, a, b);
    region.vertical = 1;
    return region;
}

FoundRegion Reader::searchWindows(const std::vector<int32_t>& main, const std::vector<int32_t>& other, int a, int b) {
    const int cw = W_ / 2;
    const int ch = H_ / 2;
    auto windowSum = [&](const std::vector<int32_t>& integral, int x, int y) {
        auto at = [&](int yy, int xx) { return integral[static_cast<size_t>(yy) * cw + xx]; };
        return at(y + b, x + a) - at(y, x + a) - at(y + b, x) + at(y, x);
    };
    std::vector<tagROIUNIT> units;
    float largest = 0;
    for (int y = 2; y < ch - b - 2; y += 4) {
        for (int x = 2; x < cw - a - 2; x += 8) {
            int mainSum = windowSum(main, x, y);
            int otherSum = windowSum(other, x, y);
            float ratio = static_cast<float>(mainSum) / (static_cast<float>(otherSum) + 0.000001f);
            if (ratio > 3 && mainSum > 50) {
                units.push_back({x, y, ratio});
                largest = std::max(largest, ratio);
            }
        }
    }
    if (units.empty()) return FoundRegion{0, 0, 2 * a, 2 * b, 0, 0, 0};
    FoundRegion region = getROI(units, a, b);
    region.ratio = largest;
    return region;
}

FoundRegion Reader::getROI(std::vector<tagROIUNIT>& units, int a, int b) {
    const size_t n = units.size();
    FoundRegion region;
    if (n == 0) return region;
    // Single-linkage clustering in place: units pulled into a cluster move to the front.
    std::vector<uint8_t> cluster(n, 0);
    size_t placed = 0;
    uint8_t next = 0;
    for (size_t j = 0; j < n; ++j) {
        if (j >= placed) {
            cluster[j] = next++;
            placed = j + 1;
        }
        for (size_t k = placed; k < n; ++k) {
            if (std::abs(units[k].x - units[j].x) < 2 * a && std::abs(units[k].y - units[j].y) < 2 * b) {
                std::swap(units[k], units[placed]);
                cluster[placed] = cluster[j];
                ++placed;
            }
        }
    }
    int sizes[256] = {};
    for (size_t j = 0; j < n; ++j) ++sizes[cluster[j]];
    int winner = 0;
    for (int c = 1; c < 256; ++c) {
        if (sizes[c] > sizes[winner]) winner = c;
    }
    std::vector<int> histogram(static_cast<size_t>(W_ / 2) + 1, 0);
    for (size_t j = 0; j < n; ++j) {
        if (cluster[j] == winner) ++histogram[std::clamp(units[j].x, 0, W_ / 2)];
    }
    const int most = *std::max_element(histogram.begin(), histogram.end());
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (size_t j = 0; j < n; ++j) {
        if (cluster[j] != winner || histogram[std::clamp(units[j].x, 0, W_ / 2)] <= most / 2) continue;
        minX = std::min(minX, units[j].x);
        minY = std::min(minY, units[j].y);
        maxX = std::max(maxX, units[j].x);
        maxY = std::max(maxY, units[j].y);
    }
    region.x0 = 2 * minX;
    region.y0 = 2 * minY;
    region.x1 = 2 * (maxX + a);
    region.y1 = 2 * (maxY + b);
    region.count = sizes[winner];
    return region;
}

namespace {
std::unique_ptr<Reader> cameraReader;
std::unique_ptr<QRImage> photoReader;
}  // namespace

int KVDecode(const TBarImage* image, TBarResult* out, int /*capacity*/, int* count, int mask) {
    if (!image || !image->data || !out || !count) return 0;
    // The reader is sized and placed for one region; a changed region gets a new reader, so the
    // area read and the bounds reported always agree.
    if (!cameraReader || !cameraReader->fits(image)) cameraReader = std::make_unique<Reader>(image, mask);
    out[0] = cameraReader->read(image, mask);
    if (out[0].type < 0) {
        out[0].type = -1;
        *count = 0;
        return 1;
    }
    *count = 1;
    if (image->roiWidth == 720 && image->roiHeight == 720) {
        out[0].x = static_cast<int>(out[0].x * 1.5f);
        out[0].y = static_cast<int>(out[0].y * 1.5f);
        out[0].w = static_cast<int>(out[0].w * 1.5f);
        out[0].h = static_cast<int>(out[0].h * 1.5f);
    }
    out[0].x += image->roiX;
    out[0].y += image->roiY;
    return 1;
}

int KVDecodeBigImage(const TBarImage* image, TBarResult* out, int /*capacity*/, int* count) {
    if (!image || !image->data || !out || !count) return 0;
    if (!photoReader) photoReader = std::make_unique<QRImage>();
    TBarResult record = photoReader->decode(image->data, image->width, image->height, image->bytesPerRow);
    if (record.type < 0) {
        *count = 0;
        return 1;
    }
    *count = 1;
    out[0] = record;
    return 1;
}

void resetEngineForTesting() {
    cameraReader.reset();
    photoReader.reset();
    QRReader::setReadCount(0);
    QRReader::setBinaryCount(0);
    UPCEANReader::setCallCount(0);
}

}  // namespace barcode
