// Pictures of the app package named as the guide's screens name them: with or without their
// ".png" / ".jpg" extension.
//
// Contract: main thread only, as ZDImage.
#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
}

// The shared image of the name: the name without its extension through ZDImage (PNG, the
// double-scale PNG, then JPEG); null when nothing loads.
std::shared_ptr<ui::Image> guideImageNamed(const std::string& name);
