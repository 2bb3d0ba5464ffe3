#include "UI/Kit/ZDPickerToolbar.h"

#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

constexpr double kPickerRightMargin = 55;
constexpr double kPickerLeftMargin = 5;
constexpr double kPickerFontSize = 14;
constexpr double kPickerCapLeft = 11;
constexpr double kPickerCapTop = 15;

std::shared_ptr<ui::Button> makePickerButton(const ui::Rect& frame, const std::string& titleKey) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(base::Bundle::localizedString(titleKey), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kPickerFontSize));
    button->setTitleShadowColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->shadowOffset = {0, 1};
    if (auto normal = ZDImage::imageNamed("darev_button_order_Complete_normal"))
        button->setBackgroundImage(normal->stretchable(kPickerCapLeft, kPickerCapTop), ui::ControlStateNormal);
    if (auto down = ZDImage::imageNamed("darev_button_order_Complete_down"))
        button->setBackgroundImage(down->stretchable(kPickerCapLeft, kPickerCapTop), ui::ControlStateHighlighted);
    button->showsTouchWhenHighlighted = true;
    return button;
}

}  // namespace

std::shared_ptr<ZDPickerToolbar> ZDPickerToolbar::create(const ui::Rect& frame) {
    auto bar = std::shared_ptr<ZDPickerToolbar>(new ZDPickerToolbar());
    bar->initWithFrame(frame);
    return bar;
}

void ZDPickerToolbar::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    const double w = frame.width();
    const double y = (frame.height() - kButtonHeight) / 2;
    enterButton = makePickerButton({w - kPickerRightMargin, y, kButtonWidth, kButtonHeight}, "common_complete");
    addSubview(enterButton);
    cancelButton = makePickerButton({kPickerLeftMargin, y, kButtonWidth, kButtonHeight}, "common_cancel");
    cancelButton->setHidden(true);
    addSubview(cancelButton);
}

void ZDPickerToolbar::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (auto tile = ZDImage::imageNamed("darev_bg_order_bar"))
        context.drawTiledImage(*tile, rect);
}
