// The bottom bar of the shop page: the shop's logo, its followers count under the caption
// "关注者", and the page's buttons (follow, pin), each an icon over a title with a plain
// button over both. From system 7 a black system tool bar lies behind it.
//
// Contract: main thread only. Made with create(frame). A button's icon has the tag given,
// its title the tag + 1 and the button itself the tag + 2.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Color;
class ImageView;
class Label;
class Toolbar;
}  // namespace ui

class ShopToolBar : public ui::View {
public:
    static constexpr double kHeight = 50;

    static std::shared_ptr<ShopToolBar> create(const ui::Rect& frame);
    std::string className() const override { return "ShopToolBar"; }
    void initWithFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

    // addButtonAt:withIcon:title:target:action:tag:; the action runs on touch-up inside while
    // the target lives.
    void addButtonAt(double x, const std::string& icon, const std::string& title,
                     const std::shared_ptr<void>& target, std::function<void()> action, int tag);
    // The system tool bar's tint when there is one, else the bar's own background.
    void setBlurTintColor(const ui::Color& colour);

    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::ImageView>& shopLogoView() const { return shopLogoView_; }
    const std::shared_ptr<ui::Label>& followersLabel() const { return followersLabel_; }

protected:
    ShopToolBar() = default;

private:
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::ImageView> shopLogoView_;
    std::shared_ptr<ui::Label> followersLabel_;
};
