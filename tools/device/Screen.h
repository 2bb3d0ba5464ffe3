// The virtual phone's screen as a person sees it: every visible window composited, and the
// views whose text can be read on it.
//
// Contract: main thread. Screen coordinates are points from the top left of the screen
// (ui::Window::screenBounds()); windows are composited lowest level first.
// "Visible" means: partly inside the screen and inside every ancestor that clips, neither the
// view nor an ancestor hidden or fully transparent, in a visible window, and not covered: a
// touch at the middle of the part of the view shown would reach the view or one of its
// subviews, or a view that draws nothing there (a clear button laid over a row to take its
// taps hides none of the row's texts).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
class Image;
class View;
}  // namespace ui

namespace device {

// The whole screen at `scale` pixels per point (0: the screen's own scale): the windows with
// the status bar between those below its level and the others, and the keyboard over them
// while it is shown.
std::shared_ptr<ui::Image> captureScreen(double scale = 0);
// The same screen drawn into `context`, which covers the screen (its size in points, at the
// context's own scale), over whatever it held.
void drawScreen(ui::GraphicsContext& context);

// The text dump of every visible window, lowest first, each under a line naming its level.
std::string screenDump();

// The view's frame in screen coordinates.
ui::Rect frameOnScreen(const ui::View& view);
// The part of the view's frame a shopper can see: on the screen and inside every ancestor
// that clips its subviews (a row scrolled under a bar is cut off by its list).
ui::Rect shownFrameOnScreen(const ui::View& view);
// Whether the view is visible on screen as above.
bool isVisibleOnScreen(const ui::View& view);

// Visible views whose text (a label's text, a button's title, a field's text) equals `text`,
// topmost window first, then in tree order.
std::vector<std::shared_ptr<ui::View>> visibleViewsWithText(const std::string& text);
// Which of `texts` some visible view shows, in one look over the screen.
std::set<std::string> visibleTextsAmong(const std::set<std::string>& texts);
// The first visible view whose accessibility identifier is `identifier`.
std::shared_ptr<ui::View> visibleViewWithAccessibilityIdentifier(const std::string& identifier);

}  // namespace device
