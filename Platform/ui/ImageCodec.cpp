#include "ui/ImageCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // jpeglib.h wants FILE declared first
#include <cstdlib>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

namespace ui {

Bitmap::Bitmap(int w, int h, Rgba fill) {
    if (w <= 0 || h <= 0)
        return;
    width = w;
    height = h;
    pixels.resize(static_cast<size_t>(w) * h * 4);  // zeroed: transparent black
    if (fill == Rgba{})
        return;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Rgba Bitmap::pixel(int x, int y) const {
    const uint8_t* p = row(y) + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, Rgba value) {
    uint8_t* p = row(y) + static_cast<size_t>(x) * 4;
    p[0] = value.r;
    p[1] = value.g;
    p[2] = value.b;
    p[3] = value.a;
}

bool acceptableImageSize(int64_t width, int64_t height, size_t bytes) {
    if (width <= 0 || height <= 0 || width > kMaxImagePixels || height > kMaxImagePixels)
        return false;
    const int64_t area = width * height;
    if (area > kMaxImagePixels)
        return false;
    if (area <= kFreeImagePixels)
        return true;
    // Compared as a quotient: bytes * kImagePixelsPerByte could overflow.
    return static_cast<uint64_t>(area - 1) / kImagePixelsPerByte < bytes;
}

namespace {

bool wellFormed(const Bitmap& bitmap) {
    return !bitmap.empty() &&
           bitmap.pixels.size() == static_cast<size_t>(bitmap.width) * bitmap.height * 4;
}

// 0..1 to 0..100; NaN counts as the best quality.
int percent(double quality) {
    double clamped = std::isnan(quality) ? 1 : std::clamp(quality, 0.0, 1.0);
    return static_cast<int>(clamped * 100 + 0.5);
}

// ---- JPEG ----
// libjpeg reports fatal errors through error_exit, which must not return: ours jumps back to
// the setjmp in the job's run function. Every piece of state the job touches lives in the
// job object (memory reached through a reference), so nothing is lost across the jump.

struct JpegErrors {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Trace messages and harmless warnings are dropped (libjpeg would print them). A warning that
// data is missing means the picture would be filled with grey: treat it as damaged.
void jpegMessage(j_common_ptr info, int level) {
    int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        jpegFail(info);
}

void installErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
}

// Counts a decode's scans and the blocks they cover as libjpeg reads them (it calls the
// monitor at least once a row of blocks, and once a scan), and stops the decode past the
// bounds: a file of many small scans otherwise costs a pass over the picture for each.
struct JpegScanBudget {
    jpeg_progress_mgr manager;  // first member: libjpeg hands back a pointer to it
    int lastScan = 0;
    int64_t pictureBlocks = 0;  // one pass over every component
    int64_t scannedBlocks = 0;

    static void monitor(j_common_ptr common) {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        auto* budget = reinterpret_cast<JpegScanBudget*>(info->progress);
        if (info->input_scan_number == budget->lastScan || info->comps_in_scan <= 0)
            return;
        budget->lastScan = info->input_scan_number;
        if (info->input_scan_number > kMaxJpegScans)
            jpegFail(common);
        if (budget->pictureBlocks == 0)
            for (int i = 0; i < info->num_components; ++i)
                budget->pictureBlocks += int64_t{info->comp_info[i].width_in_blocks} * info->comp_info[i].height_in_blocks;
        for (int i = 0; i < info->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
            if (const jpeg_component_info* component = info->cur_comp_info[i])
                budget->scannedBlocks += int64_t{component->width_in_blocks} * component->height_in_blocks;
        if (budget->scannedBlocks > budget->pictureBlocks * kMaxJpegScanPasses)
            jpegFail(common);
    }
};

// Decodes into memory the caller gives once the size is known: 4 bytes a pixel in the
// colour space asked (an extended RGB space with an opaque alpha or filler byte), rows of
// `stride` bytes, several rows a call.
struct JpegDecodeJob {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    JpegScanBudget budget{};
    bool created = false;

    bool run(std::span<const uint8_t> data, J_COLOR_SPACE space, const ARGB32Target& target) {
        installErrors(errors);
        info.err = &errors.manager;
        if (setjmp(errors.jump))
            return false;
        jpeg_create_decompress(&info);
        created = true;
        // Past this, libjpeg would want a backing store it does not have, and fails.
        info.mem->max_memory_to_use = static_cast<long>(kMaxJpegWorkingBytes);
        budget.manager.progress_monitor = JpegScanBudget::monitor;
        info.progress = &budget.manager;
        jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&info, TRUE);
        if (!acceptableImageSize(info.image_width, info.image_height, data.size()))
            return false;
        info.out_color_space = space;  // grey and YCbCr alike; CMYK is refused
        jpeg_start_decompress(&info);
        int stride = 0;
        uint8_t* pixels = target(static_cast<int>(info.output_width), static_cast<int>(info.output_height), stride);
        if (!pixels || stride < static_cast<int64_t>(info.output_width) * 4)
            return false;
        constexpr JDIMENSION kBatch = 16;
        JSAMPROW rows[kBatch];
        while (info.output_scanline < info.output_height) {
            JDIMENSION count = std::min(kBatch, info.output_height - info.output_scanline);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = pixels + static_cast<size_t>(info.output_scanline + i) * static_cast<size_t>(stride);
            jpeg_read_scanlines(&info, rows, count);
        }
        jpeg_finish_decompress(&info);
        return true;
    }
    ~JpegDecodeJob() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

struct JpegEncodeJob {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;  // malloc'ed by libjpeg's memory destination
    unsigned long size = 0;
    bool created = false;

    bool run(const Bitmap& bitmap, int quality) {
        installErrors(errors);
        info.err = &errors.manager;
        if (setjmp(errors.jump))
            return false;
        jpeg_create_compress(&info);
        created = true;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(bitmap.width);
        info.image_height = static_cast<JDIMENSION>(bitmap.height);
        info.input_components = 4;
        info.in_color_space = JCS_EXT_RGBA;  // the alpha byte is skipped
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality < 1 ? 1 : quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<uint8_t*>(bitmap.row(static_cast<int>(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        return true;
    }
    ~JpegEncodeJob() {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

}  // namespace

ImageFormat sniffImageFormat(std::span<const uint8_t> data) {
    auto startsWith = [&](size_t offset, std::string_view bytes) {
        return data.size() >= offset + bytes.size() &&
               std::memcmp(data.data() + offset, bytes.data(), bytes.size()) == 0;
    };
    if (startsWith(0, "\xFF\xD8\xFF"))
        return ImageFormat::JPEG;
    if (startsWith(0, "\x89PNG\r\n\x1A\n"))
        return ImageFormat::PNG;
    if (startsWith(0, "RIFF") && startsWith(8, "WEBP"))
        return ImageFormat::WebP;
    return ImageFormat::Unknown;
}

std::optional<Bitmap> decodeImage(std::span<const uint8_t> data) {
    switch (sniffImageFormat(data)) {
    case ImageFormat::JPEG: return decodeJPEG(data);
    case ImageFormat::PNG: return decodePNG(data);
    case ImageFormat::WebP: return decodeWebP(data);
    case ImageFormat::Unknown: break;
    }
    return std::nullopt;
}

std::optional<Bitmap> decodeJPEG(std::span<const uint8_t> data) {
    if (data.empty())
        return std::nullopt;
    Bitmap bitmap;
    JpegDecodeJob job;
    bool ok = job.run(data, JCS_EXT_RGBA, [&](int width, int height, int& stride) {
        bitmap = Bitmap(width, height);
        stride = width * 4;
        return bitmap.pixels.data();
    });
    if (!ok)
        return std::nullopt;
    return bitmap;
}

bool decodeJPEGIntoARGB32(std::span<const uint8_t> data, const ARGB32Target& target) {
    if (data.empty())
        return false;
    // The ARGB32 word in memory order: B, G, R, A on little-endian machines.
    constexpr J_COLOR_SPACE space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    JpegDecodeJob job;
    return job.run(data, space, target);
}

std::optional<base::Data> encodeJPEG(const Bitmap& bitmap, double quality) {
    if (!wellFormed(bitmap))
        return std::nullopt;
    JpegEncodeJob job;
    if (!job.run(bitmap, percent(quality)) || !job.buffer)
        return std::nullopt;
    return base::Data(job.buffer, job.buffer + job.size);
}

// ---- PNG: libpng's simplified API, which contains its own error handling ----

std::optional<Bitmap> decodePNG(std::span<const uint8_t> data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return std::nullopt;
    if (!acceptableImageSize(image.width, image.height, data.size())) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;  // 8-bit sRGB, straight alpha
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    bool ok = png_image_finish_read(&image, nullptr, bitmap.pixels.data(), bitmap.width * 4, nullptr);
    png_image_free(&image);
    if (!ok)
        return std::nullopt;
    return bitmap;
}

std::optional<base::Data> encodePNG(const Bitmap& bitmap) {
    if (!wellFormed(bitmap))
        return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    // Written once into a buffer of the largest size the picture can take, then trimmed
    // (measuring first would compress the picture twice).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    base::Data out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels.data(), bitmap.width * 4, nullptr))
        return std::nullopt;
    out.resize(size);
    return out;
}

namespace {

// libpng's full writing API, for the compression settings the simplified one does not offer.
// Its errors jump back to run(), which then answers false.
struct PngFastEncodeJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    base::Data out;
    std::vector<uint8_t> row;

    static void write(png_structp png, png_bytep bytes, png_size_t length) {
        auto* job = static_cast<PngFastEncodeJob*>(png_get_io_ptr(png));
        try {
            job->out.insert(job->out.end(), bytes, bytes + length);
        } catch (const std::bad_alloc&) {
            png_error(png, "out of memory");  // no exception crosses libpng's C frames
        }
    }
    static void flush(png_structp) {}
    static void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void warn(png_structp, png_const_charp) {}

    bool run(const uint8_t* data, int width, int height, int stride) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, warn);
        if (!png)
            return false;
        info = png_create_info_struct(png);
        if (!info)
            return false;
        row.resize(static_cast<size_t>(width) * 3);
        // Room for a byte a pixel, more than a screen of flat colour and text takes: the
        // output grows without being copied.
        out.reserve(static_cast<size_t>(width) * height);
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, this, write, flush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Screens are mostly flat colour and repeated rows: one filter that needs no choosing
        // and zlib's fastest level keep the encoding a few milliseconds, at a file a little
        // larger than the default settings make.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = data + static_cast<size_t>(y) * stride;
            uint8_t* target = row.data();
            for (int x = 0; x < width; ++x, source += 4, target += 3) {
                uint32_t word;
                std::memcpy(&word, source, 4);
                target[0] = static_cast<uint8_t>(word >> 16);
                target[1] = static_cast<uint8_t>(word >> 8);
                target[2] = static_cast<uint8_t>(word);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        return true;
    }
    ~PngFastEncodeJob() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

}  // namespace

std::optional<base::Data> encodeOpaqueARGB32AsPNG(const uint8_t* data, int width, int height, int stride) {
    if (!data || width <= 0 || height <= 0 || static_cast<int64_t>(stride) < int64_t{4} * width ||
        static_cast<int64_t>(width) * height > kMaxImagePixels)
        return std::nullopt;
    PngFastEncodeJob job;
    if (!job.run(data, width, height, stride))
        return std::nullopt;
    return std::move(job.out);
}

// ---- WebP ----

std::optional<Bitmap> decodeWebP(std::span<const uint8_t> data) {
    int width = 0, height = 0;
    if (!WebPGetInfo(data.data(), data.size(), &width, &height) || !acceptableImageSize(width, height, data.size()))
        return std::nullopt;
    Bitmap bitmap(width, height);
    if (!WebPDecodeRGBAInto(data.data(), data.size(), bitmap.pixels.data(), bitmap.pixels.size(), width * 4))
        return std::nullopt;
    return bitmap;
}

std::optional<base::Data> encodeWebP(const Bitmap& bitmap, double quality) {
    if (!wellFormed(bitmap))
        return std::nullopt;
    uint8_t* output = nullptr;
    size_t size = WebPEncodeRGBA(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width * 4,
                                 static_cast<float>(percent(quality)), &output);
    if (size == 0) {
        WebPFree(output);
        return std::nullopt;
    }
    base::Data out(output, output + size);
    WebPFree(output);
    return out;
}

// ---- Cairo's premultiplied ARGB32 ----

Bitmap bitmapFromPremultipliedARGB32(const uint8_t* data, int width, int height, int stride) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* source = data + static_cast<size_t>(y) * stride;
        uint8_t* target = bitmap.row(y);
        for (int x = 0; x < bitmap.width; ++x, source += 4, target += 4) {
            uint32_t word;
            std::memcpy(&word, source, 4);
            unsigned a = word >> 24;
            if (a == 255) {  // opaque, as most pixels are: nothing to divide
                target[0] = static_cast<uint8_t>(word >> 16);
                target[1] = static_cast<uint8_t>(word >> 8);
                target[2] = static_cast<uint8_t>(word);
                target[3] = 255;
                continue;
            }
            auto unpremultiply = [a](unsigned c) -> uint8_t {
                if (a == 0)
                    return 0;
                unsigned value = (c * 255 + a / 2) / a;
                return static_cast<uint8_t>(value > 255 ? 255 : value);
            };
            target[0] = unpremultiply((word >> 16) & 0xFF);
            target[1] = unpremultiply((word >> 8) & 0xFF);
            target[2] = unpremultiply(word & 0xFF);
            target[3] = static_cast<uint8_t>(a);
        }
    }
    return bitmap;
}

void bitmapToPremultipliedARGB32(const Bitmap& bitmap, uint8_t* data, int stride) {
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* source = bitmap.row(y);
        uint8_t* target = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bitmap.width; ++x, source += 4, target += 4) {
            unsigned a = source[3];
            uint32_t word;
            if (a == 255) {  // opaque (most pixels): premultiplying changes nothing
                word = 0xFF000000u | (uint32_t{source[0]} << 16) | (uint32_t{source[1]} << 8) | source[2];
            } else {
                auto premultiply = [a](unsigned c) -> uint32_t { return (c * a + 127) / 255; };
                word = (uint32_t{a} << 24) | (premultiply(source[0]) << 16) | (premultiply(source[1]) << 8) |
                       premultiply(source[2]);
            }
            std::memcpy(target, &word, 4);
        }
    }
}

}  // namespace ui
