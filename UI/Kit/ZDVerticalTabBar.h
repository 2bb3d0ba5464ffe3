// The column of a vertical tab container: a table with one 80-point row per tab bar item
// (ZDVerticalTabBar), each row (ZDVerticalTabBarButton) drawing the item's icon above its
// title and, while selected, the icon's shape filled with a tint under a glossy highlight.
//
// Contract: main thread only. The bar is its own data source; its table delegate is the
// container. The rows keep the tint colour without owning it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/TabBar.h"
#include "ui/TableView.h"

namespace ui {
class Image;
}

class ZDVerticalTabBarButton : public ui::TableViewCell {
public:
    static std::shared_ptr<ZDVerticalTabBarButton> create(ui::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
    std::string className() const override { return "ZDVerticalTabBarButton"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    const std::shared_ptr<ui::Image>& iconImage() const { return iconImage_; }
    void setIconImage(std::shared_ptr<ui::Image> image);
    // Opaque RGB 41, 147, 239 while unset.
    ui::Color selectedImageTintColor() const;
    void setSelectedImageTintColor(std::optional<ui::Color> color);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    ZDVerticalTabBarButton() = default;

private:
    std::shared_ptr<ui::Image> iconImage_;
    std::optional<ui::Color> selectedImageTintColor_;
};

class ZDVerticalTabBar : public ui::TableView, public ui::TableViewDataSource {
public:
    static constexpr double kRowHeight = 80;

    static std::shared_ptr<ZDVerticalTabBar> create(const ui::Rect& frame);
    std::string className() const override { return "ZDVerticalTabBar"; }
    void initWithFrame(const ui::Rect& frame) override;

    const std::vector<std::shared_ptr<ui::TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<ui::TabBarItem>> items);
    const std::shared_ptr<ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<ui::Image> image);
    const std::optional<ui::Color>& selectedImageTintColor() const { return selectedImageTintColor_; }
    void setSelectedImageTintColor(std::optional<ui::Color> color);
    const std::shared_ptr<ui::Image>& selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<ui::Image> image);
    const std::vector<ui::Color>& backgroundGradientColors() const { return backgroundGradientColors_; }
    void setBackgroundGradientColors(std::vector<ui::Color> colors);

    // The item of the selected row; null when none.
    std::shared_ptr<ui::TabBarItem> selectedItem() const;
    // Selects the item's row (scrolled to the bottom of the visible area); an item not in
    // `items` changes nothing.
    void setSelectedItem(const std::shared_ptr<ui::TabBarItem>& item);

    void layoutSubviews() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    ZDVerticalTabBar() = default;

private:
    std::vector<std::shared_ptr<ui::TabBarItem>> items_;
    std::shared_ptr<ui::Image> backgroundImage_;
    std::optional<ui::Color> selectedImageTintColor_;
    std::shared_ptr<ui::Image> selectionIndicatorImage_;
    std::vector<ui::Color> backgroundGradientColors_;
};
