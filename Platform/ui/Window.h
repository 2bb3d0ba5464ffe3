// Windows: the roots of view trees, placed on the screen, and the entry point of touches.
//
// Contract:
// - Main thread only. A window's frame is in screen coordinates (the screen's bounds come
//   from base::Device). Windows start hidden; makeKeyAndVisible() shows one and makes it the
//   key window. The process keeps windows weakly: whoever made a window keeps it alive.
// - sendEvent() delivers a touch event: a touch that begins is hit-tested and belongs to the
//   view it began on until it ends (held weakly; a view that has gone gets nothing more, a
//   view removed from the window keeps getting its touches). Gesture recognizers of that view
//   and its ancestors see the touches first; when one recognizes and cancelsTouchesInView is
//   set, the view gets touchesCancelled for those touches and nothing more of them.
#pragma once

#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class ViewController;

class Window : public View {
public:
    // Levels as the platform numbers them; higher levels lie above lower ones.
    static constexpr double LevelNormal = 0;
    static constexpr double LevelStatusBar = 1000;
    static constexpr double LevelAlert = 2000;

    // A window covering the screen.
    static std::shared_ptr<Window> create();
    static std::shared_ptr<Window> create(const Rect& frame);

    std::string className() const override { return "Window"; }

    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // The key window of the process; null when there is none (or it has gone).
    static std::shared_ptr<Window> keyWindow();
    // The application-wide switch that makes every window drop the touch events it is sent;
    // calls nest, and touches come through again when every begin has had its end.
    static void beginIgnoringInteractionEvents();
    static void endIgnoringInteractionEvents();
    static bool isIgnoringInteractionEvents();
    // The living windows, lowest level first (windows of one level in the order made).
    static std::vector<std::shared_ptr<Window>> windows();
    // The topmost visible window whose frame holds a point of the screen.
    static std::shared_ptr<Window> windowAtScreenPoint(Point p);
    static Rect screenBounds();

    void setHidden(bool hidden) override;

    // The root controller: its view fills the window (see ui/ViewController.h for the frame and
    // the appearance calls when the window shows or hides).
    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Delivers a touch event (see the contract above).
    virtual void sendEvent(Event& event);

    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }
    void initWithFrame(const Rect& frame) override;

protected:
    Window() = default;

private:
    void deliverToViews(Event& event, const TouchSet& changed);

    double windowLevel_ = LevelNormal;
    uint64_t order_ = 0;  // when it was made visible, for the stacking of one level
    std::shared_ptr<ViewController> rootViewController_;
};

}  // namespace ui
