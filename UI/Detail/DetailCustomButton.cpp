#include "UI/Detail/DetailCustomButton.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<DetailCustomButton> DetailCustomButton::create(const ui::Rect& frame) {
    auto button = std::shared_ptr<DetailCustomButton>(new DetailCustomButton());
    button->initWithFrame(frame);
    return button;
}

void DetailCustomButton::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    const ui::Rect whole{0, 0, frame.width(), frame.height()};
    bgView_ = ui::ImageView::create(whole);
    addSubview(bgView_);
    titleLabel_ = ui::Label::create(whole);
    titleLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(titleLabel_);
    btn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btn_->setFrame(whole);
    btn_->setBackgroundColor(ui::Color::clear());
    addSubview(btn_);
    std::weak_ptr<DetailCustomButton> self = std::static_pointer_cast<DetailCustomButton>(sharedFromThis());
    auto target = std::static_pointer_cast<void>(sharedFromThis());
    auto forward = [self](void (DetailCustomButton::*handler)(ui::Control&)) {
        return [self, handler](ui::Control& sender, unsigned) {
            if (auto button = self.lock()) ((*button).*handler)(sender);
        };
    };
    btn_->addTarget(target, forward(&DetailCustomButton::didButtonDown), ui::ControlEventTouchDown);
    btn_->addTarget(target, forward(&DetailCustomButton::didButtonUp), ui::ControlEventTouchUpInside);
    btn_->addTarget(target, forward(&DetailCustomButton::didButtonDragCancel), ui::ControlEventTouchCancel);
    enabled_ = true;
}

void DetailCustomButton::setNormalImg(std::shared_ptr<ui::Image> image) {
    normalImg_ = std::move(image);
    bgView_->setImage(normalImg_);
}

void DetailCustomButton::setHightlightImg(std::shared_ptr<ui::Image> image) { hightlightImg_ = std::move(image); }

void DetailCustomButton::removeCover() {
    if (disableView_) disableView_->removeFromSuperview();
    disableView_ = nullptr;
}

void DetailCustomButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    btn_->setEnabled(enabled);
    removeCover();
}

void DetailCustomButton::setEnabled(bool enabled, double alpha) {
    setEnabled(enabled);
    if (enabled) return;
    disableView_ = ui::View::create({0, 0, frame().width(), frame().height()});
    disableView_->setBackgroundColor(ui::Color::whiteColor());
    disableView_->setAlpha(alpha);
    addSubview(disableView_);
}

void DetailCustomButton::didButtonDown(ui::Control&) { bgView_->setImage(hightlightImg_); }

void DetailCustomButton::didButtonUp(ui::Control&) {
    bgView_->setImage(normalImg_);
    if (sel_) sel_(*this);
}

void DetailCustomButton::didButtonDragCancel(ui::Control&) { bgView_->setImage(normalImg_); }
