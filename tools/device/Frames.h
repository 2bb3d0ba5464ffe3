// The screen as the device page shows it: PNG frames of the whole screen, made only when its
// pixels changed since the last frame.
//
// The screen is drawn each time into one canvas the source keeps, compared with the last
// frame's pixels as cairo keeps them, and only a changed screen is encoded (an RGB PNG made
// for speed: see ui::encodeOpaqueARGB32AsPNG).
//
// Contract: main thread (it composes the windows).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
    std::unique_ptr<ui::GraphicsContext> canvas_;
    double canvasWidth_ = 0, canvasHeight_ = 0, canvasScale_ = 0;  // points, pixels per point
    std::vector<uint8_t> last_;  // the last frame's rows, as the canvas holds them
    bool made_ = false;
};

}  // namespace device
