// The scan modes of the one-dimensional reader: rows across upright bars, columns across lying
// bars, and the centre strip as the fallback. Each binarises its lines into the scratch image
// (255 = dark) and hands them, forward and reversed, to decodeRow.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SDK/Scanner/Engine/UPCEANReader.h"

namespace barcode {

namespace {
inline int gray(const uint8_t* image, int width, int height, int y, int x) {
    return image[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
}
}  // namespace

TBarResult UPCEANReader::read(const uint8_t* gray, int x0, int y0, int x1, int y1, bool vertical) {
    result_ = TBarResult{};
    heldText_.clear();
    heldLine_ = -1;
    bool found;
    if (vertical) {
        found = read2(gray, x0, y0, x1, y1);
        result_.method = kMethodColumns;
    } else {
        found = read1(gray, x0, y0, x1, y1);
        result_.method = kMethodRows;
    }
    // A code turned against the lines just read and cut short is crossed whole by a few of them
    // at most, where each bar's edge is a gray pixel: lines across its bars are read next.
    if (!found) found = readTurned(gray, x0, y0, x1, y1, vertical);
    if (!found) {
        found = read2_1(gray);
        result_.method = kMethodCentreStrip;
    }
    if (!found) {
        result_.type = -1;
        result_.text[0] = '\0';
    }
    UPCEANReader::setCallCount(UPCEANReader::callCount() + 1);
    return result_;
}

bool UPCEANReader::secondReading(int line) {
    // A blurred or noisy line can pass a check digit with wrong digits; two lines of one frame
    // seldom agree on the same wrong ones. A line's text is taken when another line read it.
    const std::string text = result_.textString();
    if (text == heldText_) return true;
    heldText_ = text;
    heldLine_ = line;
    return false;
}

template <typename ReadLine>
bool UPCEANReader::readBetween(int first, int last, int step, ReadLine&& readLine) {
    if (heldText_.empty() || step <= 1) return false;
    const int held = heldLine_;
    for (int offset = 1; offset < step; ++offset) {
        for (int line : {held - offset, held + offset}) {
            if (line < first || line > last) continue;
            if (readLine(line)) return true;
        }
    }
    return false;
}

int UPCEANReader::decodeLine(int rowNumber, int& start, int& width) {
    result_.type = -1;
    if (decodeRow(rowNumber, lineBuffer_.data()) <= 0) return 0;
    start = result_.x;
    width = result_.w;
    return 1;
}

bool UPCEANReader::decodeEitherWay(int lineNumber, int length, int& start, int& width, bool& reversed) {
    reversed = false;
    if (decodeLine(lineNumber, start, width)) return true;
    std::reverse(lineBuffer_.begin(), lineBuffer_.begin() + length);
    if (!decodeLine(lineNumber, start, width)) return false;
    reversed = true;
    return true;
}

bool UPCEANReader::read1(const uint8_t* image, int x0, int y0, int x1, int y1) {
    std::fill(scratch_.begin(), scratch_.end(), 0);
    // A row's threshold is the mean of the region's part of it, as the region was found; the
    // row is read a margin further each way.
    const int regionX0 = std::max(0, x0);
    const int regionX1 = std::min(W_ - 1, x1);
    x0 = std::max(0, x0 - kSpanMargin);
    x1 = std::min(W_ - 1, x1 + kSpanMargin);
    y0 = std::max(0, y0);
    y1 = std::min(H_ - 1, y1);
    if (x1 < x0 || y1 < y0) return false;
    setSpan(x0, x1);
    const int step = (y1 - y0 < 30) ? 1 : (y1 - y0) / 30;
    // Binarises row y at the threshold and decodes it forward, then reversed; true when its
    // text agrees with an earlier line's. `decoded` tells whether either direction decoded.
    auto decodeRowAt = [&](int y, int threshold, bool& decoded) {
        uint8_t* row = scratch_.data() + static_cast<size_t>(y) * W_;
        for (int x = x0; x <= x1; ++x) row[x] = rowValues_[x] < threshold ? 255 : 0;
        std::fill(lineBuffer_.begin(), lineBuffer_.end(), 0);
        std::copy(row + x0, row + x1 + 1, lineBuffer_.begin());
        int start = 0;
        int width = 0;
        bool reversed = false;
        // The reversed row starts at the line's first cell, as the forward one does: further in,
        // the far end of a row as wide as the line would fall off it, and the span reported
        // would be shifted by the offset.
        decoded = decodeEitherWay(y, x1 - x0 + 1, start, width, reversed);
        if (!decoded) return false;
        result_.x = reversed ? x1 - start - width : x0 + start;
        return secondReading(y);
    };
    auto readRow = [&](int y) {
        long long sum = 0;
        for (int x = x0; x <= x1; ++x) {
            if (x >= regionX0 && x <= regionX1) sum += gray(image, W_, H_, y, x);
            rowValues_[x] = (4 * gray(image, W_, H_, y, x) - gray(image, W_, H_, y, x - 1) - gray(image, W_, H_, y, x + 1)) / 2;
        }
        const int mean = regionX1 >= regionX0 ? static_cast<int>(sum / (regionX1 - regionX0 + 1)) : 255;
        bool decoded = false;
        if (decodeRowAt(y, mean, decoded)) return true;
        if (decoded) return false;
        // The row's mean takes in the paper around the code, so it lies nearer the paper's light
        // than the ink's: blur then widens every bar and narrows every space, past what small
        // modules bear. The code itself, from its first dark cell to its last, holds about as
        // much ink as paper; its mean lies midway and is tried next.
        const uint8_t* row = scratch_.data() + static_cast<size_t>(y) * W_;
        int first = x0;
        while (first <= x1 && !row[first]) ++first;
        int last = x1;
        while (last > first && !row[last]) --last;
        if (last - first < 30) return false;
        long long codeSum = 0;
        for (int x = first; x <= last; ++x) codeSum += rowValues_[x];
        const int codeMean = static_cast<int>(codeSum / (last - first + 1));
        if (codeMean >= mean) return false;
        return decodeRowAt(y, codeMean, decoded);
    };
    for (int y = y0; y <= y1; y += step) {
        if (readRow(y)) return true;
    }
    // A code turned against the rows and cut short is crossed whole only by a band of rows
    // narrower than the step: one row read it. The rows between its neighbours are read too,
    // and one of them must agree.
    return readBetween(y0, y1, step, readRow);
}

bool UPCEANReader::read2(const uint8_t* image, int x0, int y0, int x1, int y1) {
    std::fill(scratch_.begin(), scratch_.end(), 0);
    // Bars are judged against the region's length, as the region was found; the columns are read
    // a margin further each way.
    const int regionLength = std::min(y1, H_ - 5) - std::max(y0, 5) + 1;
    y0 -= kSpanMargin;
    y1 += kSpanMargin;
    setSpan(y0, y1);
    const int xs = std::max(x0, 5);
    const int xe = std::min(x1, W_ - 5);
    const int ys = std::max(y0, 5);
    const int ye = std::min(y1, H_ - 5);
    if (xe < xs || ye < ys) return false;
    const int length = ye - ys + 1;
    const int step = (xe - xs <= 59) ? 1 : (xe - xs) / 30;

    struct Bar {
        int start;
        int end;
    };
    std::vector<Bar> bars;
    std::vector<int> widths;
    // Indexes are rows; smooth_ etc. hold H + 4 entries, so ys - 1 and ye + 2 stay inside.
    auto s = [&](int y) -> int16_t& { return smooth_[y + 1]; };
    auto d1 = [&](int y) -> int { return (y >= ys && y <= ye) ? diff1_[y + 1] : 0; };
    auto d2 = [&](int y) -> int { return (y >= ys && y <= ye) ? diff2_[y + 1] : 0; };
    // Finds the bars of column x and marks them dark in the scratch image.
    auto profileColumn = [&](int x) {
        s(ys - 1) = static_cast<int16_t>(gray(image, W_, H_, ys - 1, x));
        for (int y = ys; y <= ye + 1; ++y) {
            int16_t previous = s(y - 1);
            s(y) = static_cast<int16_t>(previous + (((gray(image, W_, H_, y, x) - previous) * 25) >> 5));
        }
        for (int y = ys; y <= ye; ++y) {
            diff1_[y + 1] = s(y) - s(y - 1);
            diff2_[y + 1] = s(y - 1) - 2 * s(y) + s(y + 1);
        }
        bars.clear();
        int previousSlope = 0;
        int darkStart = -1;
        int darkEnd = -1;
        for (int y = ys; y < ye; ++y) {
            int slope = d1(y + 1);
            int further = d1(y + 2);
            if (((slope > 0 && further > 0) || (slope < 0 && further < 0)) && std::abs(further) > std::abs(slope))
                slope = further;
            const bool candidate = d2(y) == 0 || (d2(y) < 0 && d2(y + 1) > 0) || (d2(y) > 0 && d2(y + 1) < 0);
            if (!candidate || std::abs(slope) <= 3) continue;
            const bool opposite = previousSlope > 0 ? slope < 0 : slope > 0;
            if (!opposite && std::abs(slope) <= std::abs(previousSlope)) continue;
            previousSlope = slope;
            if (slope >= 0) {
                if (darkStart >= 0 && slope > 0) darkEnd = y;
            } else {
                if (darkStart >= 0 && darkEnd >= 0 && darkStart < darkEnd) {
                    if (darkEnd - darkStart < regionLength / 16) bars.push_back({darkStart, darkEnd});
                    darkEnd = -1;
                }
                darkStart = y;
            }
        }
        // The last bar has both its edges: it is complete, though no later bar closes it. Left
        // out, a code with plain paper beyond it would lose its guard's last bar in every column.
        if (darkStart >= 0 && darkEnd >= 0 && darkStart < darkEnd && darkEnd - darkStart < regionLength / 16)
            bars.push_back({darkStart, darkEnd});
        if (bars.size() >= 10) {
            size_t first = 0;
            size_t last = bars.size();
            // An end bar much wider than the column's bars is no bar of a code (a label's edge,
            // a shadow) and is dropped. The widest bar of any symbology is 4 modules, some three
            // times the median: a start or stop pattern's wide first or last bar stays.
            widths.clear();
            for (const Bar& bar : bars) widths.push_back(bar.end - bar.start);
            std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
            const int tooWide = std::max(regionLength / 67, 3 * widths[widths.size() / 2]);
            if (bars.front().end - bars.front().start > tooWide) ++first;
            if (bars.back().end - bars.back().start > tooWide) --last;
            for (size_t b = first; b < last; ++b) {
                for (int y = bars[b].start; y < bars[b].end; ++y) scratch_[static_cast<size_t>(y) * W_ + x] = 255;
            }
        }
    };
    for (int x = xs; x <= xe; x += step) profileColumn(x);
    auto decodeColumn = [&](int x) {
        std::fill(lineBuffer_.begin(), lineBuffer_.end(), 0);
        for (int y = ys; y <= ye; ++y) lineBuffer_[y - ys] = scratch_[static_cast<size_t>(y) * W_ + x];
        int start = 0;
        int width = 0;
        bool reversed = false;
        if (!decodeEitherWay(x, length, start, width, reversed)) return false;
        result_.y = reversed ? ye - start - width : ys + start;
        result_.h = width;
        return secondReading(x);
    };
    for (int x = xs; x <= xe; ++x) {
        if (decodeColumn(x)) return true;
    }
    // As in the row scan: a code turned against the columns and cut short may be read by one
    // profiled column alone; the columns between its neighbours are profiled and read too.
    return readBetween(xs, xe, step, [&](int x) {
        profileColumn(x);
        return decodeColumn(x);
    });
}

bool UPCEANReader::readTurned(const uint8_t* image, int x0, int y0, int x1, int y1, bool vertical) {
    x0 = std::clamp(x0, 1, W_ - 2);
    x1 = std::clamp(x1, 1, W_ - 2);
    y0 = std::clamp(y0, 1, H_ - 2);
    y1 = std::clamp(y1, 1, H_ - 2);
    if (x1 - x0 < 8 || y1 - y0 < 8) return false;
    // The bars' direction from the region's gradients: the orientation that their squares
    // (doubled angles) agree on. Bars give one orientation everywhere, paper and print none.
    long long sxx = 0, syy = 0, sxy = 0;
    for (int y = y0; y <= y1; y += 2) {
        const uint8_t* row = image + static_cast<size_t>(y) * W_;
        for (int x = x0; x <= x1; x += 2) {
            const int gx = row[x + 1] - row[x - 1];
            const int gy = row[x + W_] - row[x - W_];
            sxx += gx * gx;
            syy += gy * gy;
            sxy += gx * gy;
        }
    }
    const double energy = static_cast<double>(sxx + syy);
    if (energy <= 0) return false;
    const double difference = static_cast<double>(sxx - syy);
    const double coherence = std::sqrt(difference * difference + 4.0 * sxy * sxy) / energy;
    if (coherence < kTurnedCoherence) return false;
    const double angle = 0.5 * std::atan2(2.0 * static_cast<double>(sxy), difference);
    // Lines across the bars run along (dx, dy); they lie apart along (-dy, dx).
    const double dx = std::cos(angle), dy = std::sin(angle);
    // Rows or columns, read already, are lines of this kind at no turn.
    const double offAxis = vertical ? std::fabs(dx) : std::fabs(dy);
    if (offAxis < std::sin(kLeastTurnDegrees * M_PI / 180.0)) return false;
    const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
    double alongMin = 0, alongMax = 0, acrossMin = 0, acrossMax = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const double px = (corner & 1 ? x1 : x0) - cx, py = (corner & 2 ? y1 : y0) - cy;
        const double along = px * dx + py * dy, across = -px * dy + py * dx;
        alongMin = std::min(alongMin, along), alongMax = std::max(alongMax, along);
        acrossMin = std::min(acrossMin, across), acrossMax = std::max(acrossMax, across);
    }
    // One sample a pixel along the line, a margin beyond the region each way, within the line
    // buffer's length.
    const int length = std::min(W_, static_cast<int>(alongMax - alongMin) + 1 + 2 * kSpanMargin);
    const double first = 0.5 * (alongMin + alongMax) - 0.5 * (length - 1);
    setSpan(0, length - 1);
    auto sample = [&](double x, double y) {
        x = std::clamp(x, 0.0, W_ - 1.001);
        y = std::clamp(y, 0.0, H_ - 1.001);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const double fx = x - ix, fy = y - iy;
        const uint8_t* p = image + static_cast<size_t>(iy) * W_ + ix;
        const double top = p[0] + fx * (p[1] - p[0]);
        const double bottom = p[W_] + fx * (p[W_ + 1] - p[W_]);
        return static_cast<int>(top + fy * (bottom - top) + 0.5);
    };
    std::vector<int>& values = turnedValues_;
    auto readLine = [&](int offset) {
        const double ox = cx - offset * dy + first * dx, oy = cy + offset * dx + first * dy;
        long long sum = 0;
        int inside = 0;
        for (int k = 0; k < length; ++k) {
            const double x = ox + k * dx, y = oy + k * dy;
            values[k + 1] = sample(x, y);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) sum += values[k + 1], ++inside;
        }
        if (inside < 30) return false;
        values[0] = values[1];
        values[length + 1] = values[length];
        for (int k = 0; k < length; ++k) rowValues_[k] = (4 * values[k + 1] - values[k] - values[k + 2]) / 2;
        auto decodeAt = [&](int threshold, bool& decoded) {
            for (int k = 0; k < length; ++k) lineBuffer_[k] = rowValues_[k] < threshold ? 255 : 0;
            std::fill(lineBuffer_.begin() + length, lineBuffer_.end(), 0);
            int start = 0, width = 0;
            bool reversed = false;
            decoded = decodeEitherWay(offset, length, start, width, reversed);
            if (!decoded) return false;
            const int from = reversed ? length - 1 - start - width : start;
            const double ax = ox + from * dx, ay = oy + from * dy;
            const double bx = ax + width * dx, by = ay + width * dy;
            result_.x = static_cast<int>(std::min(ax, bx));
            result_.y = static_cast<int>(std::min(ay, by));
            result_.w = static_cast<int>(std::fabs(bx - ax)) + 1;
            result_.h = static_cast<int>(std::fabs(by - ay)) + 1;
            return secondReading(offset);
        };
        const int mean = static_cast<int>(sum / inside);
        bool decoded = false;
        if (decodeAt(mean, decoded)) return true;
        if (decoded) return false;
        // As on a row: then at the mean of the code's own span, from its first dark cell to its
        // last.
        int firstDark = 0;
        while (firstDark < length && rowValues_[firstDark] >= mean) ++firstDark;
        int lastDark = length - 1;
        while (lastDark > firstDark && rowValues_[lastDark] >= mean) --lastDark;
        if (lastDark - firstDark < 30) return false;
        long long codeSum = 0;
        for (int k = firstDark; k <= lastDark; ++k) codeSum += rowValues_[k];
        const int codeMean = static_cast<int>(codeSum / (lastDark - firstDark + 1));
        if (codeMean >= mean) return false;
        return decodeAt(codeMean, decoded);
    };
    // A line's own reading is confirmed by another line across the same bars only.
    heldText_.clear();
    heldLine_ = -1;
    const int low = static_cast<int>(std::ceil(acrossMin)), high = static_cast<int>(std::floor(acrossMax));
    const int step = std::max(1, (high - low) / 30);
    for (int offset = low; offset <= high; offset += step) {
        if (readLine(offset)) return true;
    }
    return readBetween(low, high, step, readLine);
}

bool UPCEANReader::read2_1(const uint8_t* image) {
    std::fill(scratch_.begin(), scratch_.end(), 0);
    setSpan(5, W_ - 5);
    const int firstColumn = std::max(H_ / 2 - 20, 5);
    const int lastColumn = std::min(H_ / 2 + 20, W_ - 5);
    const int last = std::min(W_ - 5, H_ - 5);
    if (lastColumn < firstColumn || last <= 5) return false;
    const bool invert = UPCEANReader::callCount() % 3 == 0;
    const int middleFrom = (last + 15) / 4;
    const int middleTo = (5 + 3 * last) / 4;
    for (int x = firstColumn; x <= lastColumn; ++x) {
        long long sum = 0;
        int count = 0;
        for (int y = 5; y <= last; ++y) {
            int numerator = 4 * gray(image, W_, H_, y, x) - gray(image, W_, H_, y - 1, x) - gray(image, W_, H_, y + 1, x);
            int v = numerator >= 0 ? numerator / 2 : -((-numerator + 1) / 2);  // floor division
            values_[y] = v;
            if (y >= middleFrom && y <= middleTo) {
                sum += v;
                ++count;
            }
        }
        const long long mean = count > 0 ? sum / count : 0;
        for (int y = 5; y < last; ++y) scratch_[static_cast<size_t>(y) * W_ + x] = values_[y] < mean ? 255 : 0;
    }
    const int length = last - 5 + 1;
    // On an inverting call the strip reads light-on-dark codes as well as, not instead of, the
    // usual ones: a scanner that went blind to printed codes every third frame would miss them.
    for (int x = firstColumn; x <= lastColumn; ++x) {
        for (int pass = 0; pass < (invert ? 2 : 1); ++pass) {
            std::fill(lineBuffer_.begin(), lineBuffer_.end(), 0);
            for (int y = 5; y <= last; ++y) {
                uint8_t v = scratch_[static_cast<size_t>(y) * W_ + x];
                lineBuffer_[y - 5] = pass == 1 ? static_cast<uint8_t>(~v) : v;
            }
            int start = 0;
            int width = 0;
            bool reversed = false;
            if (decodeEitherWay(x, length, start, width, reversed)) {
                result_.y = reversed ? last - start - width : 5 + start;
                result_.h = width;
                result_.x = W_ / 2 - 30;
                result_.w = 60;
                if (secondReading(x)) return true;
                break;
            }
        }
    }
    return false;
}

}  // namespace barcode
