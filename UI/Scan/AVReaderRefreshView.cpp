#include "UI/Scan/AVReaderRefreshView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace {
constexpr double kTickSeconds = 0.05;
constexpr int32_t kDegreesPerTick = 5;
}  // namespace

std::shared_ptr<AVReaderRefreshView> AVReaderRefreshView::create(const ui::Rect& frame) {
    auto pill = std::shared_ptr<AVReaderRefreshView>(new AVReaderRefreshView());
    pill->initWithFrame(frame);
    pill->rImageView_ = ui::ImageView::create();
    pill->rImageView_->setImage(ZDImage::imageNamed("darev_icon_vcode_refresh_nor.png"));
    pill->addSubview(pill->rImageView_);
    pill->rTextLabel_ = ui::Label::create();
    pill->rTextLabel_->setBackgroundColor(ui::Color::clear());
    pill->rTextLabel_->setTextColor(ui::Color::white(1, 0.7));
    pill->rTextLabel_->setFont(ui::Font::systemFont(14));
    pill->rTextLabel_->setText(base::Bundle::localizedString("QRRefresh_loading"));
    pill->addSubview(pill->rTextLabel_);
    return pill;
}

AVReaderRefreshView::~AVReaderRefreshView() { stopRefresh(); }

ui::Size AVReaderRefreshView::frameSize() const {
    const ui::Size text = ui::sizeWithFont(rTextLabel_->text(), rTextLabel_->font());
    const auto image = rImageView_->image();
    const ui::Size icon = image ? image->size() : ui::Size{};
    return {icon.width + 1.1 * text.width, std::max(icon.height, text.height)};
}

void AVReaderRefreshView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!isLayouted_)
        relayout();
}

void AVReaderRefreshView::relayout() {
    const ui::Rect bounds = this->bounds();
    const ui::Size text = ui::sizeWithFont(rTextLabel_->text(), rTextLabel_->font());
    const double labelWidth = 1.1 * text.width;
    const auto image = rImageView_->image();
    const ui::Size icon = image ? image->size() : ui::Size{};
    const double w = bounds.size.width, h = bounds.size.height;
    // The icon keeps its turn: placed by centre and bounds, not by frame.
    rImageView_->setBounds({0, 0, icon.width, icon.height});
    rImageView_->setCenter({w / 2 - (icon.width + labelWidth) / 2 + icon.width / 2, h / 2});
    rTextLabel_->setFrame({icon.width + w / 2 - (labelWidth + icon.width) / 2, h / 2 - text.height / 2, labelWidth,
                           text.height});
    isLayouted_ = true;
}

void AVReaderRefreshView::setRefreshImage(const std::shared_ptr<ui::Image>& image) {
    rImageView_->setImage(image);
    isLayouted_ = false;
    setNeedsLayout();
}

void AVReaderRefreshView::startRefresh() {
    if (isRefreshing_)
        return;
    isRefreshing_ = true;
    refreshDegree_ = 0;
    if (rotationTimer_)
        rotationTimer_->invalidate();
    std::weak_ptr<AVReaderRefreshView> weak = std::static_pointer_cast<AVReaderRefreshView>(shared_from_this());
    rotationTimer_ = base::Timer::scheduled(kTickSeconds, true, [weak](base::Timer&) {
        if (auto pill = weak.lock())
            pill->tick();
    });
}

void AVReaderRefreshView::stopRefresh() {
    if (!isRefreshing_)
        return;
    isRefreshing_ = false;
    if (rotationTimer_)
        rotationTimer_->invalidate();
    rotationTimer_ = nullptr;
}

void AVReaderRefreshView::tick() {
    refreshDegree_ = (refreshDegree_ + kDegreesPerTick) % 360;
    rImageView_->layer()->setTransform(
        ui::Transform3D::rotation(refreshDegree_ * std::numbers::pi / 180.0, 0, 0, 1));
}
