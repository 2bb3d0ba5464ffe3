// View controllers: the owner of a view and its life cycle, the unit that containers (navigation,
// tabs) and modal presentation work with.
//
// Contract:
// - Main thread only. Controllers live in shared_ptr, made by create() factories that call
//   init() after construction (subclass factories do the same; init() overrides call the base).
//   A controller holds its view, its child controllers and the controller it presents strongly;
//   its parent and its presenting controller weakly. Its view's viewDelegate is the controller,
//   so the controller sits between the view and its superview in the responder chain.
// - The view is made on first use of view(): loadView() (by default a plain view of the
//   screen's application frame), then viewDidLoad() once.
// - Appearance: viewWillAppear/viewDidAppear/viewWillDisappear/viewDidDisappear follow
//   beginAppearanceTransition/endAppearanceTransition; a controller in a state ignores a
//   repeated begin for that state, so no hook runs twice in a row. A controller forwards its
//   appearance to the children whose views lie in its view, after its own hook (containers
//   show one child at a time, so only that child hears it). Order of a swap (push, pop, tab
//   switch): old willDisappear, new willAppear, (transition), old didDisappear, new didAppear.
//   Modal order: presenter willDisappear, presented willAppear, (transition), presented
//   didAppear, presenter didDisappear; dismissal mirrors it.
// - Window: setting a window's rootViewController puts the controller's view in the window
//   (filling it from system version 7, the application frame before) and, while the window is
//   visible, makes it appear; showing or hiding the window makes the visible controller appear
//   or disappear.
// - Modal presentation is full screen: the presentation belongs to the topmost ancestor of the
//   caller (through parents); the presented view goes on the window above it and, once the
//   transition ends, the presenter's view leaves the window until dismissal. Animated
//   transitions run through View::animateWithDuration (0.4 s) and finish on the run loop's
//   clock; a present or dismiss asked for while one runs waits and runs when it ends.
//   Completions run from the run loop after the transition (a non-animated one on the next
//   turn); state and appearance calls of a non-animated one happen inside the call.
// - Memory warnings: every living controller hears kApplicationDidReceiveMemoryWarningNotification
//   on base::NotificationCenter::defaultCenter() through didReceiveMemoryWarning().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Closure.h"
#include "ui/Orientation.h"
#include "ui/View.h"

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class Window;

inline constexpr char kApplicationDidReceiveMemoryWarningNotification[] =
    "UIApplicationDidReceiveMemoryWarningNotification";

enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1,
    RectEdgeLeft = 2,
    RectEdgeBottom = 4,
    RectEdgeRight = 8,
    RectEdgeAll = 15,
};

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal, CrossDissolve, PartialCurl };

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

using PresentationCompletion = base::OnceClosure;

class ViewController : public Responder {
public:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kModalTransitionDuration = 0.4;

    static std::shared_ptr<ViewController> create();
    ~ViewController() override;
    // Set-up after construction (registers for memory warnings). Overrides call the base.
    virtual void init();

    std::string className() const override { return "ViewController"; }
    std::shared_ptr<ViewController> sharedFromThis() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }
    // The screen less the status bar, in screen coordinates.
    static Rect applicationFrame();

    // The view.
    const std::shared_ptr<View>& view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Appearance, for containers (and the window and presentations).
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }
    // Appeared or appearing.
    bool isVisible() const;

    // Titles and bar items.
    const std::optional<std::string>& title() const { return title_; }
    // Also sets the navigation item's title (and the tab bar item's, once it exists).
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed = false;
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    // Shown on the navigation controller's toolbar while this controller is on top.
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // Containment: addChildViewController calls the child's willMoveToParentViewController;
    // removeFromParentViewController calls its didMoveToParentViewController(nullptr). The
    // container calls the other two.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // The nearest ancestor of these kinds (null when none).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation (see the contract).
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               PresentationCompletion completion = nullptr);
    void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Dismisses what this controller (or an ancestor) presents, else the presentation this
    // controller takes part in, with everything presented above it. Nothing to dismiss: no-op,
    // the completion does not run.
    void dismissViewController(bool animated, PresentationCompletion completion = nullptr);
    void dismissModalViewControllerAnimated(bool animated);
    // What this controller or its nearest ancestor presents / is presented by.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    // Whether a modal transition is running (requests wait for it).
    static bool isModalTransitionRunning();

    // Memory.
    virtual void didReceiveMemoryWarning() {}
    // Posts the memory warning notification, as the system does on low memory.
    static void simulateMemoryWarning();

    // Orientation: portrait by default.
    virtual InterfaceOrientation interfaceOrientation() const { return InterfaceOrientation::Portrait; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
        return orientation == InterfaceOrientation::Portrait;
    }
    // All but upside down on phones, all on tablets.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }

    // Layout facts containers read.
    bool wantsFullScreenLayout = false;
    unsigned edgesForExtendedLayout = RectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars = false;

    // The next responder: the view's superview.
    std::shared_ptr<Responder> nextResponder() const override;

    // Window hooks (called by ui::Window).
    static void windowRootDidChange(Window& window, const std::shared_ptr<ViewController>& oldRoot,
                                    const std::shared_ptr<ViewController>& newRoot);
    static void windowVisibilityDidChange(Window& window, bool visible);

protected:
    ViewController() = default;
    // For containers, around the forwarding of this controller's appearance to its children:
    // before they hear a begin, and after they heard an end.
    virtual void appearanceWillForwardBegin(bool /*isAppearing*/, bool /*animated*/) {}
    virtual void appearanceDidForwardEnd(bool /*appeared*/, bool /*animated*/) {}

private:
    friend class NavigationController;
    friend class TabBarController;

    std::shared_ptr<ViewController> rootAncestor();
    // The deepest controller presented above this one (this one when none).
    std::shared_ptr<ViewController> topPresented();
    void presentNow(const std::shared_ptr<ViewController>& controller, bool animated,
                    PresentationCompletion completion);
    void dismissPresentedNow(bool animated, PresentationCompletion completion);
    void forwardAppearance(bool begin, bool isAppearing, bool animated);

    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
};

}  // namespace ui
