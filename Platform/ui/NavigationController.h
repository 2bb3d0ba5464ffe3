// Navigation controllers: a stack of view controllers, the top one shown under a navigation
// bar (and over an optional toolbar).
//
// Contract:
// - Main thread only. The controller holds its stack strongly (the controllers are its
//   children), its bar and toolbar strongly, its delegate weakly.
// - The stack (viewControllers) changes at once on push, pop and set; the view follows it.
//   While the view is on screen a change runs a transition from the controller shown to the
//   new top: animated ones slide for 0.35 s through View::animateWithDuration (or run the
//   delegate's animator), so they finish on the run loop's clock. A change made while a
//   transition runs is not lost: when the running one ends, a transition to the then top
//   follows (with the animation flag of the latest change); controllers that were never
//   shown hear nothing.
// - Calls around a transition: delegate willShowViewController, old willDisappear, new
//   willAppear, (transition), old didDisappear, new didAppear, delegate didShowViewController.
//   The controller on top when this one first appears is announced the same way: will-show
//   before it hears willAppear, did-show after its didAppear.
//   The process-wide show observer (when one is installed) hears the will-show and did-show
//   of every controller that reports to it just before the delegate does; it gets no other
//   delegate call and does not change what `delegate` holds.
//   Containment: a pushed controller hears willMoveToParentViewController(this) at once and
//   didMoveToParentViewController(this) when the transition ends; a removed one hears
//   willMove(nullptr) at once and didMove(nullptr) when the transition ends (until then it is
//   still a child and its navigationController() still answers).
// - The bar shows the stack's navigation items; its back button pops the top controller
//   (animated). The toolbar shows the top controller's toolbarItems.
// - Back swipe (from system version 7): interactivePopGestureRecognizer, a pan on the
//   controller's view made with it, begins only for a drag that starts within
//   kPopGestureEdgeWidth points of the view's left edge while the stack holds two controllers
//   or more and no transition runs; released past the middle of the view (or flicked right
//   faster than kPopGestureFlickVelocity) it pops the top controller, animated, through
//   popViewControllerAnimated. Before 7 there is none (null).
// - Layout: from system version 7 the bar lies below the status bar when the view reaches the
//   top of the screen; content lies under a translucent bar (or toolbar) when the controller's
//   edgesForExtendedLayout include that edge, else between the bars.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;

enum class NavigationControllerOperation { None = 0, Push = 1, Pop = 2 };
enum class TransitionContextKey { From, To };

// What an animator of a navigation transition works with: the container to put views in, the
// two controllers and their frames; the animator calls completeTransition once when done.
class ViewControllerTransitionContext final {
public:
    ViewControllerTransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                    std::shared_ptr<ViewController> to, Rect finalFrame, bool animated,
                                    base::OnceClosure onComplete);
    const std::shared_ptr<View>& containerView() const { return container_; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionContextKey key) const;
    Rect initialFrameForViewController(const ViewController& controller) const;
    Rect finalFrameForViewController(const ViewController& controller) const;
    bool isAnimated() const { return animated_; }
    bool transitionWasCancelled() const { return false; }
    // Puts the new controller's view in the container if the animator did not, and ends the
    // transition. Only the first call counts.
    void completeTransition(bool didComplete);

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    Rect fromFrame_;
    Rect finalFrame_;
    bool animated_;
    base::OnceClosure onComplete_;
};

class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(ViewControllerTransitionContext& context) = 0;
    virtual void animateTransition(const std::shared_ptr<ViewControllerTransitionContext>& context) = 0;
    virtual void animationEnded(bool /*completed*/) {}
};

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void navigationControllerDidShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    // An animator for an animated transition; null for the default slide.
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
        NavigationController&, NavigationControllerOperation, ViewController& /*from*/, ViewController& /*to*/) {
        return nullptr;
    }
};

// Hears the screens shown by every navigation controller of the process (a library's global
// page tracking installs one). Main thread.
class NavigationShowObserver {
public:
    virtual ~NavigationShowObserver() = default;
    virtual void navigationControllerWillShow(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void navigationControllerDidShow(NavigationController&, ViewController&, bool /*animated*/) {}
};

class PanGestureRecognizer;
class GestureRecognizerDelegate;

class NavigationController : public ViewController, public NavigationBarDelegate {
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kPopGestureEdgeWidth = 20;
    static constexpr double kPopGestureFlickVelocity = 500;
    static constexpr double kBarHideShowDuration = 0.2;
    using BarFactory = std::function<std::shared_ptr<NavigationBar>()>;
    using ToolbarFactory = std::function<std::shared_ptr<Toolbar>()>;

    static std::shared_ptr<NavigationController> create();
    static std::shared_ptr<NavigationController> withRootViewController(std::shared_ptr<ViewController> root);
    // With the app's own bar and toolbar (a null factory makes the plain one).
    static std::shared_ptr<NavigationController> withNavigationBarClass(BarFactory bar, ToolbarFactory toolbar);
    // Set-up steps for subclass factories, after init().
    void initWithRootViewController(std::shared_ptr<ViewController> root);
    void initWithNavigationBarClass(BarFactory bar, ToolbarFactory toolbar);
    void init() override;
    std::string className() const override { return "NavigationController"; }

    // The stack.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    // Pushing a controller that is already in the stack (or another container's child) does nothing.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped controller; null when only the root is left.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The popped controllers, lowest first; empty when `controller` is not in the stack.
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                             bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The controller presented over this one (or an ancestor) when there is one, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;
    bool isTransitioning() const { return transitioning_; }
    // The back swipe's recognizer (see the contract); null before system 7 or the view.
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return popGesture_; }

    std::weak_ptr<NavigationControllerDelegate> delegate;

    // The one process-wide show observer; null removes it. Any thread.
    static void setShowObserver(std::shared_ptr<NavigationShowObserver> observer);
    static std::shared_ptr<NavigationShowObserver> showObserver();

    // Bars.
    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // Where the top controller's view goes, in this controller's view.
    Rect contentFrameFor(const ViewController& controller) const;
    // Lays the bars and the shown controller's view out now.
    void layoutContent();

    void loadView() override;
    std::optional<bool> navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) override;

protected:
    NavigationController() = default;
    // Whether this controller's shows reach the process-wide show observer (image pickers
    // keep theirs to themselves).
    virtual bool reportsShowsToObserver() const { return true; }
    void appearanceWillForwardBegin(bool isAppearing, bool animated) override;
    void appearanceDidForwardEnd(bool appeared, bool animated) override;

private:
    friend class ViewController;
    void updateToolbarItems(bool animated);
    void stackDidChange(bool animated);
    void showTop(bool animated);
    // The show calls: the process-wide observer, then the delegate.
    void announceWillShow(ViewController& to, bool animated);
    void announceDidShow(const std::shared_ptr<ViewController>& to, bool animated);
    void finishTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                          bool onScreen, bool animated);
    void flushContainment();
    void removeFromStack(const std::shared_ptr<ViewController>& controller);
    double barTop() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<ViewController> shown_;
    std::weak_ptr<ViewController> announced_;  // the last controller did-show told of
    std::vector<std::weak_ptr<ViewController>> awaitingDidMove_;
    std::vector<std::weak_ptr<ViewController>> awaitingRemoval_;
    void handlePopGesture(PanGestureRecognizer& recognizer);

    std::shared_ptr<PanGestureRecognizer> popGesture_;
    std::shared_ptr<GestureRecognizerDelegate> popGestureDelegate_;
    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<View> contentView_;
    bool navigationBarHidden_ = false;
    bool toolbarHidden_ = true;
    bool transitioning_ = false;
    bool pendingAnimated_ = false;
};

}  // namespace ui
