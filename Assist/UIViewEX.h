// View helpers: finding a view of a class below a view, a view rendered to an image, the
// navigation controller a view lives in, the height of the see-through bars over a screen, the
// colour that shows behind a view, and one-pixel separator lines.
//
// Contract: main thread (views are main-thread objects). A null view gives nullptr (or white
// for the background colour).
#pragma once

#include <memory>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class Image;
class NavigationController;
}  // namespace ui

namespace UIViewEX {

// The view itself when it is a T (or derives from it); else the first T found searching each
// subview in order, depth first; nullptr when none.
template <class T>
std::shared_ptr<T> descendantOrSelfWithClass(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(view)) return match;
    for (const std::shared_ptr<ui::View>& subview : view->subviews())
        if (auto match = descendantOrSelfWithClass<T>(subview)) return match;
    return nullptr;
}

// The view's layer rendered into an image of its frame size at scale 1: the whole image when
// `rect` is (0, 0, its size), else the part inside `rect` (pixels, top-left origin).
std::shared_ptr<ui::Image> captureImageInRect(const std::shared_ptr<ui::View>& view, const ui::Rect& rect);

// Going up from the superview, the navigation controller that is the next responder of the
// first view that has one; the view's own next responder is not looked at.
std::shared_ptr<ui::NavigationController> nearestNavController(const std::shared_ptr<ui::View>& view);

// The colour that shows behind the view: the background colours of the view and its
// superviews laid one over another from the front, until an opaque one or the top. Pattern
// colours count as none. White when no view has a colour; else the colours so far, opaque.
// The status bar's and the navigation bar's height when a screen with these extended edges is
// laid out under the see-through bar of `navigation` (its content then starts below them);
// 0 otherwise.
double topBarsInset(unsigned edgesForExtendedLayout, const std::shared_ptr<ui::NavigationController>& navigation);

ui::Color stackedBackgroundColor(const std::shared_ptr<ui::View>& view);

// Adds a plain view of the colour to `view` as a separator ending at `rect`'s y and returns it:
// on a retina screen (x, y − 0.5, rect width, 0.5); on other screens (x, y − 1, the screen's
// width, 1).
std::shared_ptr<ui::View> addOnePixelLine(const std::shared_ptr<ui::View>& view, const ui::Rect& rect,
                                          const ui::Color& color);
// 0.5 on a retina screen, else 1.
double getOnePixelLineHeight();

}  // namespace UIViewEX
