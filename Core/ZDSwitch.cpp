#include "Core/ZDSwitch.h"

#include "Assist/UIColorEX.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr ui::Rect kSwitchKnobFrame{0, 1, 44, 30};
constexpr double kSwitchTitleFontSize = 12;
constexpr uint32_t kSwitchDarkText = 0x2F2F2F;
constexpr uint32_t kSwitchDarkShadow = 0xF9F9F9;
constexpr uint32_t kSwitchLightShadow = 0x252525;

// Dark text with a light shadow: the title that lies over the knob.
void setSwitchTitleOnKnob(ui::Label& label) {
    label.setTextColor(UIColorEX::colorWithHexValue(kSwitchDarkText));
    label.shadowColor = UIColorEX::colorWithHexValue(kSwitchDarkShadow);
    label.setNeedsDisplay();
}

// White text with a dark shadow: the title that lies over the background.
void setSwitchTitleOnBackground(ui::Label& label) {
    label.setTextColor(ui::Color::whiteColor());
    label.shadowColor = UIColorEX::colorWithHexValue(kSwitchLightShadow);
    label.setNeedsDisplay();
}

std::shared_ptr<ui::Label> makeSwitchTitle(const ui::Rect& frame, const std::string& title) {
    auto label = ui::Label::create(frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kSwitchTitleFontSize));
    label->setBackgroundColor(ui::Color::clear());
    label->shadowOffset = {0, 1};
    label->setText(title);
    return label;
}

}  // namespace

std::shared_ptr<ZDSwitch> ZDSwitch::create(const ui::Rect& frame, std::shared_ptr<ui::Image> background,
                                           std::shared_ptr<ui::Image> normalImg, std::shared_ptr<ui::Image> pressImg,
                                           const std::string& leftTitle, const std::string& rightTitle) {
    auto view = std::shared_ptr<ZDSwitch>(new ZDSwitch());
    view->initWithFrame(frame);
    view->build(std::move(background), std::move(normalImg), std::move(pressImg), leftTitle, rightTitle);
    return view;
}

void ZDSwitch::build(std::shared_ptr<ui::Image> background, std::shared_ptr<ui::Image> normalImg,
                     std::shared_ptr<ui::Image> pressImg, const std::string& leftTitle,
                     const std::string& rightTitle) {
    const ui::Rect area = bounds();
    backgroundView_ = ui::ImageView::create(area);
    backgroundView_->setImage(std::move(background));
    addSubview(backgroundView_);

    btn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btn->setFrame(kSwitchKnobFrame);
    btn->setImage(std::move(normalImg), ui::ControlStateNormal);
    btn->setImage(std::move(pressImg), ui::ControlStateHighlighted);
    addSubview(btn);

    const double half = area.width() / 2;
    leftTipLbl = makeSwitchTitle({0, 0, half, area.height()}, leftTitle);
    setSwitchTitleOnKnob(*leftTipLbl);
    addSubview(leftTipLbl);
    rightTipLbl = makeSwitchTitle({half, 0, half, area.height()}, rightTitle);
    setSwitchTitleOnBackground(*rightTipLbl);
    addSubview(rightTipLbl);

    auto self = std::static_pointer_cast<ZDSwitch>(sharedFromThis());
    std::weak_ptr<ZDSwitch> weakSelf = self;
    auto onGesture = [weakSelf](ui::GestureRecognizer&) {
        if (auto view = weakSelf.lock())
            view->toggle();
    };
    addGestureRecognizer(ui::TapGestureRecognizer::create(onGesture, self));
    auto swipe = ui::SwipeGestureRecognizer::create(onGesture, self);
    swipe->direction = ui::SwipeDirectionLeft | ui::SwipeDirectionRight;
    addGestureRecognizer(swipe);
}

void ZDSwitch::toggle() {
    if (btn->frame().origin.x == 0)
        moveToRight();
    else
        moveToLeft();
}

void ZDSwitch::moveToRight() {
    setSwitchTitleOnBackground(*leftTipLbl);
    if (btn->frame().origin.x != 0)
        return;
    slideKnob(true);
}

void ZDSwitch::moveToLeft() {
    setSwitchTitleOnBackground(*rightTipLbl);
    if (btn->frame().origin.x == 0)
        return;
    slideKnob(false);
}

void ZDSwitch::slideKnob(bool toRight) {
    std::weak_ptr<ZDSwitch> weakSelf = std::static_pointer_cast<ZDSwitch>(sharedFromThis());
    View::animateWithDuration(
        kSlideDuration,
        [weakSelf, toRight] {
            if (auto view = weakSelf.lock()) {
                ui::Rect frame = view->btn->frame();
                frame.origin.x += toRight ? kKnobTravel : -kKnobTravel;
                view->btn->setFrame(frame);
            }
        },
        [weakSelf, toRight](bool) {
            auto view = weakSelf.lock();
            if (!view)
                return;
            setSwitchTitleOnKnob(toRight ? *view->rightTipLbl : *view->leftTipLbl);
            if (auto delegate = view->delegate.lock()) {
                if (toRight)
                    delegate->didMoveToRight();
                else
                    delegate->didMoveToLeft();
            }
        });
}
