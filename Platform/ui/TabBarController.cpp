#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/NavigationController.h"
#include "ui/ViewSupport.h"

namespace ui {

std::shared_ptr<TabBarController> TabBarController::create() {
    auto tabs = std::shared_ptr<TabBarController>(new TabBarController());
    tabs->init();
    return tabs;
}

void TabBarController::init() {
    ViewController::init();
    tabBar_ = TabBar::create({0, 0, applicationFrame().width(), TabBar::kHeight});
    tabBar_->delegate = std::static_pointer_cast<TabBarController>(sharedFromThis());
}

void TabBarController::loadView() {
    auto self = std::static_pointer_cast<TabBarController>(sharedFromThis());
    Rect frame = applicationFrame();
    auto view = view_support::ContainerView<TabBarController>::make(self, frame);
    view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    double barHeight = TabBar::kHeight;
    contentView_ = View::create({0, 0, frame.width(), frame.height() - barHeight});
    contentView_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    view->addSubview(contentView_);
    tabBar_->setFrame({0, frame.height() - barHeight, frame.width(), barHeight});
    view->addSubview(tabBar_);
    setView(view);
    showSelected();
    updateTabBarVisibility();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selectedIndex_ < children_.size() ? children_[selectedIndex_] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(children_.begin(), children_.end(), controller);
    if (it != children_.end())
        setSelectedIndex(static_cast<size_t>(it - children_.begin()));
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    auto keepAlive = sharedFromThis();
    auto previous = selectedViewController();
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& c : controllers) {
        if (c && c.get() != this && std::find(list.begin(), list.end(), c) == list.end() &&
            c->presenting_.expired() && (!c->parentViewController() || c->parentViewController().get() == this))
            list.push_back(std::move(c));
    }
    // Children that leave: the shown one disappears first.
    auto old = children_;
    for (const auto& c : old) {
        if (std::find(list.begin(), list.end(), c) != list.end())
            continue;
        c->willMoveToParentViewController(nullptr);
        if (c == shown_) {
            bool onScreen = isVisible();
            if (onScreen)
                c->beginAppearanceTransition(false, false);
            if (c->isViewLoaded())
                c->view()->removeFromSuperview();
            shown_ = nullptr;
            if (onScreen)
                c->endAppearanceTransition();
        }
        c->removeFromParentViewController();
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (const auto& c : list) {
        if (c->parentViewController().get() != this) {
            addChildViewController(c);
            added.push_back(c);
        }
    }
    children_ = list;
    for (const auto& c : added)
        c->didMoveToParentViewController(this);

    auto kept = std::find(list.begin(), list.end(), previous);
    if (list.empty())
        selectedIndex_ = kNoSelection;
    else if (kept != list.end())
        selectedIndex_ = static_cast<size_t>(kept - list.begin());
    else if (selectedIndex_ == kNoSelection || selectedIndex_ >= list.size())
        selectedIndex_ = 0;
    tabItemsDidChange();
    showSelected();
    updateTabBarVisibility();
}

void TabBarController::tabItemsDidChange() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& c : children_)
        items.push_back(c->tabBarItem());
    tabBar_->setItems(std::move(items));
    auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void TabBarController::setSelectedIndex(size_t index) {
    if (index >= children_.size() || index == selectedIndex_)
        return;
    selectedIndex_ = index;
    tabBar_->setSelectedItem(children_[index]->tabBarItem());
    showSelected();
    updateTabBarVisibility();
}

void TabBarController::showSelected() {
    if (!isViewLoaded())
        return;
    auto to = selectedViewController();
    auto from = shown_;
    if (to == from)
        return;
    auto keepAlive = sharedFromThis();
    bool onScreen = isVisible();
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    if (from && from->isViewLoaded() && from->view()->superview() == contentView_)
        from->view()->removeFromSuperview();
    shown_ = to;
    if (to) {
        const auto& view = to->view();
        view->setFrame(contentView_->bounds());
        view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
        contentView_->addSubview(view);
    }
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        // While this controller is itself appearing, its own end reaches the new child.
        if (to && appearance_ == AppearanceState::Appeared)
            to->endAppearanceTransition();
    }
}

void TabBarController::layoutContent() {
    if (!isViewLoaded())
        return;
    Rect bounds = view_->bounds();
    double barHeight = tabBar_->frame().height();
    tabBar_->setFrame({0, bounds.height() - barHeight, bounds.width(), barHeight});
    double contentHeight = tabBar_->isHidden() ? bounds.height() : bounds.height() - barHeight;
    contentView_->setFrame({0, 0, bounds.width(), std::max(0.0, contentHeight)});
}

void TabBarController::updateTabBarVisibility() {
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        hide = std::any_of(stack.begin(), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed; });
    }
    tabBar_->setHidden(hide);
    layoutContent();
}

size_t TabBarController::indexOfItem(const TabBarItem& item) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->tabBarItem_.get() == &item)
            return i;
    }
    return kNoSelection;
}

std::optional<bool> TabBarController::tabBarShouldSelectItem(TabBar&, TabBarItem& item) {
    size_t index = indexOfItem(item);
    if (index == kNoSelection)
        return false;
    if (auto d = delegate.lock()) {
        if (d->tabBarControllerShouldSelectViewController(*this, *children_[index]) == false)
            return false;
    }
    return true;
}

void TabBarController::tabBarDidSelectItem(TabBar&, TabBarItem& item) {
    size_t index = indexOfItem(item);
    if (index == kNoSelection)
        return;
    auto keepAlive = sharedFromThis();
    auto controller = children_[index];
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller))
            nav->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(index);
    }
    if (auto d = delegate.lock())
        d->tabBarControllerDidSelectViewController(*this, *controller);
}

}  // namespace ui
