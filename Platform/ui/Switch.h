// Switches: an on/off control with a knob that slides across a rounded track.
//
// Contract: main thread only. The switch keeps its own size (51 × 31 points) whatever frame it
// is given; only the origin is used. A tap flips it; a drag that moves the knob sets it by
// the side the finger is lifted on. Either sends ValueChanged when the value changed;
// setOn sends nothing.
#pragma once

#include <memory>

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    static std::shared_ptr<Switch> create(const Rect& frame = {});
    std::string className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    // The track's colour when on; the knob's colour.
    const Color& onTintColor() const { return onTintColor_; }
    void setOnTintColor(const Color& color);
    const Color& thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const Color& color);

    // The knob, a subview (its frame shows the state).
    const std::shared_ptr<View>& thumbView() const { return thumb_; }

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> dumpText() const override { return on_ ? "on" : "off"; }
    void initWithFrame(const Rect& frame) override;

    bool beginTrackingWithTouch(Touch& touch, Event* event) override;
    bool continueTrackingWithTouch(Touch& touch, Event* event) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;

protected:
    Switch() = default;
    void stateDidChange() override;

private:
    Rect thumbFrame(bool on) const;

    bool on_ = false;
    bool dragged_ = false;
    double touchStartX_ = 0;
    Color onTintColor_ = Color::hex(0x4cd964);
    Color thumbTintColor_ = Color::whiteColor();
    std::shared_ptr<View> thumb_;
};

}  // namespace ui
