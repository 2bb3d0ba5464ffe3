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
    if (!canvas_ || size.width != canvasWidth_ || size.height != canvasHeight_ || scale != canvasScale_) {
        canvas_ = ui::GraphicsContext::imageContext(size, ui::Opacity::Opaque, scale);
        canvasWidth_ = size.width;
        canvasHeight_ = size.height;
        canvasScale_ = scale;
        made_ = false;
        last_.clear();
    }
    if (!canvas_)
        return std::nullopt;
    drawScreen(*canvas_);
    cairo_surface_t* surface = cairo_get_target(canvas_->cairo());
    cairo_surface_flush(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // The whole canvas is painted each time, so the same screen gives the same bytes.
    const size_t bytes = static_cast<size_t>(stride) * height;
    if (made_ && last_.size() == bytes && std::memcmp(last_.data(), pixels, bytes) == 0)
        return std::nullopt;
    std::optional<base::Data> png = ui::encodeOpaqueARGB32AsPNG(pixels, width, height, stride);
    if (png) {
        last_.assign(pixels, pixels + bytes);
        made_ = true;
    }
    return png;
}

}  // namespace device
