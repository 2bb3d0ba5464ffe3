#include "ui/ViewController.h"

#include <algorithm>

#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<ViewController> ViewController::create() {
    auto controller = std::shared_ptr<ViewController>(new ViewController());
    controller->init();
    return controller;
}

ViewController::~ViewController() = default;

void ViewController::init() {
    std::weak_ptr<ViewController> weakSelf = sharedFromThis();
    base::NotificationCenter::defaultCenter().addObserver(
        sharedFromThis(), kApplicationDidReceiveMemoryWarningNotification, nullptr,
        [weakSelf](const base::Notification&) {
            if (auto self = weakSelf.lock())
                self->didReceiveMemoryWarning();
        });
}

Rect ViewController::applicationFrame() {
    Rect screen = Window::screenBounds();
    return {0, kStatusBarHeight, screen.width(), screen.height() - kStatusBarHeight};
}

void ViewController::simulateMemoryWarning() {
    base::NotificationCenter::defaultCenter().postNotificationName(kApplicationDidReceiveMemoryWarningNotification);
}

unsigned ViewController::supportedInterfaceOrientations() const {
    return base::Device::isTablet() ? InterfaceOrientationMaskAll : InterfaceOrientationMaskAllButUpsideDown;
}

// The view.

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_)
            setView(View::create(applicationFrame()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view)
        return;
    if (view_ && view_->viewDelegate.lock().get() == this)
        view_->viewDelegate.reset();
    view_ = std::move(view);
    if (view_)
        view_->viewDelegate = sharedFromThis();
}

void ViewController::loadView() {
    auto view = View::create(applicationFrame());
    view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    setView(std::move(view));
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    return view_ ? view_->superview() : nullptr;
}

// Appearance.

bool ViewController::isVisible() const {
    return appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    auto keepAlive = sharedFromThis();
    if (isAppearing) {
        if (isVisible())
            return;
        view();  // loaded before it is told it appears
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isVisible())
            return;
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    appearanceWillForwardBegin(isAppearing, animated);
    forwardAppearance(true, isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keepAlive = sharedFromThis();
    bool animated = appearanceAnimated_;
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(animated);
        forwardAppearance(false, true, animated);
        appearanceDidForwardEnd(true, animated);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(animated);
        forwardAppearance(false, false, animated);
        appearanceDidForwardEnd(false, animated);
    }
}

void ViewController::forwardAppearance(bool begin, bool isAppearing, bool animated) {
    if (!view_)
        return;
    auto children = children_;
    for (const auto& child : children) {
        if (!child->view_ || !child->view_->isDescendantOfView(view_.get()))
            continue;
        if (begin) {
            child->beginAppearanceTransition(isAppearing, animated);
        } else {
            auto expected = isAppearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
            if (child->appearance_ == expected)
                child->endAppearanceTransition();
        }
    }
}

// Titles and items.

void ViewController::setTitle(std::optional<std::string> title) {
    title_ = title;
    navigationItem()->setTitle(title);
    if (tabBarItem_)
        tabBarItem_->setTitle(title);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_)
        navigationItem_ = NavigationItem::create(title_);
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_)
        tabBarItem_ = TabBarItem::create(title_);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    if (auto tabs = tabBarController())
        tabs->tabItemsDidChange();
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    toolbarItems_ = std::move(items);
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->updateToolbarItems(animated);
}

// Containment.

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this || child->parent_.lock().get() == this)
        return;
    if (child->parentViewController())
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = sharedFromThis();
}

void ViewController::removeFromParentViewController() {
    auto keepAlive = sharedFromThis();
    auto parent = parent_.lock();
    if (!parent)
        return;
    std::erase(parent->children_, keepAlive);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p))
            return tabs;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto root = sharedFromThis();
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

std::shared_ptr<ViewController> ViewController::topPresented() {
    auto top = sharedFromThis();
    while (top->presented_)
        top = top->presented_;
    return top;
}

// The window.

void ViewController::windowRootDidChange(Window& window, const std::shared_ptr<ViewController>& oldRoot,
                                         const std::shared_ptr<ViewController>& newRoot) {
    if (oldRoot == newRoot)
        return;
    bool visible = !window.isHidden();
    if (oldRoot) {
        auto shown = oldRoot->topPresented();
        if (visible)
            shown->beginAppearanceTransition(false, false);
        if (oldRoot->view_ && oldRoot->view_->superview().get() == &window)
            oldRoot->view_->removeFromSuperview();
        if (visible)
            shown->endAppearanceTransition();
    }
    if (newRoot) {
        const auto& view = newRoot->view();
        Rect bounds = window.bounds();
        if (base::Device::systemMajorVersion() >= 7 || newRoot->wantsFullScreenLayout)
            view->setFrame(bounds);
        else
            view->setFrame({0, kStatusBarHeight, bounds.width(), bounds.height() - kStatusBarHeight});
        view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
        window.insertSubviewAtIndex(view, 0);
        if (visible) {
            newRoot->beginAppearanceTransition(true, false);
            newRoot->endAppearanceTransition();
        }
    }
}

void ViewController::windowVisibilityDidChange(Window& window, bool visible) {
    auto root = window.rootViewController();
    if (!root)
        return;
    auto shown = root->topPresented();
    shown->beginAppearanceTransition(visible, false);
    shown->endAppearanceTransition();
}

}  // namespace ui
