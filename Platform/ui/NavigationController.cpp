#include "ui/NavigationController.h"

#include <algorithm>
#include <mutex>

#include "base/Device.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TabBarController.h"
#include "ui/ViewSupport.h"
#include "ui/Window.h"

namespace ui {

namespace {

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const std::shared_ptr<ViewController>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// Slides one of the controller's bars to its shown or hidden frame, `followContent` moving the
// content along in the same animation; the controller lays everything out again at the end.
void slideBar(NavigationController& nav, const std::shared_ptr<View>& bar, bool hidden, const Rect& shownFrame,
              const Rect& hiddenFrame, std::function<void()> followContent) {
    bar->setHidden(false);
    if (!hidden)
        bar->setFrame(hiddenFrame);
    auto self = std::static_pointer_cast<NavigationController>(nav.sharedFromThis());  // alive while it animates
    std::weak_ptr<NavigationController> weakSelf = self;
    View::animateWithDuration(NavigationController::kBarHideShowDuration,
                              [self, bar, hidden, shownFrame, hiddenFrame, followContent = std::move(followContent)] {
                                  bar->setFrame(hidden ? hiddenFrame : shownFrame);
                                  followContent();
                              },
                              [weakSelf](bool) {
                                  if (auto nav = weakSelf.lock())
                                      nav->layoutContent();
                              });
}

// The observer is installed by libraries, possibly off the main thread.
std::mutex showObserverLock;
std::shared_ptr<NavigationShowObserver> showObserverSlot;

}  // namespace

void NavigationController::setShowObserver(std::shared_ptr<NavigationShowObserver> observer) {
    std::lock_guard guard(showObserverLock);
    showObserverSlot = std::move(observer);
}

std::shared_ptr<NavigationShowObserver> NavigationController::showObserver() {
    std::lock_guard guard(showObserverLock);
    return showObserverSlot;
}

// Transition context.

ViewControllerTransitionContext::ViewControllerTransitionContext(std::shared_ptr<View> container,
                                                                 std::shared_ptr<ViewController> from,
                                                                 std::shared_ptr<ViewController> to, Rect finalFrame,
                                                                 bool animated, base::OnceClosure onComplete)
    : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), finalFrame_(finalFrame),
      animated_(animated), onComplete_(std::move(onComplete)) {
    if (from_ && from_->isViewLoaded())
        fromFrame_ = from_->view()->frame();
}

std::shared_ptr<ViewController> ViewControllerTransitionContext::viewControllerForKey(TransitionContextKey key) const {
    return key == TransitionContextKey::From ? from_ : to_;
}

Rect ViewControllerTransitionContext::initialFrameForViewController(const ViewController& controller) const {
    return &controller == from_.get() ? fromFrame_ : Rect::zero();
}

Rect ViewControllerTransitionContext::finalFrameForViewController(const ViewController& controller) const {
    return &controller == to_.get() ? finalFrame_ : Rect::zero();
}

void ViewControllerTransitionContext::completeTransition(bool) {
    if (!onComplete_)
        return;
    if (to_ && container_ && to_->view()->superview() != container_)
        container_->addSubview(to_->view());
    auto done = std::move(onComplete_);
    done();
}

// Making.

std::shared_ptr<NavigationController> NavigationController::create() {
    auto nav = std::shared_ptr<NavigationController>(new NavigationController());
    nav->init();
    return nav;
}

std::shared_ptr<NavigationController> NavigationController::withRootViewController(std::shared_ptr<ViewController> root) {
    auto nav = create();
    nav->initWithRootViewController(std::move(root));
    return nav;
}

std::shared_ptr<NavigationController> NavigationController::withNavigationBarClass(BarFactory bar, ToolbarFactory toolbar) {
    auto nav = create();
    nav->initWithNavigationBarClass(std::move(bar), std::move(toolbar));
    return nav;
}

void NavigationController::init() {
    ViewController::init();
    initWithNavigationBarClass(nullptr, nullptr);
}

void NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    if (root)
        setViewControllers({std::move(root)}, false);
}

void NavigationController::initWithNavigationBarClass(BarFactory bar, ToolbarFactory toolbar) {
    if (navigationBar_)
        navigationBar_->removeFromSuperview();
    if (toolbar_)
        toolbar_->removeFromSuperview();
    navigationBar_ = bar ? bar() : nullptr;
    if (!navigationBar_)
        navigationBar_ = NavigationBar::create();
    toolbar_ = toolbar ? toolbar() : nullptr;
    if (!toolbar_)
        toolbar_ = Toolbar::create();
    navigationBar_->delegate = std::static_pointer_cast<NavigationController>(sharedFromThis());
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : stack_)
        items.push_back(c->navigationItem());
    navigationBar_->setItems(std::move(items));
    if (isViewLoaded()) {
        view()->addSubview(navigationBar_);
        view()->addSubview(toolbar_);
        layoutContent();
    }
}

namespace {

// Lets the back swipe begin only from the left edge of a stack that can pop.
class PopGestureDelegate final : public GestureRecognizerDelegate {
public:
    explicit PopGestureDelegate(std::weak_ptr<NavigationController> navigation) : navigation_(std::move(navigation)) {}
    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        auto navigation = navigation_.lock();
        if (!navigation || navigation->viewControllers().size() < 2 || navigation->isTransitioning())
            return false;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        const View* view = navigation->view().get();
        const double startX = pan.locationInView(view).x - pan.translationInView(view).x;
        return startX <= NavigationController::kPopGestureEdgeWidth;
    }

private:
    std::weak_ptr<NavigationController> navigation_;
};

}  // namespace

void NavigationController::handlePopGesture(PanGestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Ended || !isViewLoaded())
        return;
    const double dragged = recognizer.translationInView(view_.get()).x;
    const double speed = recognizer.velocityInView(view_.get()).x;
    if (dragged > view_->bounds().width() / 2 || speed > kPopGestureFlickVelocity)
        popViewControllerAnimated(true);
}

void NavigationController::loadView() {
    auto self = std::static_pointer_cast<NavigationController>(sharedFromThis());
    auto view =
        view_support::ContainerView<NavigationController>::make(self, applicationFrame(), /*layoutOnWindowMove=*/true);
    view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    contentView_ = View::create(view->bounds());
    contentView_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    view->addSubview(contentView_);
    view->addSubview(navigationBar_);
    view->addSubview(toolbar_);
    setView(view);
    if (base::Device::systemMajorVersion() >= 7) {
        std::weak_ptr<NavigationController> weakSelf = self;
        popGestureDelegate_ = std::make_shared<PopGestureDelegate>(weakSelf);
        popGesture_ = PanGestureRecognizer::create(
            [weakSelf](GestureRecognizer& recognizer) {
                if (auto navigation = weakSelf.lock())
                    navigation->handlePopGesture(static_cast<PanGestureRecognizer&>(recognizer));
            },
            self);
        popGesture_->delegate = popGestureDelegate_;
        view->addGestureRecognizer(popGesture_);
    }
    // The top controller's view is in place from the start; it appears with this one.
    if (auto top = topViewController()) {
        shown_ = top;
        contentView_->addSubview(top->view());
        updateToolbarItems(false);
    }
    layoutContent();
    flushContainment();
}

// The stack.

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller || controller.get() == this || contains(stack_, controller) || !controller->presenting_.expired())
        return;
    auto parent = controller->parentViewController();
    if (parent && parent.get() != this)
        return;
    if (parent) {
        // Popped but its transition has not ended: it comes back.
        std::erase_if(awaitingRemoval_, [&](const auto& w) { return w.lock() == controller; });
        controller->willMoveToParentViewController(this);
    } else {
        addChildViewController(controller);
    }
    stack_.push_back(controller);
    awaitingDidMove_.push_back(controller);
    stackDidChange(animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    removeFromStack(popped);
    stackDidChange(animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    for (auto p = popped.rbegin(); p != popped.rend(); ++p)
        removeFromStack(*p);
    if (!popped.empty())
        stackDidChange(animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& c : controllers) {
        if (c && c.get() != this && !contains(list, c) && c->presenting_.expired() &&
            (!c->parentViewController() || c->parentViewController().get() == this))
            list.push_back(std::move(c));
    }
    auto old = stack_;
    for (const auto& c : old) {
        if (!contains(list, c))
            removeFromStack(c);
    }
    for (const auto& c : list) {
        if (contains(old, c))
            continue;
        if (c->parentViewController().get() == this) {
            std::erase_if(awaitingRemoval_, [&](const auto& w) { return w.lock() == c; });
            c->willMoveToParentViewController(this);
        } else {
            addChildViewController(c);
        }
        awaitingDidMove_.push_back(c);
    }
    stack_ = std::move(list);
    stackDidChange(animated);
}

void NavigationController::removeFromStack(const std::shared_ptr<ViewController>& controller) {
    std::erase(stack_, controller);
    controller->willMoveToParentViewController(nullptr);
    awaitingRemoval_.push_back(controller);
}

void NavigationController::stackDidChange(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : stack_)
        items.push_back(c->navigationItem());
    navigationBar_->setItems(std::move(items), animated);
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
    showTop(animated);
}

void NavigationController::flushContainment() {
    if (transitioning_)
        return;
    auto removals = std::move(awaitingRemoval_);
    awaitingRemoval_.clear();
    for (const auto& weak : removals) {
        auto c = weak.lock();
        if (c && !contains(stack_, c) && c->parentViewController().get() == this)
            c->removeFromParentViewController();
    }
    auto additions = std::move(awaitingDidMove_);
    awaitingDidMove_.clear();
    for (const auto& weak : additions) {
        if (auto c = weak.lock(); c && contains(stack_, c))
            c->didMoveToParentViewController(this);
    }
}

// Transitions.

void NavigationController::showTop(bool animated) {
    if (!isViewLoaded()) {
        flushContainment();
        return;
    }
    if (transitioning_) {
        pendingAnimated_ = animated;
        return;
    }
    auto to = topViewController();
    auto from = shown_;
    if (to == from || !to) {
        if (!to && from) {
            // An emptied stack: the old view goes.
            if (isVisible())
                from->beginAppearanceTransition(false, false);
            from->view()->removeFromSuperview();
            shown_ = nullptr;
            if (isVisible())
                from->endAppearanceTransition();
        }
        flushContainment();
        return;
    }
    auto operation = NavigationControllerOperation::None;
    if (from)
        operation = contains(stack_, from) ? NavigationControllerOperation::Push : NavigationControllerOperation::Pop;
    bool onScreen = isVisible();
    animated = animated && from && appearance_ == AppearanceState::Appeared && view()->window() &&
               View::areAnimationsEnabled();
    auto self = std::static_pointer_cast<NavigationController>(sharedFromThis());
    announceWillShow(*to, animated);
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    shown_ = to;
    updateToolbarItems(animated);
    Rect finalFrame = contentFrameFor(*to);
    const auto& toView = to->view();
    if (!animated) {
        toView->setFrame(finalFrame);
        contentView_->addSubview(toView);
        finishTransition(from, to, onScreen, false);
        return;
    }

    transitioning_ = true;
    std::weak_ptr<NavigationController> weakSelf = self;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (auto d = delegate.lock())
        animator = d->navigationControllerAnimationControllerForOperation(*this, operation, *from, *to);
    if (animator) {
        toView->setFrame(finalFrame);
        auto context = std::make_shared<ViewControllerTransitionContext>(
            contentView_, from, to, finalFrame, true, [weakSelf, from, to, onScreen, animator] {
                if (auto nav = weakSelf.lock())
                    nav->finishTransition(from, to, onScreen, true);
                animator->animationEnded(true);
            });
        animator->animateTransition(context);
        return;
    }
    const auto& fromView = from->view();
    double width = contentView_->bounds().width();
    bool push = operation == NavigationControllerOperation::Push;
    Rect fromFinal = fromView->frame().offsetBy(push ? -width : width, 0);
    toView->setFrame(finalFrame.offsetBy(push ? width : -width, 0));
    if (push)
        contentView_->addSubview(toView);
    else
        contentView_->insertSubviewBelowSubview(toView, fromView.get());
    View::animateWithDuration(kTransitionDuration, [toView, fromView, finalFrame, fromFinal] {
        toView->setFrame(finalFrame);
        fromView->setFrame(fromFinal);
    }, [weakSelf, from, to, onScreen](bool) {
        if (auto nav = weakSelf.lock())
            nav->finishTransition(from, to, onScreen, true);
    });
}

void NavigationController::finishTransition(const std::shared_ptr<ViewController>& from,
                                            const std::shared_ptr<ViewController>& to, bool onScreen, bool animated) {
    auto keepAlive = sharedFromThis();
    if (from && from != shown_ && from->isViewLoaded() && from->view()->superview() == contentView_)
        from->view()->removeFromSuperview();
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        // While this controller itself is still appearing, its own end reaches the new child.
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Disappeared)
            to->endAppearanceTransition();
    }
    transitioning_ = false;
    if (shown_ == to && to->isViewLoaded() && to->view()->superview() == contentView_)
        to->view()->setFrame(contentFrameFor(*to));
    announceDidShow(to, animated);
    if (topViewController() != shown_)
        showTop(pendingAnimated_);
    else
        flushContainment();
}

void NavigationController::announceWillShow(ViewController& to, bool animated) {
    if (auto observer = showObserver(); observer && reportsShowsToObserver())
        observer->navigationControllerWillShow(*this, to, animated);
    if (auto d = delegate.lock())
        d->navigationControllerWillShowViewController(*this, to, animated);
}

void NavigationController::announceDidShow(const std::shared_ptr<ViewController>& to, bool animated) {
    announced_ = to;
    if (auto observer = showObserver(); observer && reportsShowsToObserver())
        observer->navigationControllerDidShow(*this, *to, animated);
    if (auto d = delegate.lock())
        d->navigationControllerDidShowViewController(*this, *to, animated);
}

// The first appearance announces the controller that was put on top before it.
void NavigationController::appearanceWillForwardBegin(bool isAppearing, bool animated) {
    if (isAppearing && shown_ && !transitioning_ && shown_ != announced_.lock())
        announceWillShow(*shown_, animated);
}

void NavigationController::appearanceDidForwardEnd(bool appeared, bool animated) {
    if (appeared && shown_ && !transitioning_ && shown_ != announced_.lock())
        announceDidShow(shown_, animated);
}

// Bars and layout.

void NavigationController::updateToolbarItems(bool animated) {
    if (auto top = topViewController())
        toolbar_->setItems(top->toolbarItems(), animated);
    else
        toolbar_->setItems({}, animated);
}

double NavigationController::barTop() const {
    if (base::Device::systemMajorVersion() < 7)
        return 0;
    auto window = isViewLoaded() ? view_->window() : nullptr;
    if (!window)
        return kStatusBarHeight;
    double y = view_->convertPointToView({0, 0}, nullptr).y;
    return std::max(0.0, kStatusBarHeight - y);
}

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
    Rect bounds = view_ ? view_->bounds() : applicationFrame();
    double top = 0;
    double bottom = bounds.height();
    if (!navigationBarHidden_) {
        bool under = navigationBar_->isTranslucent() && (controller.edgesForExtendedLayout & RectEdgeTop);
        if (!under)
            top = barTop() + navigationBar_->sizeThatFits({bounds.width(), 0}).height;
    }
    if (!toolbarHidden_) {
        bool under = toolbar_->isTranslucent() && (controller.edgesForExtendedLayout & RectEdgeBottom);
        if (!under)
            bottom -= Toolbar::kHeight;
    }
    return {0, top, bounds.width(), std::max(0.0, bottom - top)};
}

void NavigationController::layoutContent() {
    if (!view_ || !contentView_)
        return;
    Rect bounds = view_->bounds();
    contentView_->setFrame(bounds);
    double barHeight = navigationBar_->sizeThatFits({bounds.width(), 0}).height;
    navigationBar_->setFrame({0, barTop(), bounds.width(), barHeight});
    navigationBar_->setHidden(navigationBarHidden_);
    navigationBar_->layoutIfNeeded();
    toolbar_->setFrame({0, bounds.height() - Toolbar::kHeight, bounds.width(), Toolbar::kHeight});
    toolbar_->setHidden(toolbarHidden_);
    toolbar_->layoutIfNeeded();
    if (shown_ && !transitioning_ && shown_->isViewLoaded() && shown_->view()->superview() == contentView_)
        shown_->view()->setFrame(contentFrameFor(*shown_));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == navigationBarHidden_)
        return;
    navigationBarHidden_ = hidden;
    if (!view_ || !animated || !view_->window() || !View::areAnimationsEnabled()) {
        layoutContent();
        return;
    }
    // The bar slides out of (or into) the top edge, the content follows.
    Rect bounds = view_->bounds();
    double height = navigationBar_->sizeThatFits({bounds.width(), 0}).height;
    slideBar(*this, navigationBar_, hidden, {0, barTop(), bounds.width(), height}, {0, -height, bounds.width(), height},
             [this] {
                 if (shown_ && !transitioning_ && shown_->isViewLoaded())
                     shown_->view()->setFrame(contentFrameFor(*shown_));
             });
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
    if (hidden == toolbarHidden_)
        return;
    toolbarHidden_ = hidden;
    if (!view_ || !animated || !view_->window() || !View::areAnimationsEnabled()) {
        layoutContent();
        return;
    }
    // The bar slides out of (or into) the bottom edge, the content follows.
    Rect bounds = view_->bounds();
    double height = Toolbar::kHeight;
    slideBar(*this, toolbar_, hidden, {0, bounds.height() - height, bounds.width(), height},
             {0, bounds.height(), bounds.width(), height}, [this] {
                 if (shown_ && !transitioning_ && shown_->isViewLoaded())
                     shown_->view()->setFrame(contentFrameFor(*shown_));
             });
}

std::optional<bool> NavigationController::navigationBarShouldPopItem(NavigationBar&, NavigationItem& item) {
    auto top = topViewController();
    if (top && stack_.size() > 1 && top->navigationItem().get() == &item)
        popViewControllerAnimated(true);
    // The stack updates the bar itself.
    return false;
}

}  // namespace ui
