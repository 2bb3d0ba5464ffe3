#include "UI/Feed/PersonalCenterHeaderTipView.h"

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::Label> pcTipLine(const ui::Rect& frame, const ui::Font& font, uint32_t color,
                                     const std::string& key) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(UIColorEX::colorWithHexValue(color));
    label->shadowColor = ui::Color::white(1);
    label->shadowOffset = {0.5, 0};
    label->setBackgroundColor(ui::Color::clear());
    label->setText(base::Bundle::localizedString(key));
    return label;
}

}  // namespace

std::shared_ptr<PersonalCenterHeaderTipView> PersonalCenterHeaderTipView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<PersonalCenterHeaderTipView>(new PersonalCenterHeaderTipView());
    view->initWithFrame(frame);
    return view;
}

void PersonalCenterHeaderTipView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    imageBackgroundView_ = ui::ImageView::create({0, 0, frame.size.width, frame.size.height});
    imageBackgroundView_->setImage(ZDImage::imageNamed("darev_bg_feed_notice"));
    addSubview(imageBackgroundView_);
    iconImageView_ = ui::ImageView::create({18, 22, 34, 34});
    iconImageView_->setImage(ZDImage::imageNamed("darev_icon_feed_notice"));
    addSubview(iconImageView_);
    tip1Label_ = pcTipLine({67, 23, 200, 15}, ui::Font::named("STHeitiTC-Medium", 12), 0x252525, "ZD_PCLoginNotice1");
    addSubview(tip1Label_);
    tip2Label_ = pcTipLine({67, 41, 200, 15}, ui::Font::named("STHeitiTC-Light", 11), 0x666666, "ZD_PCLoginNotice2");
    addSubview(tip2Label_);
    loginBtn_ = ui::Button::create({243, 28, 67, 25});
    loginBtn_->setBackgroundImage(ZDImage::imageNamed("darev_btn_feed_notice_nor"), ui::ControlStateNormal);
    loginBtn_->setBackgroundImage(ZDImage::imageNamed("darev_btn_feed_notice_press"), ui::ControlStateHighlighted);
    loginBtn_->setTitle(base::Bundle::localizedString("ZD_LoginBtn"), ui::ControlStateNormal);
    loginBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    loginBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(12));
    std::weak_ptr<PersonalCenterHeaderTipView> weak =
        std::static_pointer_cast<PersonalCenterHeaderTipView>(sharedFromThis());
    loginBtn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->onLoginClicked();
    }, ui::ControlEventTouchUpInside);
    addSubview(loginBtn_);
}

void PersonalCenterHeaderTipView::onLoginClicked() {
    if (auto target = responsor.lock())
        target->trigLogin();
}
