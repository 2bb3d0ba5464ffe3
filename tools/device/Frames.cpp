#include "device/Frames.h"

#include <cstring>

#include <cairo.h>

#include "device/Screen.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace device {

FrameSource::FrameSource() = default;
FrameSource::~FrameSource() = default;

std::optional<base::Data> FrameSource::nextFrame() {
    const ui::Size size = ui::Window::screenBounds().size;
    const double scale = ui::Screen::mainScreen()->scale();
    if (!canvases_[0] || size.width != canvasWidth_ || size.height != canvasHeight_ || scale != canvasScale_) {
        for (auto& canvas : canvases_)
            canvas = ui::GraphicsContext::imageContext(size, ui::Opacity::Opaque, scale);
        canvasWidth_ = size.width;
        canvasHeight_ = size.height;
        canvasScale_ = scale;
        made_ = false;
    }
    if (!canvases_[0] || !canvases_[1])
        return std::nullopt;
    // The screen is drawn into the canvas that does not hold the last frame, and compared
    // with it; the canvas painted whole each time, the same screen gives the same bytes.
    ui::GraphicsContext& next = *canvases_[1 - shown_];
    drawScreen(next);
    cairo_surface_t* surface = cairo_get_target(next.cairo());
    cairo_surface_flush(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    if (made_) {
        const uint8_t* last = cairo_image_surface_get_data(cairo_get_target(canvases_[shown_]->cairo()));
        if (std::memcmp(last, pixels, static_cast<size_t>(stride) * height) == 0)
            return std::nullopt;
    }
    std::optional<base::Data> png = ui::encodeOpaqueARGB32AsPNG(pixels, width, height, stride);
    if (png) {
        shown_ = 1 - shown_;
        made_ = true;
    }
    return png;
}

}  // namespace device
