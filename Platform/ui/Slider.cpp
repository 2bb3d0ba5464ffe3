#include "ui/Slider.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kTrackHeight = 2;
// How far around the thumb a touch still grabs it.
constexpr double kGrabSlop = 10;

}  // namespace

std::shared_ptr<Slider> Slider::create(const Rect& frame) {
    auto slider = std::shared_ptr<Slider>(new Slider());
    slider->initWithFrame(frame);
    return slider;
}

void Slider::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    setContentMode(ContentMode::Redraw);
}

void Slider::setValue(double value, bool) {
    value = std::clamp(value, minimumValue_, maximumValue_);
    if (value == value_)
        return;
    value_ = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    minimumValue_ = value;
    maximumValue_ = std::max(maximumValue_, value);
    value_ = std::clamp(value_, minimumValue_, maximumValue_);
    setNeedsDisplay();
}

void Slider::setMaximumValue(double value) {
    maximumValue_ = value;
    minimumValue_ = std::min(minimumValue_, value);
    value_ = std::clamp(value_, minimumValue_, maximumValue_);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(const Color& color) {
    minimumTrackTintColor_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(const Color& color) {
    maximumTrackTintColor_ = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(const Color& color) {
    thumbTintColor_ = color;
    setNeedsDisplay();
}

// Geometry: the thumb's centre runs from half a thumb in from the left edge to half a thumb
// in from the right; the track spans that range, centred vertically.

Rect Slider::trackRectForBounds(const Rect& bounds) const {
    double inset = kThumbDiameter / 2;
    double width = std::max(0.0, bounds.width() - 2 * inset);
    return {bounds.x() + inset, bounds.midY() - kTrackHeight / 2, width, kTrackHeight};
}

Rect Slider::thumbRectForBounds(const Rect&, const Rect& trackRect, double value) const {
    double range = maximumValue_ - minimumValue_;
    double fraction = range > 0 ? (value - minimumValue_) / range : 0;
    double centerX = trackRect.x() + fraction * trackRect.width();
    return {centerX - kThumbDiameter / 2, trackRect.midY() - kThumbDiameter / 2, kThumbDiameter, kThumbDiameter};
}

double Slider::valueAtThumbCenter(double x) const {
    Rect track = trackRectForBounds(bounds());
    if (track.width() <= 0)
        return minimumValue_;
    double fraction = std::clamp((x - track.x()) / track.width(), 0.0, 1.0);
    return minimumValue_ + fraction * (maximumValue_ - minimumValue_);
}

Size Slider::sizeThatFits(Size) const {
    return {bounds().width(), kHeight};
}

// Tracking.

bool Slider::beginTrackingWithTouch(Touch& touch, Event*) {
    Point p = touch.locationInView(this);
    Rect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), value_);
    if (!thumb.insetBy(-kGrabSlop, -kGrabSlop).contains(p))
        return false;
    grabOffset_ = p.x - thumb.midX();
    valueAtTouchDown_ = value_;
    return true;
}

bool Slider::continueTrackingWithTouch(Touch& touch, Event*) {
    double before = value_;
    setValue(valueAtThumbCenter(touch.locationInView(this).x - grabOffset_));
    if (continuous && value_ != before)
        sendActionsForControlEvents(ControlEventValueChanged);
    return true;
}

void Slider::endTrackingWithTouch(Touch*, Event*) {
    if (!continuous && value_ != valueAtTouchDown_)
        sendActionsForControlEvents(ControlEventValueChanged);
}

// Drawing: the track left of the thumb in the minimum tint, right of it in the maximum tint,
// then the thumb with a soft shadow.

void Slider::drawRect(GraphicsContext& context, const Rect& rect) {
    Rect track = trackRectForBounds(rect);
    Rect thumb = thumbRectForBounds(rect, track, value_);
    double split = thumb.midX();
    GraphicsStateSaver saver(context);
    if (!isEnabled())
        context.setAlpha(0.5);
    context.setFillColor(maximumTrackTintColor_);
    context.beginPath();
    context.addRoundedRect(track, kTrackHeight / 2);
    context.fillPath();
    context.save();
    context.clipToRect({track.x(), track.y(), split - track.x(), track.height()});
    context.setFillColor(minimumTrackTintColor_);
    context.beginPath();
    context.addRoundedRect(track, kTrackHeight / 2);
    context.fillPath();
    context.restore();
    context.setShadow({0, 2}, 4, Color::white(0, 0.25));
    context.setFillColor(thumbTintColor_);
    context.fillEllipseInRect(thumb.insetBy(0.5, 0.5));
}

}  // namespace ui
