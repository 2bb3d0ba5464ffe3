// The pop-up of a surprise egg: a 240 x 160 skinned box in a full-screen window of its own,
// with the egg's title, its message between two stars (the whole message: smaller, or wrapped
// onto more lines with the box growing taller, when it is long) and one (style 1) or two (style 2)
// buttons: the egg's action on the right (index 1), its cancel button on the left (index 0).
// Small scale animations bring it and take it away.
//
// Contract: main thread only. The delegate is held weakly. The alert's window holds the alert
// from show() until it goes; it goes at the end of its dismiss animation, also when that
// animation is cut short, and when the app leaves the foreground, so the window never stays
// over the app taking its touches. The window that was key before is key again afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

class EggAlertView;

class EggAlertViewDelegate {
public:
    virtual ~EggAlertViewDelegate() = default;
    // 1 for the right button, 0 for the left one.
    virtual void eggAlertClickedButtonAtIndex(EggAlertView& alert, int index) = 0;
};

class EggAlertView : public ui::View, public ui::AnimationDelegate {
public:
    static constexpr double kWidth = 240;
    static constexpr double kHeight = 160;

    // initWithStyle:title:message:buttons:delegate:; buttons: the action's title, then the
    // cancel button's. A style other than 1 or 2 acts as 2.
    static std::shared_ptr<EggAlertView> create(int style, const std::string& title, const std::string& message,
                                                const std::vector<std::string>& buttons,
                                                const std::shared_ptr<EggAlertViewDelegate>& delegate);
    std::string className() const override { return "EggAlertView"; }
    ~EggAlertView() override;

    void show();
    void setButtonTitle(const std::vector<std::string>& titles);
    void dismissWindow();
    void leftButtonClicked();
    void rightButtonClicked();
    void layoutSubviews() override;
    void animationDidStop(ui::Animation& animation, bool finished) override;

    int style() const { return style_; }
    // The box's height: kHeight, more when the message wraps onto more lines than its band
    // under the title holds.
    double preferredHeight() const;
    // Whether the alert's window is on screen.
    bool isShown() const { return currentWindow != nullptr; }

    std::shared_ptr<ui::ImageView> backgroundView, titleBackground, sepLine, leftStar, rightStar;
    std::shared_ptr<ui::Label> uititleLabel, uicontentLabel;
    std::shared_ptr<ui::Button> leftButton, rightButton;
    std::vector<std::string> buttonTitle;
    std::weak_ptr<ui::Window> origineWindow;
    std::shared_ptr<ui::Window> currentWindow;

private:
    void build(int style, const std::string& title, const std::string& message);
    void startShowAnimation();
    void startDismissAnimation();
    void tearDown();
    // The width the message has between the stars in a box `width` wide.
    double messageWidth(double width) const;

    int style_ = 2;
    std::weak_ptr<EggAlertViewDelegate> targetDelegate_;
    uint64_t backgroundToken_ = 0;
};
