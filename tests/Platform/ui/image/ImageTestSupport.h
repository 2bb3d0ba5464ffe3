// Helpers of the image tests: pictures made from a pixel function, pixel reads, GIF writing
// through giflib's encoder, and golden PNG comparison.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cairo/cairo.h>  // the platform keeps cairo's include folder to itself
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "support/Golden.h"

#include "base/FileManager.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace imagetest {

using PixelFunction = std::function<ui::Rgba(int x, int y)>;

inline ui::Bitmap makeBitmap(int width, int height, const PixelFunction& pixel) {
    ui::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, pixel(x, y));
    return bitmap;
}

inline std::shared_ptr<ui::Image> makeImage(int width, int height, const PixelFunction& pixel, double scale = 1,
                                            ui::ImageOrientation orientation = ui::ImageOrientation::Up) {
    return ui::Image::withBitmap(makeBitmap(width, height, pixel), scale, orientation);
}

inline ui::Rgba opaque(int r, int g, int b) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

// The stored premultiplied word of a pixel (0xAARRGGBB).
inline uint32_t word(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    const uint8_t* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

inline std::vector<uint32_t> words(const ui::Image& image) {
    std::vector<uint32_t> all;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            all.push_back(word(image, x, y));
    return all;
}

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    std::vector<uint8_t> indices;  // width * height colour indices, rows top to bottom
};

// A GIF89a of the given logical screen and global palette (a power of two of colours).
inline base::Data writeGif(int screenWidth, int screenHeight, const std::vector<GifColorType>& palette,
                           const std::vector<GifFrame>& frames) {
    base::Data out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* file, const GifByteType* bytes, int length) {
        auto* target = static_cast<base::Data*>(file->UserData);
        target->insert(target->end(), bytes, bytes + length);
        return length;
    }, &error);
    EXPECT_TRUE(gif);
    EGifSetGifVersion(gif, true);
    ColorMapObject* colours = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    EXPECT_EQ(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, colours), GIF_OK);
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, frame.transparentIndex};
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), GIF_OK);
        EXPECT_EQ(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                   nullptr), GIF_OK);
        // The encoder writes lines in the order given: interlaced frames go pass by pass.
        std::vector<int> order;
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (frame.interlaced ? 4 : 1); ++pass)
            for (int y = frame.interlaced ? start[pass] : 0; y < frame.height; y += frame.interlaced ? step[pass] : 1)
                order.push_back(y);
        for (int y : order) {
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            EXPECT_EQ(EGifPutLine(gif, line.data(), frame.width), GIF_OK);
        }
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(colours);
    return out;
}

inline void expectMatchesGolden(const ui::Image& image, const std::string& name, int tolerance = 2) {
    test::expectMatchesGolden(image, __FILE__, name, tolerance);
}

}  // namespace imagetest
