// Plain records of the messenger kit: the variants of a cached image and the measured layout
// of a message bubble.
#pragma once

#include <memory>

#include "base/Data.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class View;
}  // namespace ui

namespace messenger {

struct ImageCacheObject {
    ui::Size imageFitSize;
    std::shared_ptr<ui::Image> image;
    std::shared_ptr<ui::Image> grayImage;
    std::shared_ptr<ui::Image> showImage;
    base::Data imageData;
};

struct MessageCacheObject {
    ui::Size imageSize;
    ui::Size bubbleSize;
    std::shared_ptr<ui::View> contentView;
};

}  // namespace messenger
