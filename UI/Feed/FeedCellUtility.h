// Picture helpers the feed table layout, the feed cells and the off-screen renders share: the
// square test, the shown size of a picture in a box, the centred square crop and the fade-in.
//
// Contract: stateless. The picture helpers run on any thread (the render queue calls them);
// addFadeAnimation on the main thread.
#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {
class Image;
class View;
}  // namespace ui

class FeedCellUtility final {
public:
    FeedCellUtility() = delete;

    // Square when the width and height differ (truncated to whole points) by less than 5
    // percent of the width; a zero width is never square.
    static bool isSquare(ui::Size size);
    // The picture at the box's width: (cw, cw·h/w), or the box itself when the picture has the
    // box's proportions (or there is no picture). The height is not held to the box's.
    static ui::Size calculateImageShowSize(const ui::Image* image, ui::Size constraint);
    // The centred square of side min(w, h) cut from the picture's pixels, as a new picture of
    // scale 1; nullptr for no picture.
    static std::shared_ptr<ui::Image> cropImage2Square(const std::shared_ptr<ui::Image>& image);
    // The picture drawn once at `size` points and the screen scale, for a view of that size
    // that fills itself with it, so each frame shows its pixels as they are instead of scaling
    // the whole picture again; the picture itself when it already has those pixels, or for no
    // picture or an empty size.
    static std::shared_ptr<ui::Image> imageForDisplay(const std::shared_ptr<ui::Image>& image, ui::Size size);
    // The next change of the view's content cross-fades in 0.3 seconds.
    static void addFadeAnimation(ui::View& view);
};
