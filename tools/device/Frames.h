// The screen as the device page shows it: PNG frames of the whole screen, made only when its
// pixels changed since the last frame.
//
// The source keeps two canvases: the screen is drawn into the one that does not hold the last
// frame, compared with the other as cairo keeps their pixels, and only a changed screen is
// encoded (an RGB PNG made for speed: see ui::encodeOpaqueARGB32AsPNG); the canvases then
// swap, so no pixels are copied.
//
// Contract: main thread (it composes the windows).
#pragma once

#include <memory>
#include <optional>

#include "base/Data.h"

namespace ui {
class GraphicsContext;
}

namespace device {

class FrameSource final {
public:
    FrameSource();
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // The screen as PNG when its pixels differ from the last frame this source made (the
    // first call always makes one); nullopt when nothing changed or it cannot be drawn.
    std::optional<base::Data> nextFrame();

private:
    std::unique_ptr<ui::GraphicsContext> canvases_[2];
    double canvasWidth_ = 0, canvasHeight_ = 0, canvasScale_ = 0;  // points, pixels per point
    int shown_ = 0;      // the canvas holding the last frame
    bool made_ = false;  // whether it holds one
};

}  // namespace device
