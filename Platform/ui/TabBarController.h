// Tab bar controllers: a row of tabs, one child controller shown at a time above the tab bar.
//
// Contract:
// - Main thread only. The controller holds its children and its tab bar strongly, its delegate
//   weakly. Its view holds two subviews: the content view (first) that holds the selected
//   child's view, and the tab bar (second) along the bottom edge, 49 points high; the content
//   ends where the bar begins (the bar's current height counts, so a bar made taller or lower
//   keeps its size).
// - The tab bar shows each child's tabBarItem. A tap on an item asks the delegate
//   (shouldSelectViewController; false refuses and nothing changes), selects the child, then
//   tells the delegate (didSelectViewController). Tapping the selected tab again pops a
//   navigation controller to its root. Selecting in code tells nobody.
// - Switching tabs while on screen: old willDisappear, new willAppear, old didDisappear, new
//   didAppear, with no animation.
// - While the selected child is a navigation controller with a controller in its stack that
//   hidesBottomBarWhenPushed, the tab bar is hidden and the content takes the full height.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ui/TabBar.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual std::optional<bool> tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) {
        return std::nullopt;
    }
    virtual void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController, public TabBarDelegate {
public:
    static constexpr size_t kNoSelection = static_cast<size_t>(-1);

    static std::shared_ptr<TabBarController> create();
    void init() override;
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children_; }
    // Keeps the selected child when it stays; else the same index when it still exists, else 0.
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    // kNoSelection when there are no children.
    size_t selectedIndex() const { return selectedIndex_; }
    // An index beyond the children does nothing.
    virtual void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // The view that holds the selected child's view.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::weak_ptr<TabBarControllerDelegate> delegate;

    // Lays the content and the tab bar out now.
    void layoutContent();
    // Hides or shows the tab bar for the selected child's stack (see the contract).
    void updateTabBarVisibility();
    // Takes the children's tab bar items again.
    void tabItemsDidChange();

    void loadView() override;
    std::optional<bool> tabBarShouldSelectItem(TabBar& bar, TabBarItem& item) override;
    void tabBarDidSelectItem(TabBar& bar, TabBarItem& item) override;

protected:
    TabBarController() = default;

private:
    void showSelected();
    size_t indexOfItem(const TabBarItem& item) const;

    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ViewController> shown_;
    size_t selectedIndex_ = kNoSelection;
};

}  // namespace ui
