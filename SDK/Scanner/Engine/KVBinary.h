// Local-threshold binarisation of gray images: one byte per pixel in, one byte per pixel out
// (1 = dark, 0 = light). Two methods: the block method (8 by 8 blocks, contrast test on each
// block, a 3 by 3 block neighbourhood threshold) and the window method (a pixel is dark when it
// lies more than 3 levels below the mean of a power-of-two window around it).
//
// Contract: not thread-safe; one caller at a time per object. The caller owns the gray input and
// the output, both width × height bytes, rows packed.
#pragma once

#include <cstdint>
#include <vector>

namespace barcode {

class KVBinary {
public:
    KVBinary(int width, int height);

    // Block method over the whole image with the caller's contrast threshold and an integer
    // neighbourhood average. Does not clear `out` first: border blocks are left as they were.
    void GetBinary_Local8(const uint8_t* gray, uint8_t* out, int varianceThreshold);
    // Window method over the whole image.
    void GetBinary_Localz(const uint8_t* gray, uint8_t* out);

    // The working steps behind GetBinary_Local8.
    void GetBinary(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, uint8_t* out,
                   int varianceThreshold);
    static void calsum(const uint8_t* gray, int width, int height, float* sums, float* squareSums);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    int blocksAcross_;
    int blocksDown_;
    std::vector<uint8_t> flags_;
    std::vector<uint8_t> means_;
    std::vector<float> sums_;
    std::vector<float> squareSums_;
};

// The shared arithmetic of both binarisers (KVBinary and the QR reader's own copy).
// Block method; `floatAverage` picks the floating-point neighbourhood average; `clearOut` clears
// the whole output first.
void binariseBlocks(const uint8_t* gray, int width, int height, uint8_t* flags, uint8_t* means, float* sums,
                    float* squareSums, uint8_t* out, int varianceThreshold, bool floatAverage, bool clearOut);
// Window method; the window's side is a power of two about an eighth of the image's, or
// 2^`windowLog` pixels when `windowLog` is given (above 0).
void binariseWindow(const uint8_t* gray, int width, int height, uint8_t* out, int windowLog = 0);

}  // namespace barcode
