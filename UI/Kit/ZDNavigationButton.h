// The button of the navigation bar's bar buttons: dims while pressed and, on system 7 and
// later, reports alignment insets of 9 points on its outer side (left for a button in the left
// half of its superview, else right).
//
// Contract: main thread only. Made with create(). The button is its own target for the press
// events (touch-down dims; touch-up inside or outside and cancel restore the alpha). Its hit
// test applies the hit insets of UIButtonEX.
#pragma once

#include <memory>

#include "ui/Button.h"

class ZDNavigationButton : public ui::Button {
public:
    static std::shared_ptr<ZDNavigationButton> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNavigationButton"; }

    void btnPressed(ui::Control& sender);
    void btnPressedUp(ui::Control& sender);
    // True when the frame's x is less than half the superview's width.
    bool isLeftButton() const;
    // The navigation bar aligns the button's frame inset by these.
    ui::EdgeInsets alignmentRectInsets() const override;

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDNavigationButton() = default;
};
