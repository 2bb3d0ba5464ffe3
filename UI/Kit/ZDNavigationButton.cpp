#include "UI/Kit/ZDNavigationButton.h"

#include "Assist/UIDeviceEX.h"

namespace {

constexpr double kPressedAlpha = 0.5;
constexpr double kOuterAlignmentInset = 9;

}  // namespace

std::shared_ptr<ZDNavigationButton> ZDNavigationButton::create(const ui::Rect& frame) {
    auto button = std::shared_ptr<ZDNavigationButton>(new ZDNavigationButton());
    button->initWithFrame(frame);
    return button;
}

void ZDNavigationButton::initWithFrame(const ui::Rect& frame) {
    Button::initWithFrame(frame);
    std::weak_ptr<ZDNavigationButton> self = std::static_pointer_cast<ZDNavigationButton>(sharedFromThis());
    auto target = std::static_pointer_cast<void>(sharedFromThis());
    addTarget(
        target,
        [self](ui::Control& sender, unsigned) {
            if (auto button = self.lock())
                button->btnPressed(sender);
        },
        ui::ControlEventTouchDown);
    // A press that ends outside the button or is cancelled must not leave it dimmed.
    addTarget(
        target,
        [self](ui::Control& sender, unsigned) {
            if (auto button = self.lock())
                button->btnPressedUp(sender);
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
}

void ZDNavigationButton::btnPressed(ui::Control&) { setAlpha(kPressedAlpha); }

void ZDNavigationButton::btnPressedUp(ui::Control&) { setAlpha(1.0); }

bool ZDNavigationButton::isLeftButton() const {
    auto parent = superview();
    const double half = parent ? parent->frame().size.width / 2 : 0;
    return frame().origin.x < half;
}

ui::EdgeInsets ZDNavigationButton::alignmentRectInsets() const {
    if (DeviceSystemMajorVersion() <= 6)
        return {};
    if (isLeftButton())
        return {0, kOuterAlignmentInset, 0, 0};
    return {0, 0, 0, kOuterAlignmentInset};
}

