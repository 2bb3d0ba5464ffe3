#include "UI/Login/ZDCheckCodeAlertView2.h"

#include "Assist/NSURLEX.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "UI/Login/ZDCheckCodeImageLoader.h"
#include "ui/Button.h"
#include "ui/Window.h"

std::shared_ptr<ZDCheckCodeAlertView2> ZDCheckCodeAlertView2::create(
    const std::string& title, const std::string& message,
    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
    const std::optional<std::string>& cancelButtonTitle,
    const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::shared_ptr<ZDCheckCodeAlertView2>(new ZDCheckCodeAlertView2());
    alert->initWithFrame({});
    alert->initWithTitle(title, message, delegate, cancelButtonTitle, otherButtonTitles);
    return alert;
}

std::shared_ptr<ZDCheckCodeAlertView2> ZDCheckCodeAlertView2::self() {
    return std::static_pointer_cast<ZDCheckCodeAlertView2>(shared_from_this());
}

ZDCheckCodeAlertView2::~ZDCheckCodeAlertView2() {
    if (codeButton_) codeButton_->removeFromSuperview();
    imageLoader_.reset();
    if (askedEngine_) KVLoginEngine::sharedInstance()->clearDelegateIf(this);
}

void ZDCheckCodeAlertView2::refreshCheckCode(const std::string& url) {
    if (!imageLoader_) {
        std::weak_ptr<ZDCheckCodeAlertView2> weak = self();
        codeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        codeButton_->setBackgroundColor(ui::Color::clear());
        codeButton_->setFrame(codeButtonFrame());
        codeButton_->setAlpha(0);
        codeButton_->addTarget(std::static_pointer_cast<void>(self()),
                               [this](ui::Control&, unsigned) { actionRefresh(); },
                               ui::ControlEventTouchUpInside);
        imageLoader_ = std::make_unique<ZDCheckCodeImageLoader>(
            weak, [weak](const std::shared_ptr<ui::Image>& image) {
                auto alert = weak.lock();
                if (alert && alert->codeButton_)
                    alert->codeButton_->setImage(image, ui::ControlStateNormal);
            });
    }
    if (const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url))
        imageLoader_->load(*escaped);
}

void ZDCheckCodeAlertView2::show() {
    ui::AlertView::show();
    if (!codeButton_) return;
    if (auto window = ui::Window::keyWindow()) {
        window->addSubview(codeButton_);
        auto button = codeButton_;
        ui::View::animateWithDuration(kCodeButtonFadeDuration,
                                      [button] { button->setAlpha(1); });
    }
}

void ZDCheckCodeAlertView2::postDismiss() {
    if (!codeButton_) return;
    codeButton_->removeFromSuperview();
    codeButton_.reset();
}

void ZDCheckCodeAlertView2::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    postDismiss();
    ui::AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}

void ZDCheckCodeAlertView2::actionRefresh() {
    askedEngine_ = true;
    KVLoginEngine::sharedInstance()->refreshCheckCode(self());
}

void ZDCheckCodeAlertView2::kvLoginEngineCheckcode(KVLoginEngine&, const std::string& codeId,
                                                   const std::string& codeUrl) {
    if (!checkCode_) checkCode_ = KVModel::model<KVCheckCode>();
    checkCode_->checkCodeId = codeId;
    checkCode_->checkCodeUrl = codeUrl;
    refreshCheckCode(checkCode_->checkCodeUrl);
}
