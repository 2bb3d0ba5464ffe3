// The one-dimensional symbologies and the scan modes that feed them. A scan line is W cells (the
// working width), one byte each, nonzero = dark; cells before the line's first cell and past its
// end read as light. The decoders match run lengths against the standards' width patterns with
// a fixed-point variance (8 fractional bits; 107 ≈ 0.42 accepts, 204 ≈ 0.8 bounds one element).
//
// Contract: one caller at a time (the engine serialises every call). The call counter of read()
// is process-wide: every third call also reads light-on-dark codes in the centre strip.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SDK/Scanner/Engine/BarTypes.h"

namespace barcode {

class UPCEANReader {
public:
    UPCEANReader(int width, int height);

    // The one-dimensional bits of the mask.
    void setScanmode(int mask) { scanMode_ = mask & kMaskOneD; }
    // The region's ends lie on the region search's grid, whose windows (16 pixels apart) can
    // leave up to 20 pixels at the image's far edge unsearched: a code's first or last bars can
    // lie that far beyond them. Lines across the bars are read that much further each way
    // (within the image).
    static constexpr int kSpanMargin = 20;
    // The turned read: how much the region's gradients must agree on one direction (1: all of
    // them), and the least turn (degrees) from the rows or columns it is tried at.
    static constexpr double kTurnedCoherence = 0.4;
    static constexpr double kLeastTurnDegrees = 4.0;
    // Reads the region x0..x1, y0..y1 of a W × H gray image: rows when the bars stand upright,
    // columns when they lie flat (vertical), then the centre strip when that failed. A text is
    // taken only when two lines of the call read it; when a single row or column read a text,
    // the lines between it and its neighbours are read too, for a second reading.
    TBarResult read(const uint8_t* gray, int x0, int y0, int x1, int y1, bool vertical);
    // Tries the requested symbologies on one line of W cells; end − x on success (the result
    // holds type, subType, x, w and the text), 0 on failure.
    int decodeRow(int rowNumber, const uint8_t* line);

    // The span of the current scan (the Code 39, Code 128 and ITF decoders and the quiet-zone
    // tests use it).
    void setSpan(int start, int end) { spanStart_ = start; spanEnd_ = end; }
    const TBarResult& result() const { return result_; }

    // Process-wide count of read() calls (tests set it to pick the invert cycle).
    static int callCount();
    static void setCallCount(int count);

    // The shared run matching, exposed for the decoders' tests.
    static constexpr int kMaxAvgVariance = 107;
    static constexpr int kMaxIndividualVariance = 204;
    static int patternMatchVariance(const int* counters, const int* pattern, int n, int maxIndividual);

private:
    int cell(int i) const { return (i >= 0 && i < W_ && line_[i]) ? 1 : 0; }
    bool recordPattern(int start, int* counters, int n) const;
    int decodeDigit(int start, int set, int* counters, int spread4 = 0) const;
    bool findGuardPattern(int start, const int* pattern, int n, int& guardStart, int& guardEnd) const;
    static bool checkStandardUPCEANReaderChecksum(const std::string& digits);
    bool quietZones(int s, int end) const;
    // Whether the `cells` cells before `start`, or from `end` on, are light (cells off the line
    // read as light; a lone dark cell is taken for noise).
    bool lightBefore(int start, int cells) const;
    bool lightAfter(int end, int cells) const;

    int EAN13_decodeRow(int e);
    int EAN8_decodeRow(int s, int e);
    int UPCE_decodeRow(int s, int e);
    int Code39_decodeRow();
    int code128_decodeRow();
    int ITF_decodeRow();

    bool read1(const uint8_t* gray, int x0, int y0, int x1, int y1);
    bool read2(const uint8_t* gray, int x0, int y0, int x1, int y1);
    bool read2_1(const uint8_t* gray);
    // Lines across the bars of a code turned against the rows (or columns), sampled from the
    // gray pixels along the bars' normal as the region's gradients give it; false when the
    // region shows no one direction or lies within a few degrees of the lines read already.
    bool readTurned(const uint8_t* gray, int x0, int y0, int x1, int y1, bool vertical);
    int decodeLine(int rowNumber, int& start, int& width);
    // Decodes the first `length` cells of the line buffer forward, then reversed in place when
    // that failed; `reversed` tells which read.
    bool decodeEitherWay(int lineNumber, int length, int& start, int& width, bool& reversed);
    // True when the text just decoded was read on an earlier line of this call too; else it
    // is held, with its line, for the next line.
    bool secondReading(int line);
    // Reads the lines within step − 1 of the held text's line, nearest first, between first
    // and last; true as soon as one agrees with an earlier line.
    template <typename ReadLine>
    bool readBetween(int first, int last, int step, ReadLine&& readLine);

    int W_;
    int H_;
    int scanMode_ = 0;
    int spanStart_ = 0;
    int spanEnd_ = 0;
    const uint8_t* line_ = nullptr;
    std::string decoded_;
    std::string heldText_;
    int heldLine_ = -1;
    TBarResult result_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> lineBuffer_;
    std::vector<int16_t> smooth_;
    std::vector<int> diff1_;
    std::vector<int> diff2_;
    std::vector<int> values_;
    std::vector<int> rowValues_;
    std::vector<int> turnedValues_;
};

std::string convertUPCEtoUPCA(const std::string& upce);

}  // namespace barcode
