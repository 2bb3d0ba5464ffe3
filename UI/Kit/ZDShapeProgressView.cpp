#include "UI/Kit/ZDShapeProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/Timer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kSliceDegrees = 330;
constexpr double kTickInterval = 0.2;
}  // namespace

std::shared_ptr<ZDShapeLayer> ZDShapeLayer::create() {
    return std::shared_ptr<ZDShapeLayer>(new ZDShapeLayer);
}

void ZDShapeLayer::setPath(ui::BezierPath path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

bool ZDShapeLayer::drawInContext(ui::GraphicsContext& context) {
    if (path_.isEmpty()) return false;
    context.setFillColor(ui::Color::black());
    context.addPath(path_);
    context.fillPath();
    return true;
}

std::shared_ptr<ZDShapeProgressView> ZDShapeProgressView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDShapeProgressView> view(new ZDShapeProgressView);
    view->initWithFrame(frame);
    return view;
}

ZDShapeProgressView::~ZDShapeProgressView() {
    if (timer_) timer_->invalidate();
}

void ZDShapeProgressView::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    layer()->setContentsScale(ui::Screen::mainScreen()->scale());
    // The circle through the corners of a square view, centred on it.
    const double w = frame.size.width;
    const double r = w * std::numbers::sqrt2 / 2;
    maskLayer_ = ZDShapeLayer::create();
    maskLayer_->setFrame(ui::Rect(w / 2 - r, w / 2 - r, 2 * r, 2 * r));
    startAngle_ = kPi / 6;
    progress_ = 0;
    updateMask(*maskLayer_);
    layer()->setMask(maskLayer_);
}

void ZDShapeProgressView::setShapeImage(const std::shared_ptr<const ui::Image>& image) {
    layer()->setContents(image);
}

void ZDShapeProgressView::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    updateMask(*maskLayer_);
}

void ZDShapeProgressView::updateMask(ZDShapeLayer& shapeLayer) {
    const double R = shapeLayer.bounds().size.width / 2;
    const ui::Point centre{R, R};
    const double sweep = progress_ * kSliceDegrees * kPi / 180;
    ui::BezierPath path;
    path.moveTo(centre);
    path.addLineTo(ui::Point{R + R * std::sin(startAngle_), R - R * std::cos(startAngle_)});
    path.addArc(centre, R, startAngle_ - kPi / 2, startAngle_ + sweep - kPi / 2,
                ui::ArcDirection::Clockwise);
    const double end = startAngle_ + sweep;
    path.moveTo(ui::Point{R + R * std::sin(end), R - R * std::cos(end)});
    path.addLineTo(centre);
    shapeLayer.setPath(std::move(path));
    setNeedsDisplay();
}

void ZDShapeProgressView::startAnimation() {
    startAngle_ = 0;
    progress_ = 1;
    isAnimating_ = true;
    if (!timer_) {
        std::weak_ptr<ZDShapeProgressView> weak =
            std::static_pointer_cast<ZDShapeProgressView>(sharedFromThis());
        timer_ = base::Timer::scheduled(
            kTickInterval, true,
            [weak](base::Timer&) {
                if (auto view = weak.lock()) view->onTick();
            },
            weak);
    }
}

void ZDShapeProgressView::onTick() {
    startAngle_ += kPi / 6;
    if (startAngle_ > 2 * kPi) startAngle_ -= 2 * kPi;
    updateMask(*maskLayer_);
}

void ZDShapeProgressView::endAnimation() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    startAngle_ = kPi / 6;
    progress_ = 1;
    isAnimating_ = false;
}
