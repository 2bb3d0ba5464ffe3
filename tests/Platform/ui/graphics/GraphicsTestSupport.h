// Helpers of the drawing tests: reading a context's pixels and comparing with golden PNGs.
#pragma once

#include <cairo/cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/Golden.h"

#include "base/FileManager.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"

namespace graphicstest {

// The target's pixels, rows top to bottom as stored, straight alpha.
inline ui::Bitmap pixels(const ui::GraphicsContext& context) {
    cairo_surface_t* target = cairo_get_target(context.cairo());
    cairo_surface_flush(target);
    return ui::bitmapFromPremultipliedARGB32(cairo_image_surface_get_data(target),
                                             cairo_image_surface_get_width(target),
                                             cairo_image_surface_get_height(target),
                                             cairo_image_surface_get_stride(target));
}

inline ui::Rgba pixelAt(const ui::GraphicsContext& context, int x, int y) { return pixels(context).pixel(x, y); }

// The stored premultiplied word of a pixel.
inline uint32_t rawPixelAt(const ui::GraphicsContext& context, int x, int y) {
    cairo_surface_t* target = cairo_get_target(context.cairo());
    cairo_surface_flush(target);
    const uint8_t* row = cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

inline bool near(ui::Rgba a, ui::Rgba b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string show(ui::Rgba c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

inline testing::AssertionResult pixelMatches(const ui::GraphicsContext& context, int x, int y, ui::Rgba expected) {
    ui::Rgba actual = pixelAt(context, x, y);
    if (near(actual, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << show(actual) << ", expected "
                                       << show(expected);
}

// Within 2 per channel (straight alpha).
#define EXPECT_PIXEL(context, x, y, expected) EXPECT_TRUE(graphicstest::pixelMatches(context, x, y, expected))

// An image from straight-alpha pixels given row by row.
inline std::shared_ptr<ui::Image> imageOf(int width, int height, std::initializer_list<ui::Rgba> rows,
                                          double scale = 1,
                                          ui::ImageOrientation orientation = ui::ImageOrientation::Up) {
    ui::Bitmap bitmap(width, height);
    int i = 0;
    for (ui::Rgba c : rows) {
        bitmap.setPixel(i % width, i / width, c);
        ++i;
    }
    return ui::Image::withBitmap(bitmap, scale, orientation);
}

inline void expectMatchesGolden(const ui::Bitmap& bitmap, const std::string& name, int tolerance = 3) {
    test::expectMatchesGolden(bitmap, __FILE__, name, tolerance);
}

}  // namespace graphicstest
