// A tab container whose tabs stand in a column on the left: one child screen at a time is
// shown to the right of a 60-point ZDVerticalTabBar.
//
// Contract: main thread only. The delegate is held weakly and each of its methods is
// optional. A selection adds the new screen before it removes the old one; replacing the
// screens removes the one shown first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UI/Kit/ZDVerticalTabBar.h"
#include "ui/ViewController.h"

class ZDVerticalTabBarController;

class ZDTabBarControllerDelegate {
public:
    virtual ~ZDTabBarControllerDelegate() = default;
    // Whether a touched tab may be shown; nullopt: not implemented (it may).
    virtual std::optional<bool> tabBarControllerShouldSelectViewController(ZDVerticalTabBarController&,
                                                                           ui::ViewController&) {
        return std::nullopt;
    }
    virtual void tabBarControllerDidSelectViewController(ZDVerticalTabBarController&, ui::ViewController&) {}
};

class ZDVerticalTabBarController : public ui::ViewController, public ui::TableViewDelegate {
public:
    // The selected index that stands for no shown screen.
    static constexpr uint32_t kNoSelection = 0x7FFFFFFF;

    static std::shared_ptr<ZDVerticalTabBarController> create();
    std::string className() const override { return "ZDVerticalTabBarController"; }
    void init() override;

    std::weak_ptr<ZDTabBarControllerDelegate> delegate;

    // Made on first use.
    const std::shared_ptr<ZDVerticalTabBar>& tabBar();
    void setTabBar(std::shared_ptr<ZDVerticalTabBar> tabBar);

    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const { return viewControllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated = false);

    uint32_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(uint32_t index);
    std::shared_ptr<ui::ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ui::ViewController>& controller);

    // Takes effect at the next loadView and the next selection.
    double tabBarWidth() const { return tabBarWidth_; }
    void setTabBarWidth(double width) { tabBarWidth_ = width; }

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    std::optional<ui::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZDVerticalTabBarController() = default;

private:
    std::shared_ptr<ZDVerticalTabBar> tabBar_;
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
    uint32_t selectedIndex_ = 0;
    double tabBarWidth_ = 60;
};
