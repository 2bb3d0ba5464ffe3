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

// The stored premultiplied word of a pixel (0xAARRGGBB); a failure and 0 when the image has
// no pixels there.
inline uint32_t word(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    const uint8_t* data = surface ? cairo_image_surface_get_data(surface) : nullptr;
    if (!data || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface)) {
        ADD_FAILURE() << "no stored pixel at " << x << "," << y;
        return 0;
    }
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

// The pixels of `image`, which must exist and be `width` × `height` pixels, into `out`. Wrap
// the call in ASSERT_NO_FATAL_FAILURE: a missing image or another size ends the test before
// any pixel is read.
inline void pixelsOf(const std::shared_ptr<ui::Image>& image, int width, int height, ui::Bitmap& out) {
    ASSERT_TRUE(image);
    out = image->bitmap();
    ASSERT_EQ(out.width, width);
    ASSERT_EQ(out.height, height);
    ASSERT_EQ(out.pixels.size(), static_cast<size_t>(width) * height * 4);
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

// A GIF89a of the given logical screen and global palette (a power of two of colours); a
// failure and no data when giflib cannot open an encoder or a frame lacks indices.
inline base::Data writeGif(int screenWidth, int screenHeight, const std::vector<GifColorType>& palette,
                           const std::vector<GifFrame>& frames) {
    for (const GifFrame& frame : frames) {
        if (frame.width <= 0 || frame.height <= 0 ||
            frame.indices.size() != static_cast<size_t>(frame.width) * frame.height) {
            ADD_FAILURE() << "a frame of " << frame.width << " x " << frame.height << " has "
                          << frame.indices.size() << " indices";
            return {};
        }
    }
    base::Data out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* file, const GifByteType* bytes, int length) {
        auto* target = static_cast<base::Data*>(file->UserData);
        target->insert(target->end(), bytes, bytes + length);
        return length;
    }, &error);
    if (!gif) {
        ADD_FAILURE() << "giflib could not open an encoder: error " << error;
        return {};
    }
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
