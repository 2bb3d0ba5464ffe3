#include "UI/ShakeGift/ShakeGiftTipsView.h"

#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "UI/VIP/VIPText.h"
#include "base/JsonRead.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// A winner's line: "<nick>得了<value>元"; a missing nick or value reads as "小伙伴" or "0".
std::string tipsWinnerLine(const base::Json& entry) {
    std::string nick = base::jsonString(entry, "nick");
    std::string value = base::jsonString(entry, "value");
    return vipFormat("%@得了%@元", {nick.empty() ? "小伙伴" : nick, value.empty() ? "0" : value});
}

bool tipsAnyWinner(const base::Json& list) {
    if (!list.is_array()) return false;
    for (const auto& entry : list)
        if (base::jsonBool(entry, "win")) return true;
    return false;
}

}  // namespace

std::shared_ptr<ShakeGiftTipsView> ShakeGiftTipsView::create(const ui::Rect& frame) {
    auto card = std::make_shared<ShakeGiftTipsView>();
    card->initWithFrame(frame);
    card->initMainView();
    return card;
}

void ShakeGiftTipsView::initMainView() {
    const double W = frame().size.width, H = frame().size.height;
    auto cover = ui::ImageView::create({0, 0, W, H});
    cover->setImage(UIImageEX::imageWithColorSize(ui::Color::hex(0x000000), {W, H}));
    cover->setAlpha(0.5);
    cover->userInteractionEnabled = true;  // the screen below takes no taps while the card is up
    addSubview(cover);
    auto bar = ui::View::create({0, H - 80, 320, 80});
    bar->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("shake_bg")));
    addSubview(bar);
    tipsBoard = ui::ImageView::create({40, (H - 174) / 2, 239, 174});
    tipsBoard->userInteractionEnabled = true;  // a tap on the card stays on the card
}

void ShakeGiftTipsView::addLine(double y, double height, double fontSize, const std::string& text) {
    auto label = ui::Label::create({0, y, 239, height});
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::hex(0x8B4A27));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    // A long amount shrinks the line a little rather than cutting it.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(11);
    tipsBoard->addSubview(label);
}

void ShakeGiftTipsView::setTipsTypeAndText(int type, const base::Json& textArray, const std::optional<std::string>& redValue) {
    const std::string value = redValue && !redValue->empty() ? *redValue : "0";
    const char* picture = nullptr;
    bool share = false;
    switch (type) {
    case 0: {
        picture = "shake_sharered_sus";
        share = true;
        addLine(35, 20, 18, vipFormat("你又得到一个%@元红包！", {value}));
        // The second line says whether a companion won, not only whether the group had any.
        addLine(55, 18, 15, tipsAnyWinner(textArray) ? "小伙伴们也得到了红包" : "但小伙伴们这次没有得到红包");
        double y = 73;
        for (const auto& entry : textArray.is_array() ? textArray : base::Json::array())
            if (base::jsonBool(entry, "win")) {
                addLine(y, 18, 15, tipsWinnerLine(entry));
                y += 18;
            }
        break;
    }
    case 1: {
        picture = "shake_sharered_sus";
        addLine(35, 18, 15, "小伙伴们得到了红包");
        double y = 55;
        for (const auto& entry : textArray.is_array() ? textArray : base::Json::array())
            if (base::jsonBool(entry, "win")) {
                addLine(y, 18, 15, tipsWinnerLine(entry));
                y += 18;
            }
        break;
    }
    case 2:
        picture = "shake_receivered_fail";
        addLine(35, 18, 15, "裂变完成，");
        addLine(55, 18, 15, "但你和小伙伴都没有得到红包～");
        break;
    case 3:
        picture = "shake_receivered_sus";
        share = true;
        addLine(45, 20, 15, vipFormat("获得一个小伙伴裂变的%@元红包，", {value}));
        addLine(65, 20, 15, "快去拥抱一下吧！");
        break;
    case 4:
        picture = "shake_receivered_fail";
        addLine(35, 18, 18, "裂变完成，");
        addLine(55, 18, 18, "这次没中，要振作！");
        break;
    default:
        break;
    }
    if (picture) {
        tipsBoard->setImage(ZDImage::imageNamed(picture));
        initBottomButton(share);
        addSubview(tipsBoard);
    }
    const double H = frame().size.height;
    std::weak_ptr<ShakeGiftTipsView> weak = std::static_pointer_cast<ShakeGiftTipsView>(shared_from_this());
    maskButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    maskButton->setFrame({248, (H - 174) / 2, 36, 36});
    auto off = ui::ImageView::create({12, 12, 14, 14});
    off->setImage(ZDImage::imageNamed("shake_tips_off"));
    maskButton->addSubview(off);
    maskButton->accessibilityIdentifier = "split-card-close";
    maskButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto card = weak.lock()) card->returnPress();
    }, ui::ControlEventTouchUpInside);
    addSubview(maskButton);
}

void ShakeGiftTipsView::initBottomButton(bool share) {
    const double H = frame().size.height;
    std::weak_ptr<ShakeGiftTipsView> weak = std::static_pointer_cast<ShakeGiftTipsView>(shared_from_this());
    returnButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    returnButton->setFrame({share ? 10.0 : 88.0, H - 61, 145, 42});
    returnButton->setBackgroundColor(ui::Color::clear());
    auto leave = ui::ImageView::create({0, 0, 145, 42});
    leave->setImage(ZDImage::imageNamed("shake_return_game"));
    returnButton->addSubview(leave);
    returnButton->accessibilityIdentifier = "split-card-leave";
    returnButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto card = weak.lock()) card->returnGamePress();
    }, ui::ControlEventTouchUpInside);
    addSubview(returnButton);
    if (!share) return;
    shareButtonView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shareButtonView->setFrame({160, H - 61, 145, 42});
    shareButtonView->setBackgroundColor(ui::Color::clear());
    auto face = ui::ImageView::create({0, 0, 145, 42});
    face->setImage(ZDImage::imageNamed("shake_share"));
    shareButtonView->addSubview(face);
    shareButtonView->accessibilityIdentifier = "split-card-share";
    shareButtonView->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto card = weak.lock()) card->sharePress();
    }, ui::ControlEventTouchUpInside);
    addSubview(shareButtonView);
}

void ShakeGiftTipsView::returnPress() { removeFromSuperview(); }

void ShakeGiftTipsView::returnGamePress() {
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto del = delegate.lock()) del->pressReturnButton();
}

void ShakeGiftTipsView::sharePress() {
    if (auto del = delegate.lock()) del->shareButton();
}
