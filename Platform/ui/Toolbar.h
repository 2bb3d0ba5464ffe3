// Toolbars: a bar of bar button items laid out from left to right.
//
// Contract:
// - Main thread only. The toolbar holds its items strongly; changes to them lay the bar out
//   again at once.
// - Layout: items sit 8 points apart between 8-point margins, each as wide as its content (or
//   its width); fixed spaces take their width; flexible spaces share what is left equally.
// - Tapping an item's button runs the item's action (see BarButtonItem).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"

namespace ui {

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<Toolbar> create(const Rect& frame = {});
    std::string className() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image);

    // The view shown for an item (null for spaces or items not on the bar).
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    Toolbar() = default;

private:
    void updateBackground();
    void layoutItems();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::pair<const BarButtonItem*, std::shared_ptr<View>>> placed_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> tintColor_;
    std::optional<Color> barTintColor_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<ImageView> backgroundView_;
};

}  // namespace ui
