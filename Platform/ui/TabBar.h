// Tab bars: a row of tab bar items, one selected, each showing an image, a title and an
// optional badge.
//
// Contract:
// - Main thread only. The bar holds its items strongly and its delegate weakly. Changes to an
//   item (title, images, badge, enabled) update its button at once.
// - Items share the bar's width equally and take its full height (49 points).
// - A tap on an enabled item asks the delegate (tabBarShouldSelectItem, answers false to
//   refuse), then selects the item and tells the delegate (tabBarDidSelectItem). Setting
//   selectedItem in code tells nobody. A tab bar controller is the delegate of its own bar.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/BarButtonItem.h"
#include "ui/Control.h"

namespace ui {

class ImageView;
class Label;
class TabBar;

class TabBarItem : public BarItem {
public:
    static std::shared_ptr<TabBarItem> create(std::optional<std::string> title = std::nullopt,
                                              std::shared_ptr<Image> image = nullptr, int tag = 0);
    static std::shared_ptr<TabBarItem> create(std::optional<std::string> title, std::shared_ptr<Image> image,
                                              std::shared_ptr<Image> selectedImage);

    const std::shared_ptr<Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // Shown in a badge over the item; none when unset.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value);
    // Both images at once (the older way of giving the selected one).
    void setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected);

protected:
    TabBarItem() = default;

private:
    std::shared_ptr<Image> selectedImage_;
    std::optional<std::string> badgeValue_;
};

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // Answer false to keep a tapped item from being selected.
    virtual std::optional<bool> tabBarShouldSelectItem(TabBar&, TabBarItem&) { return std::nullopt; }
    virtual void tabBarDidSelectItem(TabBar&, TabBarItem&) {}
};

// The button a tab bar shows for one item.
class TabBarButton : public Control {
public:
    static std::shared_ptr<TabBarButton> create(std::shared_ptr<TabBarItem> item);
    std::string className() const override { return "TabBarButton"; }

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The badge label; null while the item has no badge value.
    std::shared_ptr<Label> badgeLabel() const;

    // Shows the item's current state (called by the bar when the item changes).
    void update();
    void layoutSubviews() override;
    std::optional<std::string> dumpText() const override;

protected:
    TabBarButton() = default;
    void stateDidChange() override { update(); }

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
};

class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    static std::shared_ptr<TabBar> create(const Rect& frame = {});
    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_.lock(); }
    // Selects an item of the bar (or none); tells nobody.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    std::weak_ptr<TabBarDelegate> delegate;

    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    const std::optional<Color>& selectedImageTintColor() const { return selectedImageTintColor_; }
    void setSelectedImageTintColor(std::optional<Color> color);
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> selectionIndicatorImage;
    std::shared_ptr<Image> shadowImage;
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // The button showing an item (null when the item is not on the bar).
    std::shared_ptr<TabBarButton> buttonForItem(const TabBarItem& item) const;
    // What a tap on the item's button does.
    void itemTapped(const std::shared_ptr<TabBarItem>& item);

    Color titleColorFor(bool selected) const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    TabBar() = default;

private:
    void updateBackground();
    void layoutButtons();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::weak_ptr<TabBarItem> selectedItem_;
    std::optional<Color> tintColor_;
    std::optional<Color> selectedImageTintColor_;
    std::optional<Color> barTintColor_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<ImageView> backgroundView_;
    bool translucent_ = true;
};

}  // namespace ui
