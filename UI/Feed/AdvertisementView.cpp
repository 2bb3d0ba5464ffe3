#include "UI/Feed/AdvertisementView.h"

#include "Assist/ZDImage.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<AdvertisementView> AdvertisementView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<AdvertisementView>(new AdvertisementView());
    view->initWithFrame(frame);
    return view;
}

void AdvertisementView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    accessibilityIdentifier = "feed-banner";
    userInteractionEnabled = false;
    imageView_ = ui::ImageView::create({});
    addSubview(imageView_);
    contentLabel_ = ui::Label::create({});
    contentLabel_->setBackgroundColor(ui::Color::clear());
    contentLabel_->setFont(ui::Font::systemFont(14));
    contentLabel_->setTextAlignment(ui::TextAlignment::Left);
    contentLabel_->setTextColor(ui::Color::black());
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    addSubview(contentLabel_);
    closeButton_ = ui::Button::create({});
    closeButton_->accessibilityIdentifier = "feed-banner-close";
    closeButton_->setBackgroundColor(ui::Color::clear());
    closeButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    closeButton_->setImage(ZDImage::imageNamed("darev_button_adv_close.png"), ui::ControlStateNormal);
    closeButton_->setImageEdgeInsets({5, 5, 5, 5});
    addSubview(closeButton_);
    setNeedsLayout();
}

void AdvertisementView::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Size size = bounds().size;
    imageView_->setFrame({0, 0, size.width, size.height - kBottomStrip});
    contentLabel_->setFrame({10, 0, size.width - 20, size.height - kBottomStrip});
    closeButton_->setFrame({size.width - 35, 20, kCloseSize, kCloseSize});
}

void AdvertisementView::setTarget(const std::shared_ptr<void>& target, Action action) {
    if (target && action) {
        target_ = target;
        action_ = std::move(action);
        userInteractionEnabled = true;
    } else {
        target_.reset();
        action_ = nullptr;
        userInteractionEnabled = false;
    }
}

void AdvertisementView::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    if (target_.lock() && action_) {
        auto action = action_;
        action();
        return;
    }
    ui::View::touchesEnded(touches, event);
}
