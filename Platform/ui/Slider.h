// Sliders: a value between a minimum and a maximum, chosen by dragging a round thumb along a
// track.
//
// Contract: main thread only. The value is always within [minimumValue, maximumValue]
// (setting a bound moves the other bound and the value when needed). Only a touch that
// begins on the thumb (or within 10 points of it) drags; while it drags, ValueChanged is sent
// on each change when `continuous`, else once on lift-off if the value changed. setValue sends
// nothing.
#pragma once

#include <memory>

#include "ui/Control.h"

namespace ui {

class Slider : public Control {
public:
    static constexpr double kThumbDiameter = 28;
    static constexpr double kHeight = 31;

    static std::shared_ptr<Slider> create(const Rect& frame = {});
    std::string className() const override { return "Slider"; }

    double value() const { return value_; }
    // Clamped to the bounds. The change is drawn at once (animated or not).
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimumValue_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximumValue_; }
    void setMaximumValue(double value);
    bool continuous = true;

    const Color& minimumTrackTintColor() const { return minimumTrackTintColor_; }
    void setMinimumTrackTintColor(const Color& color);
    const Color& maximumTrackTintColor() const { return maximumTrackTintColor_; }
    void setMaximumTrackTintColor(const Color& color);
    const Color& thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const Color& color);

    // Where the track and the thumb go within `bounds`.
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;

    // Keeps the width; the slider's own height.
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void initWithFrame(const Rect& frame) override;

    bool beginTrackingWithTouch(Touch& touch, Event* event) override;
    bool continueTrackingWithTouch(Touch& touch, Event* event) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;

protected:
    Slider() = default;

private:
    double valueAtThumbCenter(double x) const;

    double value_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 1;
    double grabOffset_ = 0;       // finger x minus thumb centre at touch-down
    double valueAtTouchDown_ = 0;
    Color minimumTrackTintColor_ = Color::hex(0x007aff);
    Color maximumTrackTintColor_ = Color::hex(0xb7b7b7);
    Color thumbTintColor_ = Color::whiteColor();
};

}  // namespace ui
