#include "ui/Switch.h"

#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kThumbInset = 2;
constexpr double kToggleDuration = 0.25;
// A finger that moves farther than this drags the knob instead of tapping.
constexpr double kDragDistance = 5;

}  // namespace

std::shared_ptr<Switch> Switch::create(const Rect& frame) {
    auto control = std::shared_ptr<Switch>(new Switch());
    control->initWithFrame(frame);
    return control;
}

void Switch::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    thumb_ = View::create(thumbFrame(false));
    thumb_->userInteractionEnabled = false;
    thumb_->setBackgroundColor(thumbTintColor_);
    thumb_->layer()->setCornerRadius(thumbFrame(false).height() / 2);
    thumb_->layer()->setShadowOpacity(0.25);
    thumb_->layer()->setShadowOffset({0, 2});
    addSubview(thumb_);
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame({frame.origin, kSize});
}

Size Switch::sizeThatFits(Size) const {
    return kSize;
}

Rect Switch::thumbFrame(bool on) const {
    double side = kSize.height - 2 * kThumbInset;
    double x = on ? kSize.width - kThumbInset - side : kThumbInset;
    return {x, kThumbInset, side, side};
}

void Switch::setOn(bool on, bool animated) {
    if (on_ == on)
        return;
    on_ = on;
    setNeedsDisplay();
    if (!thumb_)
        return;
    Rect target = thumbFrame(on);
    auto thumb = thumb_;
    if (animated)
        View::animateWithDuration(kToggleDuration, [thumb, target] { thumb->setFrame(target); });
    else
        thumb->setFrame(target);
}

void Switch::setOnTintColor(const Color& color) {
    onTintColor_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const Color& color) {
    thumbTintColor_ = color;
    if (thumb_)
        thumb_->setBackgroundColor(color);
}

void Switch::stateDidChange() {
    setAlpha(isEnabled() ? 1 : 0.5);
}

// Tracking: a tap flips the switch; a drag sets it by where the finger is lifted.

bool Switch::beginTrackingWithTouch(Touch& touch, Event*) {
    dragged_ = false;
    touchStartX_ = touch.locationInView(this).x;
    return true;
}

bool Switch::continueTrackingWithTouch(Touch& touch, Event*) {
    if (std::abs(touch.locationInView(this).x - touchStartX_) > kDragDistance)
        dragged_ = true;
    return true;
}

void Switch::endTrackingWithTouch(Touch* touch, Event*) {
    if (!touch || !isTouchInside())
        return;
    bool on = dragged_ ? touch->locationInView(this).x >= bounds().midX() : !on_;
    if (on == on_)
        return;
    setOn(on, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::drawRect(GraphicsContext& context, const Rect& rect) {
    Rect track = rect.insetBy(0.5, 0.5);
    double radius = track.height() / 2;
    context.beginPath();
    context.addRoundedRect(track, radius);
    if (on_) {
        context.setFillColor(onTintColor_);
        context.fillPath();
    } else {
        context.setFillColor(Color::whiteColor());
        context.fillPath();
        context.beginPath();
        context.addRoundedRect(track, radius);
        context.setStrokeColor(Color::white(0.9));
        context.setLineWidth(1.5);
        context.strokePath();
    }
}

}  // namespace ui
