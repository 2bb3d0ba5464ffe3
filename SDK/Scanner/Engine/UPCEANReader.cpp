#include "SDK/Scanner/Engine/UPCEANReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace barcode {

namespace {

// EAN/UPC digit patterns: L (0-9), L again (10-19), G (20-29).
constexpr int kDigitPatterns[30][4] = {
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},
};
constexpr int kStartEndPattern[3] = {1, 1, 1};
constexpr int kMiddlePattern[5] = {1, 1, 1, 1, 1};
constexpr int kUPCEEndPattern[6] = {1, 1, 1, 1, 1, 1};
// Parity of the six left digits of an EAN-13 by leading digit (bit 5 − k set for a G digit).
constexpr int kFirstDigitEncodings[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// UPC-E parity by number system (0, 1) and check digit.
constexpr int kUPCEParities[2][10] = {
    {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25},
    {0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A},
};

constexpr char kCode39Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
// Nine elements per character, bit 8 for the first; a set bit is a wide element.
constexpr int kCode39Encodings[44] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                              // U-Z
    0x085, 0x184, 0x0C4, 0x094, 0x0A8, 0x0A2, 0x08A, 0x02A,                // - . space * $ / + %
};
constexpr int kCode39Asterisk = 0x094;

// Code 128 bar/space widths of values 0 to 106 (the stop pattern without its final bar).
constexpr int kCodePatterns[107][6] = {
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1}, {1, 2, 1, 2, 2, 3}, {1, 2, 1, 3, 2, 2},
    {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3}, {1, 2, 2, 3, 1, 2}, {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3},
    {2, 2, 1, 3, 1, 2}, {2, 3, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1},
    {1, 1, 3, 2, 2, 2}, {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1}, {2, 2, 1, 1, 3, 2},
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2}, {3, 1, 2, 1, 3, 1}, {3, 1, 1, 2, 2, 2},
    {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1}, {3, 1, 2, 2, 1, 2}, {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1},
    {2, 1, 2, 1, 2, 3}, {2, 1, 2, 3, 2, 1}, {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3},
    {1, 3, 1, 3, 2, 1}, {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1}, {2, 1, 1, 3, 1, 3},
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3}, {1, 1, 2, 3, 3, 1}, {1, 3, 2, 1, 3, 1},
    {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1}, {1, 3, 3, 1, 2, 1}, {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1},
    {2, 3, 1, 1, 3, 1}, {2, 1, 3, 1, 1, 3}, {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3},
    {3, 1, 1, 3, 2, 1}, {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1}, {3, 3, 2, 1, 1, 1},
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 4}, {1, 1, 1, 4, 2, 2},
    {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1}, {1, 4, 1, 1, 2, 2}, {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4},
    {1, 1, 2, 4, 1, 2}, {1, 2, 2, 1, 1, 4}, {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1},
    {2, 4, 1, 2, 1, 1}, {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2}, {1, 3, 4, 1, 1, 1},
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1}, {1, 1, 4, 2, 1, 2}, {1, 2, 4, 1, 1, 2},
    {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2}, {4, 2, 1, 1, 1, 2}, {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1},
    {2, 1, 4, 1, 2, 1}, {4, 1, 2, 1, 2, 1}, {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1},
    {1, 1, 4, 1, 1, 3}, {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1}, {1, 1, 3, 1, 4, 1},
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1}, {2, 1, 1, 4, 1, 2}, {2, 1, 1, 2, 1, 4},
    {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1},
};
constexpr int kCodeStartA = 103;
constexpr int kCodeStartC = 105;
constexpr int kCodeStop = 106;
constexpr int kCodeShift = 98;
constexpr int kCodeCodeC = 99;
constexpr int kCodeCodeB = 100;
constexpr int kCodeCodeA = 101;

constexpr int kITFStartPattern[4] = {1, 1, 1, 1};
constexpr int kITFEndPattern[3] = {1, 1, 3};  // read from the right
constexpr int kITFPatterns[10][5] = {
    {1, 1, 3, 3, 1}, {3, 1, 1, 1, 3}, {1, 3, 1, 1, 3}, {3, 3, 1, 1, 1}, {1, 1, 3, 1, 3},
    {3, 1, 3, 1, 1}, {1, 3, 3, 1, 1}, {1, 1, 1, 3, 3}, {3, 1, 1, 3, 1}, {1, 3, 1, 3, 1},
};
constexpr int kITFAllowedLength = 24;

int sumOf(const int* counters, int n) { return std::accumulate(counters, counters + n, 0); }

// Largest over smallest below 1.5.
bool evenWidths(const int* widths, int n) {
    int lo = *std::min_element(widths, widths + n);
    int hi = *std::max_element(widths, widths + n);
    return lo > 0 && 2 * hi < 3 * lo;
}

int toNarrowWidePattern(const int* counters) {
    int maxNarrow = 0;
    int wide;
    do {
        int minCounter = INT_MAX;
        for (int i = 0; i < 9; ++i) {
            if (counters[i] < minCounter && counters[i] > maxNarrow) minCounter = counters[i];
        }
        if (minCounter == INT_MAX) return -1;
        maxNarrow = minCounter;
        wide = 0;
        int totalWide = 0;
        int pattern = 0;
        for (int i = 0; i < 9; ++i) {
            if (counters[i] > maxNarrow) {
                pattern |= 1 << (8 - i);
                ++wide;
                totalWide += counters[i];
            }
        }
        if (wide == 3) {
            for (int i = 0; i < 9; ++i) {
                if (counters[i] > maxNarrow && counters[i] * 2 >= totalWide) return -1;
            }
            return pattern;
        }
    } while (wide > 3);
    return -1;
}

char code39Character(int pattern) {
    for (int i = 0; i < 44; ++i) {
        if (kCode39Encodings[i] == pattern) return kCode39Alphabet[i];
    }
    return 0;
}

// Narrow and wide told apart for the bars and the spaces each on its own. Ink spread, blur, or a
// module binarised across a pixel's edge widens every bar and narrows every space alike, until
// a narrow bar is as wide as a wide space and one threshold for all nine runs cannot part them.
// Every character but $ / + % has two wide bars and one wide space (those four, with no wide bar
// and three wide spaces, are left to the one threshold: blurred, another character passes for
// one of them). The reading holds when, with the spread its narrow runs show taken off the bars
// and given to the spaces, wide is at least one and a half times narrow, every run lies within
// half their difference of its own class's width, and in each colour the narrowest wide run is
// wider than the widest narrow one by half that difference. The pattern, or -1.
int toNarrowWidePatternByColour(const int* counters) {
    int bars[5] = {0, 2, 4, 6, 8};
    int spaces[4] = {1, 3, 5, 7};
    auto narrower = [&](int a, int b) { return counters[a] < counters[b]; };
    std::stable_sort(bars, bars + 5, narrower);
    std::stable_sort(spaces, spaces + 4, narrower);
    auto width = [&](int i) { return static_cast<float>(counters[i]); };
    const float narrowBar = (width(bars[0]) + width(bars[1]) + width(bars[2])) / 3;
    const float narrowSpace = (width(spaces[0]) + width(spaces[1]) + width(spaces[2])) / 3;
    const float spread = narrowBar - narrowSpace;  // both edges of a bar
    const float narrow = (narrowBar + narrowSpace) / 2;
    const float wide = (width(bars[3]) + width(bars[4]) - spread + width(spaces[3]) + spread / 2) / 3;
    if (narrow <= 0 || wide < 1.5f * narrow || std::fabs(spread) > narrow) return -1;
    const float difference = wide - narrow;
    if (width(bars[3]) - width(bars[2]) < difference / 2 || width(spaces[3]) - width(spaces[2]) < difference / 2)
        return -1;
    const int pattern = (1 << (8 - bars[3])) | (1 << (8 - bars[4])) | (1 << (8 - spaces[3]));
    for (int i = 0; i < 9; ++i) {
        const bool bar = i % 2 == 0;
        const float corrected = width(i) + (bar ? -spread : spread) / 2;
        const float own = (pattern >> (8 - i)) & 1 ? wide : narrow;
        if (std::fabs(corrected - own) >= difference / 2) return -1;
    }
    return pattern;
}

// The character pattern of nine runs: one threshold for all of them, else bars and spaces told
// apart on their own.
int code39Pattern(const int* counters) {
    const int pattern = toNarrowWidePattern(counters);
    if (pattern >= 0 && code39Character(pattern) != 0) return pattern;
    return toNarrowWidePatternByColour(counters);
}

// The start character "*": by one threshold, or, when its runs have its shape (the fifth and
// seventh runs the widest bars, the second the widest space), by bars and spaces apart. The
// shape is looked at first, as it is cheap and the start is looked for at every run of a line.
bool code39Asterisk(const int* counters) {
    const int pattern = toNarrowWidePattern(counters);
    if (pattern >= 0 && code39Character(pattern) != 0) return pattern == kCode39Asterisk;
    const int narrowBar = std::max({counters[0], counters[2], counters[8]});
    const int narrowSpace = std::max({counters[3], counters[5], counters[7]});
    return std::min(counters[4], counters[6]) > narrowBar && counters[1] > narrowSpace &&
           toNarrowWidePatternByColour(counters) == kCode39Asterisk;
}

// Two characters' widths within a third of each other.
bool similarWidths(int a, int b) { return 4 * a >= 3 * b && 4 * b >= 3 * a; }

int callCounter = 0;

}  // namespace

int UPCEANReader::callCount() { return callCounter; }
void UPCEANReader::setCallCount(int count) { callCounter = count; }

UPCEANReader::UPCEANReader(int width, int height)
    : W_(width),
      H_(height),
      scratch_(static_cast<size_t>(std::max(0, width)) * std::max(0, height)),
      lineBuffer_(static_cast<size_t>(std::max(width, height)) + 100),
      smooth_(static_cast<size_t>(std::max(0, height)) + 4),
      diff1_(smooth_.size() + 4),
      diff2_(smooth_.size() + 4),
      values_(static_cast<size_t>(std::max(0, height)) + 4),
      rowValues_(static_cast<size_t>(std::max(0, width)) + 4),
      turnedValues_(static_cast<size_t>(std::max(0, width)) + 4) {}

int UPCEANReader::patternMatchVariance(const int* counters, const int* pattern, int n, int maxIndividual) {
    int total = 0;
    int patternLength = 0;
    for (int i = 0; i < n; ++i) {
        total += counters[i];
        patternLength += pattern[i];
    }
    if (total < patternLength || total == 0) return INT_MAX;
    const int unit = (total << 8) / patternLength;
    const int limit = static_cast<int>((static_cast<long long>(maxIndividual) * unit) >> 8);
    int totalVariance = 0;
    for (int i = 0; i < n; ++i) {
        int counter = counters[i] << 8;
        int scaled = pattern[i] * unit;
        int variance = std::abs(counter - scaled);
        if (variance > limit) return INT_MAX;
        totalVariance += variance;
    }
    return totalVariance / total;
}

bool UPCEANReader::recordPattern(int start, int* counters, int n) const {
    std::fill(counters, counters + n, 0);
    if (start < 0 || start >= W_) return false;
    int colour = cell(start);
    int position = 0;
    int i = start;
    for (; i < W_; ++i) {
        if (cell(i) == colour) {
            ++counters[position];
        } else {
            if (++position == n) break;
            counters[position] = 1;
            colour = 1 - colour;
        }
    }
    return position == n || (position == n - 1 && i == W_);
}

int UPCEANReader::decodeDigit(int start, int set, int* counters, int spread4) const {
    if (!recordPattern(start, counters, 4)) return -1;
    const int first = set == 0 ? 0 : 10;
    const int count = set == 0 ? 10 : 20;
    // A digit runs space, bar, space, bar; the widths are matched in quarter pixels with the
    // spread taken off the bars and given back to the spaces (the sum stays the same).
    int widths[4];
    for (int i = 0; i < 4; ++i) widths[i] = std::max(1, 4 * counters[i] + (i % 2 == 0 ? spread4 : -spread4));
    int best = kMaxAvgVariance;
    int bestIndex = -1;
    bool tie = false;
    for (int i = 0; i < count; ++i) {
        int variance = patternMatchVariance(widths, kDigitPatterns[first + i], 4, kMaxIndividualVariance);
        if (variance < best) {
            best = variance;
            bestIndex = i;
            tie = false;
        } else if (variance == best && bestIndex >= 0) {
            tie = true;
        }
    }
    return tie ? -1 : bestIndex;
}

bool UPCEANReader::findGuardPattern(int start, const int* pattern, int n, int& guardStart, int& guardEnd) const {
    int x = std::max(0, start);
    while (x < W_ && !cell(x)) ++x;
    int counters[8] = {};
    int position = 0;
    int patternStart = x;
    int colour = 1;
    for (; x < W_; ++x) {
        if (cell(x) == colour) {
            ++counters[position];
            continue;
        }
        if (position == n - 1) {
            if (patternMatchVariance(counters, pattern, n, kMaxIndividualVariance) < kMaxAvgVariance) {
                guardStart = patternStart;
                guardEnd = x;
                return true;
            }
            patternStart += counters[0] + counters[1];
            std::memmove(counters, counters + 2, sizeof(int) * (n - 2));
            counters[n - 2] = 0;
            counters[n - 1] = 0;
            --position;
        } else {
            ++position;
        }
        counters[position] = 1;
        colour = 1 - colour;
    }
    return false;
}

bool UPCEANReader::checkStandardUPCEANReaderChecksum(const std::string& digits) {
    if (digits.empty()) return false;
    int sum = 0;
    int place = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++place) {
        if (*it < '0' || *it > '9') return false;
        int digit = *it - '0';
        sum += (place % 2 == 1) ? 3 * digit : digit;
    }
    return sum % 10 == 0;
}

bool UPCEANReader::lightBefore(int start, int cells) const { return lightAfter(start - cells, cells); }

bool UPCEANReader::lightAfter(int end, int cells) const {
    // A single dark cell between light ones is a speck of sensor noise, not a bar.
    for (int i = end; i < end + cells; ++i) {
        if (cell(i) && (cell(i - 1) || cell(i + 1))) return false;
    }
    return true;
}

bool UPCEANReader::quietZones(int s, int end) const {
    int q = (end - s) * 5 / 67;
    if (end + q >= W_) return false;
    for (int i = end + 1; i <= end + q - 1; ++i) {
        if (cell(i)) return false;
    }
    if (s + spanStart_ - q < 3) return false;
    for (int i = s - q + 1; i <= s - 1; ++i) {
        if (cell(i)) return false;
    }
    return true;
}

int UPCEANReader::EAN13_decodeRow(int e) {
    decoded_.clear();
    int counters[6];
    int position = e;
    int parity = 0;
    for (int k = 0; k < 6 && position < W_; ++k) {
        int index = decodeDigit(position, 1, counters);
        if (index < 0) return -1;
        decoded_ += static_cast<char>('0' + index % 10);
        position += sumOf(counters, 4);
        if (index >= 10) parity |= 1 << (5 - k);
    }
    int leading = -1;
    for (int d = 0; d < 10; ++d) {
        if (kFirstDigitEncodings[d] == parity) {
            leading = d;
            break;
        }
    }
    if (leading < 0) return -1;
    decoded_.insert(decoded_.begin(), static_cast<char>('0' + leading));

    if (!recordPattern(position, counters, 5) ||
        patternMatchVariance(counters, kMiddlePattern, 5, kMaxIndividualVariance) > kMaxAvgVariance)
        return -1;
    position += sumOf(counters, 5);
    for (int k = 0; k < 6 && position < W_; ++k) {
        int index = decodeDigit(position, 0, counters);
        if (index < 0) return -1;
        decoded_ += static_cast<char>('0' + index);
        position += sumOf(counters, 4);
    }
    if (!recordPattern(position, counters, 3) ||
        patternMatchVariance(counters, kStartEndPattern, 3, kMaxIndividualVariance) > kMaxAvgVariance)
        return -1;
    position += sumOf(counters, 3);
    if (decoded_.size() != 13 || !checkStandardUPCEANReaderChecksum(decoded_)) return -1;
    return position;
}

int UPCEANReader::EAN8_decodeRow(int s, int e) {
    decoded_.clear();
    int counters[6];
    int widths[8];
    int position = e;
    for (int k = 0; k < 8; ++k) {
        if (k == 4) {
            if (!recordPattern(position, counters, 5) ||
                patternMatchVariance(counters, kMiddlePattern, 5, kMaxIndividualVariance) > kMaxAvgVariance)
                return -1;
            position += sumOf(counters, 5);
        }
        int index = decodeDigit(position, 0, counters);
        if (index < 0) return -1;
        decoded_ += static_cast<char>('0' + index);
        widths[k] = sumOf(counters, 4);
        position += widths[k];
    }
    if (!evenWidths(widths, 8)) return -1;
    if (!recordPattern(position, counters, 3) ||
        patternMatchVariance(counters, kStartEndPattern, 3, kMaxIndividualVariance) > kMaxAvgVariance)
        return -1;
    position += sumOf(counters, 3);
    if (!quietZones(s, position)) return -1;
    if (!checkStandardUPCEANReaderChecksum(decoded_)) return -1;
    return position;
}

std::string convertUPCEtoUPCA(const std::string& upce) {
    if (upce.size() < 8) return {};
    const std::string d = upce.substr(1, 6);
    std::string result(1, upce[0]);
    char last = d[5];
    switch (last) {
    case '0':
    case '1':
    case '2':
        result += d.substr(0, 2) + last + "0000" + d.substr(2, 3);
        break;
    case '3':
        result += d.substr(0, 3) + "00000" + d.substr(3, 2);
        break;
    case '4':
        result += d.substr(0, 4) + "00000" + d[4];
        break;
    default:
        result += d.substr(0, 5) + "0000" + last;
        break;
    }
    result += upce[7];
    return result;
}

int UPCEANReader::UPCE_decodeRow(int s, int e) {
    decoded_.clear();
    int counters[6];
    int widths[6];
    // Ink spread and blur widen each bar and narrow each space by the same amount: the start
    // guard's bars and space are one module each, so four times that amount is the two bars'
    // width less twice the space's. Small blurred modules otherwise pass as another digit whose
    // check digit still holds.
    if (!recordPattern(s, counters, 3)) return -1;
    const int spread4 = counters[0] + counters[2] - 2 * counters[1];
    int position = e;
    int parity = 0;
    for (int k = 0; k < 6; ++k) {
        int index = decodeDigit(position, 1, counters, spread4);
        if (index < 0) return -1;
        decoded_ += static_cast<char>('0' + index % 10);
        widths[k] = sumOf(counters, 4);
        position += widths[k];
        if (index >= 10) parity |= 1 << (5 - k);
    }
    if (!evenWidths(widths, 6)) return -1;
    int numberSystem = -1;
    int check = -1;
    for (int ns = 0; ns < 2 && numberSystem < 0; ++ns) {
        for (int d = 0; d < 10; ++d) {
            if (kUPCEParities[ns][d] == parity) {
                numberSystem = ns;
                check = d;
                break;
            }
        }
    }
    if (numberSystem < 0) return -1;
    decoded_ = static_cast<char>('0' + numberSystem) + decoded_ + static_cast<char>('0' + check);

    // The end guard's six runs are compared as three space-and-bar pairs: ink spread or blur
    // widens every bar and narrows every space alike (3 px modules often binarise 2 and 4), which
    // leaves each pair's width at two modules.
    if (!recordPattern(position, counters, 6) ||
        patternMatchVariance(counters, kUPCEEndPattern, 6, kMaxIndividualVariance) > kMaxAvgVariance)
        return -1;
    const int pairs[3] = {counters[0] + counters[1], counters[2] + counters[3], counters[4] + counters[5]};
    if (!evenWidths(pairs, 3)) return -1;
    position += sumOf(counters, 6);
    if (!quietZones(s, position)) return -1;
    if (!checkStandardUPCEANReaderChecksum(convertUPCEtoUPCA(decoded_))) return -1;
    return position;
}

int UPCEANReader::Code39_decodeRow() {
    decoded_.clear();
    const int limit = std::min(W_, spanEnd_ - spanStart_);
    auto within = [&](int i) { return i < limit && cell(i); };
    int x = 0;
    while (x < limit && !cell(x)) ++x;
    int counters[9] = {};
    int position = 0;
    int patternStart = x;
    int colour = 1;
    int startEnd = -1;
    for (; x < limit; ++x) {
        if (cell(x) == colour) {
            ++counters[position];
            continue;
        }
        if (position == 8) {
            // The start character stands after a light margin of at least half its width: one
            // found inside other bars is a chance likeness.
            if (code39Asterisk(counters) && lightBefore(patternStart, sumOf(counters, 9) / 2)) {
                startEnd = x;
                break;
            }
            patternStart += counters[0] + counters[1];
            std::memmove(counters, counters + 2, sizeof(int) * 7);
            counters[7] = 0;
            counters[8] = 0;
            --position;
        } else {
            ++position;
        }
        counters[position] = 1;
        colour = 1 - colour;
    }
    if (startEnd < 0) return -1;

    int previousWidth = sumOf(counters, 9);
    int next = startEnd;
    while (next < limit && !within(next)) ++next;
    int end = -1;
    while (true) {
        // Nine runs within the span.
        std::fill(counters, counters + 9, 0);
        if (next >= limit) return -1;
        int runColour = cell(next);
        int run = 0;
        int i = next;
        for (; i < limit; ++i) {
            if (cell(i) == runColour) {
                ++counters[run];
            } else {
                if (++run == 9) break;
                counters[run] = 1;
                runColour = 1 - runColour;
            }
        }
        if (!(run == 9 || (run == 8 && i == limit))) return -1;
        // Every character is as wide as its neighbours; runs that match a character's pattern at
        // another width are not one.
        const int width = sumOf(counters, 9);
        if (!similarWidths(width, previousWidth)) return -1;
        previousWidth = width;
        int pattern = code39Pattern(counters);
        if (pattern < 0) return -1;
        char c = code39Character(pattern);
        if (c == 0) return -1;
        decoded_ += c;
        next += width;
        if (c == '*') {
            end = next;
            break;
        }
        while (next < limit && !cell(next)) ++next;
    }
    // The stop character is followed by a light margin of half its width, or the line's end.
    if (!lightAfter(end, previousWidth / 2)) return -1;
    decoded_.pop_back();
    if (decoded_.size() < 7) return -1;
    return end;
}

int UPCEANReader::code128_decodeRow() {
    decoded_.clear();
    const int limit = std::min(W_, spanEnd_ - spanStart_);
    int x = 0;
    while (x < limit && !cell(x)) ++x;
    int counters[6] = {};
    int position = 0;
    int patternStart = x;
    int colour = 1;
    int startCode = -1;
    int startEnd = -1;
    for (; x < limit; ++x) {
        if (cell(x) == colour) {
            ++counters[position];
            continue;
        }
        if (position == 5) {
            int best = kMaxAvgVariance;
            for (int code = kCodeStartA; code <= kCodeStartC; ++code) {
                int variance = patternMatchVariance(counters, kCodePatterns[code], 6, kMaxIndividualVariance);
                if (variance < best) {
                    best = variance;
                    startCode = code;
                }
            }
            // The start character stands after a light margin of at least half its width: one
            // found inside other bars (another kind of code's) is a chance likeness.
            if (startCode >= 0 && !lightBefore(patternStart, sumOf(counters, 6) / 2)) startCode = -1;
            if (startCode >= 0) {
                startEnd = x;
                break;
            }
            patternStart += counters[0] + counters[1];
            std::memmove(counters, counters + 2, sizeof(int) * 4);
            counters[4] = 0;
            counters[5] = 0;
            --position;
        } else {
            ++position;
        }
        counters[position] = 1;
        colour = 1 - colour;
    }
    if (startCode < 0) return -1;

    enum Set { A, B, C };
    Set set = startCode == kCodeStartA ? A : startCode == kCodeStartC ? C : B;
    long long total = startCode;
    int weight = 0;
    int code = startCode;
    int lastCode = startCode;
    bool data = false;
    bool shifted = false;
    size_t lastAppended = 0;
    int pos = startEnd;
    int previousWidth = sumOf(counters, 6);
    while (true) {
        bool unshift = shifted;
        shifted = false;
        lastCode = code;
        if (!recordPattern(pos, counters, 6)) return -1;
        // Every character is 11 modules wide: runs that match a pattern at another width are
        // not one.
        if (!similarWidths(sumOf(counters, 6), previousWidth)) return -1;
        previousWidth = sumOf(counters, 6);
        int best = kMaxAvgVariance;
        code = -1;
        for (int value = 0; value < 107; ++value) {
            int variance = patternMatchVariance(counters, kCodePatterns[value], 6, kMaxIndividualVariance);
            if (variance < best) {
                best = variance;
                code = value;
            }
        }
        if (code < 0) return -1;
        if (code != kCodeStop) {
            ++weight;
            total += static_cast<long long>(weight) * code;
            data = true;
        }
        pos += sumOf(counters, 6);
        if (pos >= W_ - 1) return -1;
        if (code >= kCodeStartA && code <= kCodeStartC) return -1;
        if (code == kCodeStop) break;

        size_t before = decoded_.size();
        bool isData = (set == C) ? code < 100 : code < 96;
        if (isData) {
            if (set == A) {
                decoded_ += static_cast<char>(code < 64 ? code + 32 : code - 64);
            } else if (set == B) {
                decoded_ += static_cast<char>(code + 32);
            } else {
                decoded_ += static_cast<char>('0' + code / 10);
                decoded_ += static_cast<char>('0' + code % 10);
            }
        } else {
            data = false;
            if (code == kCodeShift && set != C) {
                shifted = true;
                set = set == A ? B : A;
            } else if (code == kCodeCodeC && set != C) {
                set = C;
            } else if (code == kCodeCodeB && set != B) {
                set = B;
            } else if (code == kCodeCodeA && set != A) {
                set = A;
            }
        }
        lastAppended = decoded_.size() - before;
        if (unshift) set = set == A ? B : A;
    }
    // After the stop pattern its final bar, then a light margin of half a character, or the
    // line's end.
    int after = pos;
    while (after < pos + previousWidth / 4 && cell(after)) ++after;
    if (!lightAfter(after, previousWidth / 2)) return -1;
    if (static_cast<int>((total - static_cast<long long>(weight) * lastCode) % 103) != lastCode) return -1;
    if (!decoded_.empty() && data) decoded_.resize(decoded_.size() - std::min(lastAppended, decoded_.size()));
    if (decoded_.size() < 7) return -1;
    return pos;
}

int UPCEANReader::ITF_decodeRow() {
    decoded_.clear();
    int guardStart = 0;
    int dataStart = 0;
    if (!findGuardPattern(0, kITFStartPattern, 4, guardStart, dataStart)) return -1;

    // The end guard, counted leftwards from the span's end.
    int x = std::min(spanEnd_ - spanStart_, W_ - 1);
    while (x >= 0 && !cell(x)) --x;
    if (x < 0) return -1;
    int rightEnd = x;
    int counters[10] = {};
    int position = 0;
    int colour = 1;
    int endGuardFirst = -1;
    for (; x >= 0; --x) {
        if (cell(x) == colour) {
            ++counters[position];
            continue;
        }
        if (position == 2) {
            if (patternMatchVariance(counters, kITFEndPattern, 3, kMaxIndividualVariance) < kMaxAvgVariance) {
                endGuardFirst = x + 1;
                break;
            }
            rightEnd -= counters[0] + counters[1];
            counters[0] = counters[2];
            counters[1] = 0;
            counters[2] = 0;
            --position;
        } else {
            ++position;
        }
        counters[position] = 1;
        colour = 1 - colour;
    }
    if (endGuardFirst < 0) return -1;

    int pos = dataStart;
    while (pos < endGuardFirst) {
        if (!recordPattern(pos, counters, 10)) break;
        if (counters[9] == 0) return -1;
        for (int half = 0; half < 2; ++half) {
            int runs[5];
            for (int k = 0; k < 5; ++k) runs[k] = counters[2 * k + half];
            int best = kMaxAvgVariance;
            int digit = -1;
            bool tie = false;
            for (int d = 0; d < 10; ++d) {
                int variance = patternMatchVariance(runs, kITFPatterns[d], 5, kMaxIndividualVariance);
                if (variance < best) {
                    best = variance;
                    digit = d;
                    tie = false;
                } else if (variance == best && digit >= 0) {
                    tie = true;
                }
            }
            if (digit < 0 || tie) return -1;
            decoded_ += static_cast<char>('0' + digit);
        }
        pos += sumOf(counters, 10);
    }
    if (pos != endGuardFirst || static_cast<int>(decoded_.size()) != kITFAllowedLength) return -1;
    return rightEnd + 1;
}

int UPCEANReader::decodeRow(int /*rowNumber*/, const uint8_t* line) {
    line_ = line;
    int s = 0;
    int e = 0;
    const bool guard = findGuardPattern(0, kStartEndPattern, 3, s, e);
    int end = -1;
    int type = -1;
    int subType = 0;
    if (guard) {
        if ((scanMode_ & kMaskEAN13) && (end = EAN13_decodeRow(e)) > 0) {
            type = 0;
            subType = decoded_[0] == '0' ? 4 : 1;
        } else if ((scanMode_ & kMaskEAN8) && (end = EAN8_decodeRow(s, e)) > 0) {
            type = 0;
            subType = 2;
        } else if ((scanMode_ & kMaskUPCE) && (end = UPCE_decodeRow(s, e)) > 0) {
            type = 0;
            subType = 8;
        }
    }
    if (type < 0 && (scanMode_ & kMaskCode39) && (end = Code39_decodeRow()) > 0) {
        type = 2;
        subType = 16;
    }
    if (type < 0 && (scanMode_ & kMaskCode128) && (end = code128_decodeRow()) > 0) {
        type = 2;
        subType = 32;
    }
    if (type < 0 && (scanMode_ & kMaskITF) && (end = ITF_decodeRow()) > 0) {
        type = 2;
        subType = 64;
    }
    line_ = nullptr;
    if (type < 0) return 0;
    const int x = guard ? s : 0;
    if (end - x <= 0) return 0;
    result_.type = type;
    result_.subType = subType;
    result_.x = x;
    result_.w = end - x + 1;
    result_.setText(decoded_);
    return end - x;
}

}  // namespace barcode
