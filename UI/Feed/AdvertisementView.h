// The feed tab's banner: a picture 10 points shorter than the view (the view's background
// shows in the strip below it), a text line over it and a close button in its top right
// corner. A touch that ends on the banner (not on the button) calls the target's action.
//
// Contract: main thread. The target is held weakly; the banner is interactive only while a
// target and an action are both set.
#pragma once

#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class AdvertisementView : public ui::View {
public:
    using Action = std::function<void()>;

    static constexpr double kBottomStrip = 10;
    static constexpr double kCloseSize = 30;

    static std::shared_ptr<AdvertisementView> create(const ui::Rect& frame);
    std::string className() const override { return "AdvertisementView"; }
    void initWithFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;

    // Keeps both only when both are given (else clears both); interactive exactly then.
    void setTarget(const std::shared_ptr<void>& target, Action action);

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

protected:
    AdvertisementView() = default;

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Button> closeButton_;
    std::weak_ptr<void> target_;
    Action action_;
};
