#include "UI/Login/ZDRefreshView.h"

#include <numbers>

#include "Assist/ZDImage.h"
#include "base/Timer.h"
#include "ui/ImageView.h"

std::shared_ptr<ZDRefreshView> ZDRefreshView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDRefreshView>(new ZDRefreshView());
    view->initWithFrame(frame);
    return view;
}

ZDRefreshView::~ZDRefreshView() {
    if (timer_) timer_->invalidate();
}

void ZDRefreshView::initWithFrame(const ui::Rect& frame) {
    ui::Button::initWithFrame(frame);
    refreshImage_ = ui::ImageView::withImage(ZDImage::imageNamed("darev_icon_vcode_refresh_nor"));
    refreshImage_->setCenter(bounds().center());
    refreshImage_->autoresizingMask =
        ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
        ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin;
    addSubview(refreshImage_);
}

void ZDRefreshView::setRefreshImage(std::shared_ptr<ui::Image> image) {
    refreshImage_->setImage(std::move(image));
}

void ZDRefreshView::startRefresh() {
    stop_ = false;
    degree_ = 0;
    invalidateRefreshTimer();
    std::weak_ptr<ZDRefreshView> weak =
        std::static_pointer_cast<ZDRefreshView>(shared_from_this());
    timer_ = base::Timer::scheduled(
        kRefreshInterval, true,
        [weak](base::Timer&) {
            if (auto self = weak.lock()) self->refreshCallback();
        },
        weak);
}

void ZDRefreshView::refreshCallback() {
    degree_ = (degree_ + kDegreeStep) % 360;
    if (stop_ && degree_ % 180 == 0) invalidateRefreshTimer();
    refreshImage_->setTransform(
        ui::AffineTransform::rotation(degree_ * std::numbers::pi / 180.0));
}

void ZDRefreshView::stopRefresh() { stop_ = true; }

void ZDRefreshView::invalidateRefreshTimer() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}
