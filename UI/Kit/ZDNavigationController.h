// The app's navigation controller: the screen stack of every tab and of every modal stack.
// On top of the platform's it gives each pushed screen a title label and the themed back
// item, hands the screen's page-tracking record to the screen pushed over it, themes its bar,
// posts ZDNavigationPoppedNotification for every pop, keeps its bar under a changing status
// bar, and offers a back swipe from the left edge.
//
// Two system generations:
// - Before 7 the back swipe is its own (screenEdgeGesture): each push keeps a screenshot of
//   the window (or of the screen's captureForTransition), and the swipe slides the top screen
//   to the right over the newest screenshot, which follows with parallax. Animated pushes and
//   pops slide the same way (0.3 s, ease-out) over a platform transition without animation.
//   The screenshot list holds one entry per screen below the top, oldest first (a null entry
//   where no picture could be taken); pops, pops to a screen and the removal notification of
//   the keep-one pass trim it.
// - From 7 the platform's pushes, pops and back swipe (interactivePopGestureRecognizer) serve,
//   and no screenshot is kept.
// While a swipe is dragged or a push slides (isMoving), push requests are dropped.
//
// Contract: main thread only. Made with create(), withNavigationBarClass() (a null bar
// factory makes the app's bar) or withRootViewController(). The controller observes the
// status-bar frame change from creation and the keep-one removal from viewDidLoad, until it
// goes away. The theme comes from ZDNavigationBar::themeLib().
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"

class ZDNavigationBar;

namespace ui {
class Image;
class ImageView;
class PanGestureRecognizer;
}  // namespace ui

inline constexpr char ZDNavigationPoppedNotification[] = "ZDNavigationPoppedNotification";

class ZDNavigationController;

// Optional hooks of the screen on top of a ZDNavigationController, called before a push over
// it. A screen implements them by deriving from this as well.
class ZDNavigationControllerHooks {
public:
    virtual ~ZDNavigationControllerHooks() = default;
    // A better picture of the screen than the window's, kept as its screenshot before 7;
    // nullopt: not implemented (the window is captured); a null image: no picture.
    virtual std::optional<std::shared_ptr<ui::Image>> captureForTransition() { return std::nullopt; }
    // Told before every push over the screen.
    virtual void prePushTransition(ZDNavigationController& /*navigation*/) {}
};

class ZDNavigationController : public ui::NavigationController, public ui::GestureRecognizerDelegate {
public:
    static constexpr double kSlideDistance = 320;
    static constexpr double kParallaxFactor = -0.27;
    static constexpr double kShadowWidth = 7.5;
    static constexpr double kSwipeEdgeWidth = 50;
    static constexpr double kSwipePopDistance = 80;
    // The single-precision 0.3 widened, as the slide animations are timed.
    static constexpr double kSlideDuration = static_cast<double>(0.3f);
    static constexpr double kStatusBarAnimationDuration = 0.4;
    static constexpr uint32_t kBarTintColor = 0xBD0000;
    static constexpr uint32_t kTitleColor = 0xD4D4D4;
    static constexpr double kTitleFontSize = 18;
    static constexpr double kRootTitleFontSize = 17;

    // init: the app's bar and the plain toolbar.
    static std::shared_ptr<ZDNavigationController> create();
    // initWithNavigationBarClass:toolbarClass:; a null bar factory makes a ZDNavigationBar.
    static std::shared_ptr<ZDNavigationController> withNavigationBarClass(BarFactory bar, ToolbarFactory toolbar);
    // initWithRootViewController: the root gets the title label (17 pt).
    static std::shared_ptr<ZDNavigationController> withRootViewController(std::shared_ptr<ui::ViewController> root);
    ~ZDNavigationController() override;
    std::string className() const override { return "ZDNavigationController"; }

    void viewDidLoad() override;
    void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) override;
    std::shared_ptr<ui::ViewController> popViewControllerAnimated(bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToViewController(
        const std::shared_ptr<ui::ViewController>& controller, bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToRootViewControllerAnimated(bool animated) override;

    // The back-swipe switch (on after creation): the platform's pop recogniser from 7, the
    // own one before.
    bool isGestureEnabled() const { return gestureEnabled_; }
    void setGestureEnabled(bool enabled);
    // The own back-swipe recogniser (before 7, once the view is loaded; null otherwise).
    const std::shared_ptr<ui::PanGestureRecognizer>& screenEdgeGesture() const { return screenEdgeGesture_; }

    // The action of every themed back item: an animated pop.
    void defaultActionBack();
    // A picture of the whole app window at the screen's scale (null without a window).
    std::shared_ptr<ui::Image> capture();

    // Before 7: the screenshots of the screens below the top, oldest first.
    const std::vector<std::shared_ptr<ui::Image>>& screenShotsList() const { return screenShotsList_; }
    bool isMoving() const { return isMoving_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }

    // The own recogniser's action.
    void handleEdgePan(ui::PanGestureRecognizer& recognizer);
    // Places the top screen's view at x (clamped to 0..320) and the screenshot behind it.
    void moveViewWithX(double x);
    void resizeViewForStatusBarChanged(const base::Notification& notification);
    void onViewControllersRemoved(const base::Notification& notification);

    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

protected:
    ZDNavigationController() = default;

private:
    void setUp();
    void giveTitleLabel(ui::ViewController& controller, double fontSize);
    void beforePushViewController(const std::shared_ptr<ui::ViewController>& controller);
    void willPerformPushAnimation(const std::shared_ptr<ui::ViewController>& controller);
    void prepareNavigationAnimation();
    void preparePopNavigationAnimation();
    void removeLastScreenShot();
    void trimScreenShotsToStack();
    void animateSlide(double toX, std::function<void()> completion);
    std::shared_ptr<ZDNavigationController> self();

    std::vector<std::shared_ptr<ui::Image>> screenShotsList_;
    std::shared_ptr<ui::ImageView> lastScreenShotView_;
    std::shared_ptr<ui::View> backgroundView_;
    bool isMoving_ = false;
    bool gestureEnabled_ = true;
    std::shared_ptr<ui::PanGestureRecognizer> screenEdgeGesture_;
    base::NotificationCenter::Token statusBarToken_ = 0;
    base::NotificationCenter::Token removalToken_ = 0;
};
