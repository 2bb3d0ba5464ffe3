// A two-position switch: a knob that slides 40 points between the left and the right end over
// a background picture, with a title over each half. A tap, or a swipe either way, sends the
// knob to the other end; the delegate hears where it went once it has arrived.
//
// Contract: main thread only. Made with create(...). The delegate is held weakly. The knob's
// frame changes at once (the slide is a view animation); the label colours of the end it
// leaves change at once, those of the end it reaches when the slide ends, with the delegate
// call. A toggle decides by the knob's x now: at 0 it goes right, anywhere else left.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

class ZDSwitchDelegate {
public:
    virtual ~ZDSwitchDelegate() = default;
    virtual void didMoveToLeft() = 0;
    virtual void didMoveToRight() = 0;
};

class ZDSwitch : public ui::View {
public:
    static constexpr double kKnobTravel = 40;
    static constexpr double kSlideDuration = 0.2;  // the platform's default view animation

    // initWithFrame:background:normalImg:pressImg:leftTitle:rightTitle:
    static std::shared_ptr<ZDSwitch> create(const ui::Rect& frame, std::shared_ptr<ui::Image> background,
                                            std::shared_ptr<ui::Image> normalImg,
                                            std::shared_ptr<ui::Image> pressImg, const std::string& leftTitle,
                                            const std::string& rightTitle);
    std::string className() const override { return "ZDSwitch"; }

    std::shared_ptr<ui::Button> btn;
    std::shared_ptr<ui::Label> leftTipLbl;
    std::shared_ptr<ui::Label> rightTipLbl;
    std::weak_ptr<ZDSwitchDelegate> delegate;

    // What a tap or a swipe does.
    void toggle();
    void moveToRight();
    void moveToLeft();

protected:
    ZDSwitch() = default;

private:
    // The knob's slide; then the title on the knob and the delegate's answer.
    void slideKnob(bool toRight);
    void build(std::shared_ptr<ui::Image> background, std::shared_ptr<ui::Image> normalImg,
               std::shared_ptr<ui::Image> pressImg, const std::string& leftTitle, const std::string& rightTitle);
    std::shared_ptr<ui::ImageView> backgroundView_;
};
