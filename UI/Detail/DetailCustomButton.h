// The image button of the item detail pages and the purchase sheet: a background that shows
// the normal image, or the pressed one while a finger is down; a title label over it; a
// transparent touch button on top; an action called on a release inside; and a disabled look
// made of a translucent white cover laid over everything.
//
// Contract: main thread only. The target is held weakly: a target that has gone is not
// called. Subviews bottom to top: background, title, touch button, then the cover when
// disabled with an alpha.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
class Image;
class ImageView;
class Label;
}  // namespace ui

class DetailCustomButton : public ui::View {
public:
    static std::shared_ptr<DetailCustomButton> create(const ui::Rect& frame);
    std::string className() const override { return "DetailCustomButton"; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::View>& disableView() const { return disableView_; }
    const std::shared_ptr<ui::Button>& touchButton() const { return btn_; }
    const std::shared_ptr<ui::Image>& normalImg() const { return normalImg_; }
    const std::shared_ptr<ui::Image>& hightlightImg() const { return hightlightImg_; }
    bool enabled() const { return enabled_; }

    // Kept and shown at once.
    void setNormalImg(std::shared_ptr<ui::Image> image);
    // Kept; shown only while pressed.
    void setHightlightImg(std::shared_ptr<ui::Image> image);
    // `selector` is called on `target` with this button after a release inside.
    template <class Target>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*selector)(DetailCustomButton&)) {
        std::weak_ptr<Target> weak = target;
        sel_ = [weak, selector](DetailCustomButton& button) {
            if (auto strong = weak.lock()) ((*strong).*selector)(button);
        };
    }
    // Touches taken or refused; the cover is removed either way.
    void setEnabled(bool enabled);
    // As setEnabled; disabling lays a white cover of `alpha` over the whole button (one
    // cover at most: an earlier one goes).
    void setEnabled(bool enabled, double alpha);

    void initWithFrame(const ui::Rect& frame) override;

protected:
    DetailCustomButton() = default;

private:
    void didButtonDown(ui::Control& sender);
    void didButtonUp(ui::Control& sender);
    void didButtonDragCancel(ui::Control& sender);
    void removeCover();

    std::shared_ptr<ui::Button> btn_;
    std::function<void(DetailCustomButton&)> sel_;
    bool enabled_ = true;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Image> hightlightImg_;
    std::shared_ptr<ui::Image> normalImg_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::View> disableView_;
};
