#include "UI/ShakeGift/ShakeGiftView.h"

#include "Assist/ZDImage.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::ImageView> shakePicture(const ui::Rect& frame, const std::string& name) {
    auto view = ui::ImageView::create(frame);
    view->setImage(ZDImage::imageNamed(name));
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

std::shared_ptr<ui::Label> shakePrompt(double y) {
    auto label = ui::Label::create({0, y, 320, 18});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(18));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::hex(0xFFFFFF));
    return label;
}

}  // namespace

std::pair<std::string, std::string> ShakeGiftView::readyPrompts(int64_t redId) {
    if (redId != 0) return {"摇一摇寻找周围的小伙伴", "把红包裂变给他们"};
    return {"摇一摇", "接收周围小伙伴的裂变红包"};
}

std::shared_ptr<ShakeGiftView> ShakeGiftView::create(const ui::Rect& frame, int64_t redId) {
    auto view = std::make_shared<ShakeGiftView>();
    view->initWithFrame(frame);
    view->redId = redId;
    view->giftImage = shakePicture({49, 70, 222, 104}, "shake_stars");
    view->addSubview(view->giftImage);
    view->shakeHandIcon = ui::ImageView::create({64, 27, 192, 192});
    view->shakeHandIcon->addSubview(shakePicture({0, 0, 192, 192}, "shake_roundback"));
    view->shakeCatHand = ui::ImageView::create({50, 60, 121, 98});
    auto paw = ZDImage::imageNamed("shake_cathand1"), raised = ZDImage::imageNamed("shake_cathand2");
    for (int at = 0; at < 5; ++at) {
        view->shakeCatHand->animationImages.push_back(paw);
        view->shakeCatHand->animationImages.push_back(raised);
    }
    for (int at = 0; at < 6; ++at) view->shakeCatHand->animationImages.push_back(paw);
    view->shakeCatHand->animationDuration = 1.6;
    view->shakeCatHand->animationRepeatCount = 0;
    view->shakeCatHand->setImage(paw);
    view->shakeCatHand->startAnimating();
    view->shakeHandIcon->addSubview(view->shakeCatHand);
    view->shakeHandIcon->addSubview(shakePicture({0, 0, 192, 192}, "shake_round"));
    view->shakeErrorTips = shakePicture({50, 50, 92, 92}, "shake_error_face");
    view->shakeErrorTips->setHidden(true);
    view->shakeHandIcon->addSubview(view->shakeErrorTips);
    view->shakeWaiting = shakePicture({50, 50, 92, 92}, "shake_waiting_guys");
    view->shakeWaiting->setHidden(true);
    view->shakeHandIcon->addSubview(view->shakeWaiting);
    view->addSubview(view->shakeHandIcon);
    view->textTipsfir = shakePrompt(247);
    view->textTipsSec = shakePrompt(267);
    const auto prompts = readyPrompts(redId);
    view->textTipsfir->setText(prompts.first);
    view->textTipsSec->setText(prompts.second);
    view->addSubview(view->textTipsfir);
    view->addSubview(view->textTipsSec);
    view->shakeHandTips = shakePicture({72, 303, 175, 115}, "shake_tips");
    view->addSubview(view->shakeHandTips);
    return view;
}

void ShakeGiftView::requestShake() {
    isShake = true;
    textTipsfir->setText("正在寻找周围的小伙伴......");
    textTipsSec->setText("");
    showWaiting(true);
    showErrorFace(false);
}

void ShakeGiftView::showTipsString(const std::optional<std::string>& first, const std::optional<std::string>& second) {
    shakeWaiting->setHidden(true);
    if (first) textTipsfir->setText(*first);
    if (second) textTipsSec->setText(*second);
}

void ShakeGiftView::showErrorFace(bool show) {
    shakeErrorTips->setHidden(!show);
    if (show) shakeCatHand->setHidden(true);
}

void ShakeGiftView::showWaiting(bool show) {
    shakeWaiting->setHidden(!show);
    if (show) shakeCatHand->setHidden(true);
}

void ShakeGiftView::initTipsShow() {
    shakeWaiting->setHidden(true);
    shakeErrorTips->setHidden(true);
    shakeCatHand->setHidden(false);
}
