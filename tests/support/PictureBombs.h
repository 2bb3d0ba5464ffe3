// Hostile picture files built byte by byte, small on the wire and costly to decode without
// bounds: a progressive JPEG that repeats one cheap scan over the whole picture, and PNG and
// GIF files that state a large area their few bytes do not pay for. Each is a well-formed file
// that decodes when its size is modest, so the same builders make ordinary pictures too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/Compression.h"
#include "base/Data.h"
#include "base/Digest.h"

namespace test {

namespace bombdetail {

inline void put16(base::Data& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void put32(base::Data& out, uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Entropy-coded bits, most significant first, with the 0xFF byte stuffing JPEG asks for and
// one-bits padding the last byte.
class JpegBits {
public:
    explicit JpegBits(base::Data& out) : out_(out) {}
    void put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8)
                flush();
        }
    }
    void finish() {
        while (filled_ != 0)
            put(1, 1);
    }

private:
    void flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF)
            out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    base::Data& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

inline void segment(base::Data& out, uint8_t marker, const base::Data& body) {
    out.push_back(0xFF);
    out.push_back(marker);
    put16(out, static_cast<unsigned>(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

inline void pngChunk(base::Data& out, const char type[5], const base::Data& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    base::Data typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, base::crc32(typed));
}

}  // namespace bombdetail

// A grey progressive JPEG of width × height pixels, flat mid-grey: one DC scan, then `acScans`
// first scans of the AC coefficients, each a few bytes of end-of-band runs that still make the
// decoder visit every block of the picture once. Its size grows with the scans (8192 × 8192:
// about 80 bytes each), while without a bound its decoding time grows with scans × area.
inline base::Data progressiveScanBombJpeg(int width, int height, int acScans) {
    using namespace bombdetail;
    base::Data out = {0xFF, 0xD8};
    base::Data quantisation = {0x00};
    quantisation.insert(quantisation.end(), 64, 1);
    segment(out, 0xDB, quantisation);
    base::Data frame = {8};
    put16(frame, static_cast<unsigned>(height));
    put16(frame, static_cast<unsigned>(width));
    frame.insert(frame.end(), {1, 1, 0x11, 0});
    segment(out, 0xC2, frame);  // progressive, one component

    // DC: one code, "0", for a difference of nothing: one bit a block.
    base::Data dcTable = {0x00, 1};
    dcTable.insert(dcTable.end(), 15, 0);
    dcTable.push_back(0x00);
    segment(out, 0xC4, dcTable);
    segment(out, 0xDA, {1, 1, 0x00, 0, 0, 0x00});
    const int64_t blocks = int64_t{(width + 7) / 8} * ((height + 7) / 8);
    {
        JpegBits bits(out);
        for (int64_t i = 0; i < blocks; ++i)
            bits.put(0, 1);
        bits.finish();
    }

    // AC: the fifteen end-of-band run symbols (a run of 2^r to 2^(r+1) - 1 blocks); the longest
    // has the one-bit code, the others five bits. A scan over every block is a few dozen runs of
    // 27306 blocks, whose extra bits alternate so that no byte needs stuffing: about 80 bytes.
    base::Data acTable = {0x10, 1, 0, 0, 0, 14};
    acTable.insert(acTable.end(), 11, 0);
    acTable.push_back(0xE0);
    for (int r = 0; r < 14; ++r)
        acTable.push_back(static_cast<uint8_t>(r << 4));
    segment(out, 0xC4, acTable);
    auto putRun = [](JpegBits& bits, uint32_t run) {
        int r = 0;
        while ((run >> (r + 1)) != 0)
            ++r;
        if (r == 14)
            bits.put(0, 1);
        else
            bits.put(0x10 + static_cast<uint32_t>(r), 5);
        bits.put(run - (1u << r), r);
    };
    for (int scan = 0; scan < acScans; ++scan) {
        segment(out, 0xDA, {1, 1, 0x00, 1, 63, 0x00});
        JpegBits bits(out);
        for (int64_t left = blocks; left > 0;) {
            const uint32_t run = static_cast<uint32_t>(std::min<int64_t>(left, (1 << 14) + 0x2AAA));
            putRun(bits, run);
            left -= run;
        }
        bits.finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A one-bit grey PNG of width × height pixels, all black: deflate shrinks its rows to next to
// nothing, so a few kilobytes state tens of millions of pixels.
inline base::Data flatPng(int width, int height) {
    using namespace bombdetail;
    base::Data out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    base::Data header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {1, 0, 0, 0, 0});  // depth 1, grey, deflate, no filter, not interlaced
    pngChunk(out, "IHDR", header);
    const size_t row = 1 + (static_cast<size_t>(width) + 7) / 8;
    pngChunk(out, "IDAT", base::zlibCompress(base::Data(row * static_cast<size_t>(height), 0)));
    pngChunk(out, "IEND", {});
    return out;
}

// A GIF whose logical screen is width × height pixels and whose one frame is a single white
// pixel in its corner.
inline base::Data gifWithScreen(int width, int height) {
    base::Data out = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                           static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x80, 0, 0});
    out.insert(out.end(), {0xFF, 0xFF, 0xFF, 0, 0, 0});               // two colours
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});         // a 1 × 1 frame at 0, 0
    out.insert(out.end(), {0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});      // its pixel, the trailer
    return out;
}

}  // namespace test
