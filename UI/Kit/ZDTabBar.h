// The app's custom tab bar: a row of ZDTabBarItem buttons laid over the system tab bar,
// each with an image above its title and a hint dot that can be shown on it. Before system
// version 7 the bar also shows the theme's stretched background picture.
//
// Contract:
// - Main thread only. The bar owns its items and its background view; its delegate is held
//   weakly (a gone delegate is not called).
// - Items share the bar's width equally and take its full height; they are added as subviews
//   and wired to itemDidClicked at layout.
// - Every per-index operation ignores an index outside the item list.
// - A tap only stores the index and tells the delegate; selected states change through
//   setSelectIndex (the tab bar controller calls it when it selects).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

class ThemeLib;
class ZDTabBar;

class ZDTabBarDelegate {
public:
    virtual ~ZDTabBarDelegate() = default;
    virtual void tabBarDidSelectAtIndex(ZDTabBar& /*tabBar*/, int32_t /*index*/) {}
};

// One tab: a button whose image sits above its title, with a hint dot.
class ZDTabBarItem : public ui::Button {
public:
    static constexpr const char* kHintImageName = "darev_bg_profile_new";
    static constexpr double kHintSize = 9;
    static constexpr double kHintRightInset = 22;  // the dot's left edge from the item's right edge
    static constexpr double kHintTop = 7;

    static std::shared_ptr<ZDTabBarItem> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDTabBarItem"; }

    // Shows the hint dot at (width - 22, 7, 9, 9); hides it.
    void displayHintView();
    void dismissHintView();
    bool isHintShown() const { return hintView->superview() != nullptr; }

    void layoutSubviews() override;
    void initWithFrame(const ui::Rect& frame) override;

    std::shared_ptr<ui::ImageView> hintView;

protected:
    ZDTabBarItem() = default;
};

class ZDTabBar : public ui::View {
public:
    static constexpr double kHeight = 46;
    static constexpr uint32_t kNormalTitleColor = 0x838992;
    static constexpr uint32_t kSelectedTitleColor = 0x8B0008;

    // The theme gives the background picture and its caps (before 7); null: no picture.
    static std::shared_ptr<ZDTabBar> create(const ui::Rect& frame, std::shared_ptr<const ThemeLib> theme);
    std::string className() const override { return "ZDTabBar"; }

    // The current items that are subviews leave the view; the new list is kept and laid out.
    void setTabBarItems(std::vector<std::shared_ptr<ZDTabBarItem>> items);
    const std::vector<std::shared_ptr<ZDTabBarItem>>& customerizeItems() const { return customerizeItems_; }
    // Stores the index; below the item count, the item at it becomes the only selected one.
    void setSelectIndex(int32_t index);
    int32_t selectIndex() const { return selectIndex_; }
    // The item at the index; null outside the list.
    std::shared_ptr<ZDTabBarItem> itemsAtIndex(int32_t index) const;
    // A tap on an item: stores its position and tells the delegate.
    void itemDidClicked(ZDTabBarItem& item);
    // The background picture (before 7 only: from 7 there is no background view).
    void setBackgroundImage(std::shared_ptr<ui::Image> image);

    // Title, images and the two title colours 0x838992 / 0x8B0008, no background pictures.
    void setTitle(const std::optional<std::string>& title, std::shared_ptr<ui::Image> normalImage,
                  std::shared_ptr<ui::Image> selectedImage, int32_t index);
    void setTitle(const std::optional<std::string>& title, const std::optional<ui::Color>& normalTitleColor,
                  const std::optional<ui::Color>& selectedTitleColor, std::shared_ptr<ui::Image> normalBgImage,
                  std::shared_ptr<ui::Image> selectedBgImage, std::shared_ptr<ui::Image> normalImage,
                  std::shared_ptr<ui::Image> selectedImage, int32_t index);

    void displayHintAtIndex(int32_t index);
    void dismissHintAtIndex(int32_t index);

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> backgroundImageView;  // null from system version 7
    std::weak_ptr<ZDTabBarDelegate> delegate;

protected:
    ZDTabBar() = default;

private:
    std::vector<std::shared_ptr<ZDTabBarItem>> customerizeItems_;
    int32_t selectIndex_ = 0;
};
