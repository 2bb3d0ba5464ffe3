#include "device/Screen.h"
#include "device/KeyboardPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include <cairo.h>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/StatusBar.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace device {

namespace {

std::vector<std::shared_ptr<ui::Window>> visibleWindows() {
    std::vector<std::shared_ptr<ui::Window>> shown;
    for (auto& window : ui::Window::windows())
        if (!window->isHidden() && window->alpha() >= 0.01)
            shown.push_back(window);
    return shown;
}

bool isDescendantOrSelf(const ui::View* view, const ui::View* ancestor) {
    for (const ui::View* at = view; at; at = at->superview().get())
        if (at == ancestor)
            return true;
    return false;
}

// Whether `view` and its subviews leave the pixel at `point` (in the view's coordinates)
// untouched.
bool drawsNothingAt(ui::View& view, ui::Point point) {
    auto picture = ui::snapshotView(view, 1);
    if (!picture)
        return true;
    const int x = static_cast<int>(std::floor(point.x - view.bounds().origin.x));
    const int y = static_cast<int>(std::floor(point.y - view.bounds().origin.y));
    if (x < 0 || y < 0 || x >= picture->pixelWidth() || y >= picture->pixelHeight())
        return false;
    // The one pixel's alpha, read from the picture's premultiplied words (alpha in the top
    // byte) rather than converting the whole picture.
    cairo_surface_t* surface = picture->surface();
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) +
                         static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    uint32_t word;
    std::memcpy(&word, row + 4 * static_cast<size_t>(x), sizeof word);
    return (word >> 24) == 0;
}

void collect(const std::shared_ptr<ui::View>& view,
             const std::function<bool(const ui::View&)>& matches,
             std::vector<std::shared_ptr<ui::View>>& found) {
    if (view->isHidden() || view->alpha() < 0.01)
        return;
    if (matches(*view) && isVisibleOnScreen(*view))
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collect(sub, matches, found);
}

std::vector<std::shared_ptr<ui::View>> visibleViews(const std::function<bool(const ui::View&)>& matches) {
    std::vector<std::shared_ptr<ui::View>> found;
    auto windows = visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        collect(*it, matches, found);
    return found;
}

// A window drawn straight into the screen's context at its frame, with its opacity (the
// opacity of its layer) applied once: no picture of the window is made on the way.
void drawWindow(ui::GraphicsContext& context, ui::Window& window) {
    window.layoutIfNeeded();
    const ui::Rect frame = window.frame();
    const ui::Rect bounds = window.bounds();
    context.save();
    context.translate(frame.origin.x, frame.origin.y);
    context.clipToRect(ui::Rect({0, 0}, frame.size));
    if (bounds.size.width > 0 && bounds.size.height > 0 && bounds.size != frame.size)
        context.scaleBy(frame.size.width / bounds.size.width, frame.size.height / bounds.size.height);
    context.translate(-bounds.origin.x, -bounds.origin.y);
    window.layer()->renderInContext(context);
    context.restore();
}

}  // namespace

std::shared_ptr<ui::Image> captureScreen(double scale) {
    if (scale <= 0)
        scale = ui::Screen::mainScreen()->scale();
    auto context = ui::GraphicsContext::imageContext(ui::Window::screenBounds().size, ui::Opacity::Opaque, scale);
    if (!context)
        return nullptr;
    drawScreen(*context);
    return context->makeImage();
}

void drawScreen(ui::GraphicsContext& context) {
    const ui::Rect screen = ui::Window::screenBounds();
    // A context kept from frame to frame gets back the state it came with.
    context.save();
    context.setFillColor(ui::Color::rgba(0, 0, 0));
    context.fillRect(ui::Rect({0, 0}, screen.size));
    // The status bar lies over the app's windows and under those at its level or above.
    bool barDrawn = false;
    for (const auto& window : visibleWindows()) {
        if (!barDrawn && window->windowLevel() >= ui::Window::LevelStatusBar) {
            ui::StatusBar::draw(context);
            barDrawn = true;
        }
        drawWindow(context, *window);
    }
    if (!barDrawn)
        ui::StatusBar::draw(context);
    // The keyboard lies over every window, where the app is told it stands.
    KeyboardPanel::draw(context);
    context.restore();
}

std::string screenDump() {
    std::string out;
    for (const auto& window : visibleWindows()) {
        char level[64];
        std::snprintf(level, sizeof level, "window level %g\n", window->windowLevel());
        out += level;
        out += window->describe();
    }
    return out;
}

ui::Rect frameOnScreen(const ui::View& view) {
    ui::Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    if (auto window = view.window())
        return ui::Rect({inWindow.origin.x + window->frame().origin.x, inWindow.origin.y + window->frame().origin.y},
                        inWindow.size);
    return inWindow;
}

ui::Rect shownFrameOnScreen(const ui::View& view) {
    ui::Rect shown = frameOnScreen(view).intersection(ui::Window::screenBounds());
    for (auto at = view.superview(); at && !shown.isEmpty(); at = at->superview())
        if (at->clipsToBounds())
            shown = shown.intersection(frameOnScreen(*at));
    return shown;
}

bool isVisibleOnScreen(const ui::View& view) {
    auto window = view.window();
    if (!window || window->isHidden() || window->alpha() < 0.01)
        return false;
    for (const ui::View* at = &view; at; at = at->superview().get())
        if (at->isHidden() || at->alpha() < 0.01)
            return false;
    const ui::Rect shown = shownFrameOnScreen(view);
    if (shown.isEmpty())
        return false;
    const ui::Point middle{shown.midX(), shown.midY()};
    // Covered when the topmost window there is another one, or a touch there reaches a view
    // that is neither this view, one of its subviews nor one of its containers.
    if (ui::Window::windowAtScreenPoint(middle) != window)
        return false;
    const ui::Point inWindow{middle.x - window->frame().origin.x, middle.y - window->frame().origin.y};
    auto hit = window->hitTest(inWindow, nullptr);
    if (!hit || isDescendantOrSelf(hit.get(), &view) || isDescendantOrSelf(&view, hit.get()))
        return true;
    return drawsNothingAt(*hit, hit->convertPointFromView(inWindow, nullptr));
}

std::vector<std::shared_ptr<ui::View>> visibleViewsWithText(const std::string& text) {
    return visibleViews([&](const ui::View& view) {
        auto shown = view.dumpText();
        return shown && *shown == text;
    });
}

std::set<std::string> visibleTextsAmong(const std::set<std::string>& texts) {
    std::set<std::string> shown;
    if (texts.empty())
        return shown;
    for (const auto& view : visibleViews([&](const ui::View& view) {
             auto text = view.dumpText();
             return text && texts.contains(*text);
         }))
        shown.insert(*view->dumpText());
    return shown;
}

std::shared_ptr<ui::View> visibleViewWithAccessibilityIdentifier(const std::string& identifier) {
    auto found = visibleViews([&](const ui::View& view) { return view.accessibilityIdentifier == identifier; });
    return found.empty() ? nullptr : found.front();
}

}  // namespace device
