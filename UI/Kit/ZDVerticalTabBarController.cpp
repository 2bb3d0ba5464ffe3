#include "UI/Kit/ZDVerticalTabBarController.h"

#include <algorithm>

#include "ui/TabBar.h"

std::shared_ptr<ZDVerticalTabBarController> ZDVerticalTabBarController::create() {
    std::shared_ptr<ZDVerticalTabBarController> controller(new ZDVerticalTabBarController());
    controller->init();
    return controller;
}

void ZDVerticalTabBarController::init() {
    ui::ViewController::init();
    tabBarWidth_ = 60;
    setSelectedIndex(kNoSelection);  // no screens yet: changes nothing
}

const std::shared_ptr<ZDVerticalTabBar>& ZDVerticalTabBarController::tabBar() {
    if (!tabBar_) {
        tabBar_ = ZDVerticalTabBar::create({0, 0, 100, 100});
        tabBar_->autoresizingMask = ui::Autoresizing::FlexibleHeight | ui::Autoresizing::FlexibleRightMargin;
        tabBar_->setDelegate(std::static_pointer_cast<ZDVerticalTabBarController>(sharedFromThis()));
    }
    return tabBar_;
}

void ZDVerticalTabBarController::setTabBar(std::shared_ptr<ZDVerticalTabBar> tabBar) {
    tabBar_ = std::move(tabBar);
}

void ZDVerticalTabBarController::loadView() {
    auto view = ui::View::create(applicationFrame());
    view->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view->autoresizesSubviews = true;
    setView(view);
    const auto& bar = tabBar();
    bar->setFrame({0, 0, tabBarWidth_, view->bounds().height()});
    bar->setBackgroundColor(ui::Color::black());
    bar->setAlpha(0.9);
    view->addSubview(bar);
}

void ZDVerticalTabBarController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers,
                                                    bool) {
    // The screen shown until now leaves before the list is replaced, so it does not stay
    // beneath the new one.
    if (auto shown = selectedViewController()) {
        if (shown->isViewLoaded())
            shown->view()->removeFromSuperview();
        shown->removeFromParentViewController();
    }
    viewControllers_ = std::move(controllers);
    std::vector<std::shared_ptr<ui::TabBarItem>> items;
    items.reserve(viewControllers_.size());
    for (const auto& controller : viewControllers_)
        items.push_back(controller->tabBarItem());
    tabBar()->setItems(std::move(items));
    selectedIndex_ = kNoSelection;
    if (!viewControllers_.empty())
        setSelectedIndex(0);
}

void ZDVerticalTabBarController::setSelectedIndex(uint32_t index) {
    if (index == selectedIndex_ || index >= viewControllers_.size())
        return;
    const auto& next = viewControllers_[index];
    addChildViewController(next);
    const auto& container = view();
    const ui::Rect b = container->bounds();
    const auto& nextView = next->view();
    nextView->setFrame({tabBarWidth_, 0, b.width() - tabBarWidth_, b.height()});
    nextView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    container->addSubview(nextView);
    if (selectedIndex_ != kNoSelection && selectedIndex_ < viewControllers_.size()) {
        const auto& previous = viewControllers_[selectedIndex_];
        previous->view()->removeFromSuperview();
        previous->removeFromParentViewController();
    }
    selectedIndex_ = index;
    const auto& items = tabBar()->items();
    if (index < items.size())
        tabBar()->setSelectedItem(items[index]);
    if (auto listener = delegate.lock())
        listener->tabBarControllerDidSelectViewController(*this, *next);
}

std::shared_ptr<ui::ViewController> ZDVerticalTabBarController::selectedViewController() const {
    if (selectedIndex_ >= viewControllers_.size())
        return nullptr;
    return viewControllers_[selectedIndex_];
}

void ZDVerticalTabBarController::setSelectedViewController(const std::shared_ptr<ui::ViewController>& controller) {
    const auto it = std::find(viewControllers_.begin(), viewControllers_.end(), controller);
    if (it != viewControllers_.end())
        setSelectedIndex(static_cast<uint32_t>(it - viewControllers_.begin()));
}

bool ZDVerticalTabBarController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    if (auto shown = selectedViewController())
        return shown->shouldAutorotateToInterfaceOrientation(orientation);
    return true;
}

std::optional<ui::IndexPath> ZDVerticalTabBarController::tableViewWillSelectRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    auto listener = delegate.lock();
    if (listener && path.row >= 0 && static_cast<size_t>(path.row) < viewControllers_.size()) {
        const auto answer =
            listener->tabBarControllerShouldSelectViewController(*this, *viewControllers_[static_cast<size_t>(path.row)]);
        if (answer && !*answer)
            return table.indexPathForSelectedRow();
    }
    return path;
}

void ZDVerticalTabBarController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= 0)
        setSelectedIndex(static_cast<uint32_t>(path.row));
}
