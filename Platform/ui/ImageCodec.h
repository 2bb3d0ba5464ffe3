// Bitmaps and the image file codecs: JPEG (libjpeg-turbo), PNG (libpng), WebP (libwebp).
//
// A Bitmap holds 8-bit RGBA pixels with STRAIGHT (not premultiplied) alpha, rows packed top
// to bottom with no padding (4 * width bytes a row), which is what the three file formats
// carry. Cairo draws into premultiplied ARGB32 words in native byte order; the two
// conversions below move pixels between the two layouts.
//
// Contract: pure functions on values, callable from any thread. Decoding never throws and
// never crashes on bad input: damaged, truncated or unknown data gives nullopt, as does an
// image larger than kMaxImagePixels or than its bytes pay for, and a JPEG whose scans go past
// their bounds (see below), so that a decode's time and memory stay in proportion to its
// file. Encoding gives nullopt only for an empty bitmap or a failure of the library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/Data.h"

namespace ui {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, straight alpha, 4 * width * height bytes

    Bitmap() = default;
    // A bitmap of that size filled with `fill`; empty when either side is not positive.
    Bitmap(int width, int height, Rgba fill = {});

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba value);
};

// Decoders refuse images of more pixels than this (a guard against absurd headers).
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
// A file's pixels must be paid for in its bytes: pictures up to kFreeImagePixels (a 2048 ×
// 2048 square, 16 MB decoded) decode whatever their length, larger ones only with a byte of
// file for every kImagePixelsPerByte pixels. Photographs take a byte for 2 to 16 pixels and
// flat drawings rarely grow past the free area, while a file of a few hundred kilobytes that
// states 8192 × 8192 pixels would otherwise cost a quarter of a gigabyte and seconds to decode.
inline constexpr int64_t kFreeImagePixels = int64_t{1} << 22;
inline constexpr int64_t kImagePixelsPerByte = 32;
// A progressive JPEG may hold at most this many scans, and its scans together may go over the
// picture's blocks at most kMaxJpegScanPasses times (an encoder's scripts take 5 to 8 passes):
// repeating small scans otherwise multiplies the work of one file without bound.
inline constexpr int kMaxJpegScans = 100;
inline constexpr int kMaxJpegScanPasses = 16;
// What libjpeg may hold while decoding a JPEG (a progressive one keeps every coefficient).
inline constexpr int64_t kMaxJpegWorkingBytes = int64_t{192} << 20;

// Whether a picture of that size may be decoded from a file of `bytes` bytes (the bounds above).
bool acceptableImageSize(int64_t width, int64_t height, size_t bytes);

enum class ImageFormat { Unknown, JPEG, PNG, WebP };

// The format named by the data's leading signature bytes.
ImageFormat sniffImageFormat(std::span<const uint8_t> data);

// Decodes whatever format the data is in.
std::optional<Bitmap> decodeImage(std::span<const uint8_t> data);
// A JPEG with data missing (truncated, or a segment cut short) counts as damaged.
std::optional<Bitmap> decodeJPEG(std::span<const uint8_t> data);
// Decodes a JPEG straight into cairo's ARGB32 layout (see below; a JPEG is opaque, so the
// pixels need no premultiplying): `target` is asked once, with the picture's size, for
// memory of `height` rows of the `stride` bytes it sets (at least 4 * width), and may answer
// null to refuse. False for damaged data (as decodeJPEG), a refusal, or a picture past the
// bounds above; the memory may then hold part of the picture.
using ARGB32Target = std::function<uint8_t*(int width, int height, int& stride)>;
bool decodeJPEGIntoARGB32(std::span<const uint8_t> data, const ARGB32Target& target);
std::optional<Bitmap> decodePNG(std::span<const uint8_t> data);
std::optional<Bitmap> decodeWebP(std::span<const uint8_t> data);

// Quality runs from 0.0 (smallest file) to 1.0 (best), as the phone platform's encoders take
// it; values outside are clamped and NaN counts as 1.0. JPEG has no alpha: the colour
// channels are written as they are.
std::optional<base::Data> encodeJPEG(const Bitmap& bitmap, double quality);
// Lossless, with alpha.
std::optional<base::Data> encodePNG(const Bitmap& bitmap);
// Opaque pixels in cairo's 32-bit layout (native-endian words 0xXXRRGGBB, as CAIRO_FORMAT_RGB24
// keeps them; the top byte is not read) as a lossless RGB PNG, compressed for speed over size:
// for a picture that a reader nearby takes at once, such as a frame of a screen. nullopt for
// a size that is not positive, a stride shorter than a row or a failure of the library.
std::optional<base::Data> encodeOpaqueARGB32AsPNG(const uint8_t* data, int width, int height, int stride);
// Lossy, with alpha when the bitmap has any transparency.
std::optional<base::Data> encodeWebP(const Bitmap& bitmap, double quality);

// Cairo's CAIRO_FORMAT_ARGB32 layout: one native-endian 32-bit word a pixel, premultiplied.
// `stride` is the byte length of a row (cairo_image_surface_get_stride).
Bitmap bitmapFromPremultipliedARGB32(const uint8_t* data, int width, int height, int stride);
// Writes the bitmap into such a buffer of bitmap.height rows of `stride` bytes.
void bitmapToPremultipliedARGB32(const Bitmap& bitmap, uint8_t* data, int stride);

}  // namespace ui
