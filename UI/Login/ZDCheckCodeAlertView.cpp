#include "UI/Login/ZDCheckCodeAlertView.h"

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "UI/Login/ZDCheckCodeImageLoader.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace {
const ui::Rect kCodeButtonFrame{12, 48, 246, 30};
const ui::Rect kCodeFieldFrame{12, 82, 246, 25};
}  // namespace

namespace check_code_alert {

bool placeForSystem(ui::AlertView& alert) {
    const int major = DeviceSystemMajorVersion();
    if (major < 4) {
        alert.setTransform(ui::AffineTransform::translation(0, 100));
        return false;
    }
    if (major < 5) alert.setTransform(ui::AffineTransform::translation(0, -10));
    return major >= 5;
}

}  // namespace check_code_alert

std::shared_ptr<ZDCheckCodeAlertView> ZDCheckCodeAlertView::create() {
    auto alert = std::shared_ptr<ZDCheckCodeAlertView>(new ZDCheckCodeAlertView());
    alert->initWithFrame({});
    alert->init();
    return alert;
}

std::shared_ptr<ZDCheckCodeAlertView> ZDCheckCodeAlertView::self() {
    return std::static_pointer_cast<ZDCheckCodeAlertView>(shared_from_this());
}

void ZDCheckCodeAlertView::init() {
    initWithTitle(base::Bundle::localizedString("Validate_prompt_title"), "\n\n\n", nullptr,
                  base::Bundle::localizedString("common_cancel"),
                  {base::Bundle::localizedString("common_ok")});
    auto target = std::static_pointer_cast<void>(self());

    codeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    codeButton_->setFrame(kCodeButtonFrame);
    codeButton_->setBackgroundColor(ui::Color::clear());
    codeButton_->addTarget(target, [this](ui::Control&, unsigned) { actionRefresh(); },
                           ui::ControlEventTouchUpInside);
    addSubview(codeButton_);

    userTextField_ = ui::TextField::create(kCodeFieldFrame);
    userTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    userTextField_->keyboardType = ui::KeyboardType::Default;
    userTextField_->returnKeyType = ui::ReturnKeyType::Done;
    userTextField_->setBackgroundColor(ui::Color::clear());
    userTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    userTextField_->autocapitalizationType = ui::TextAutocapitalizationType::None;
    userTextField_->setSecureTextEntry(true);
    addSubview(userTextField_);

    if (check_code_alert::placeForSystem(*this))
        userTextField_->setBackgroundColor(ui::Color::whiteColor());
}

ZDCheckCodeAlertView::~ZDCheckCodeAlertView() {
    imageLoader_.reset();
    if (askedEngine_) KVLoginEngine::sharedInstance()->clearDelegateIf(this);
}

void ZDCheckCodeAlertView::show() {
    ui::AlertView::show();
    userTextField_->becomeFirstResponder();
}

void ZDCheckCodeAlertView::refreshCheckCode(const std::string& url) {
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
    if (!escaped) return;
    if (!imageLoader_) {
        std::weak_ptr<ZDCheckCodeAlertView> weak = self();
        imageLoader_ = std::make_unique<ZDCheckCodeImageLoader>(
            weak, [weak](const std::shared_ptr<ui::Image>& image) {
                if (auto alert = weak.lock())
                    alert->codeButton_->setImage(image, ui::ControlStateNormal);
            });
    }
    imageLoader_->load(*escaped);
}

void ZDCheckCodeAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    auto keepAlive = self();
    if (buttonIndex == 0) {
        if (auto delegate = mDelegate.lock()) delegate->checkCodeAlertViewCancelled(*this);
    } else if (buttonIndex == 1) {
        const std::string code = userTextField_->text();
        if (code.empty()) return;
        if (auto delegate = mDelegate.lock()) {
            if (!checkCode_) checkCode_ = KVModel::model<KVCheckCode>();
            checkCode_->checkCode = code;
            delegate->checkCodeAlertViewCheckcode(this, checkCode_);
        }
    }
    ui::AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}

void ZDCheckCodeAlertView::actionRefresh() {
    askedEngine_ = true;
    KVLoginEngine::sharedInstance()->refreshCheckCode(self());
}

void ZDCheckCodeAlertView::kvLoginEngineCheckcode(KVLoginEngine&, const std::string& codeId,
                                                  const std::string& codeUrl) {
    if (!checkCode_) checkCode_ = KVModel::model<KVCheckCode>();
    checkCode_->checkCodeId = codeId;
    checkCode_->checkCodeUrl = codeUrl;
    refreshCheckCode(checkCode_->checkCodeUrl);
}
