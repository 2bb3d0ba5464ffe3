#include "device/Frames.h"

#include "device/Screen.h"
#include "ui/Image.h"

namespace device {

std::optional<base::Data> FrameSource::nextFrame() {
    auto screen = captureScreen();
    if (!screen)
        return std::nullopt;
    ui::Bitmap pixels = screen->bitmap();
    if (pixels.empty())
        return std::nullopt;
    if (pixels.width == last_.width && pixels.height == last_.height && pixels.pixels == last_.pixels)
        return std::nullopt;
    std::optional<base::Data> png = ui::encodePNG(pixels);
    if (png)
        last_ = std::move(pixels);
    return png;
}

}  // namespace device
