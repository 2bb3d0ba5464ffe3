// The screen as the device page shows it: PNG frames of the whole screen, made only when its
// pixels changed since the last frame.
//
// Contract: main thread (it composes the windows).
#pragma once

#include <optional>

#include "base/Data.h"
#include "ui/ImageCodec.h"

namespace device {

class FrameSource final {
public:
    // The screen as PNG when its pixels differ from the last frame this source made (the
    // first call always makes one); nullopt when nothing changed or it cannot be drawn.
    std::optional<base::Data> nextFrame();

private:
    ui::Bitmap last_;
};

}  // namespace device
