#include "UI/Login/ZDCheckCodeLoginAlertView.h"

#include "Assist/NSURLEX.h"
#include "UI/Login/ZDCheckCodeImageLoader.h"
#include "base/Bundle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {
constexpr double kInset = 12;
constexpr double kRowWidth = 246;
constexpr double kRowHeight = 28;
}  // namespace

std::shared_ptr<ZDCheckCodeLoginAlertView> ZDCheckCodeLoginAlertView::create(
    const std::string& userId) {
    auto alert = std::shared_ptr<ZDCheckCodeLoginAlertView>(new ZDCheckCodeLoginAlertView());
    alert->initWithFrame({});
    alert->initWithUserId(userId);
    return alert;
}

void ZDCheckCodeLoginAlertView::initWithUserId(const std::string& userId) {
    userId_ = userId;
    initWithTitle(base::Bundle::localizedString("Validate_prompt_title"), "\n\n\n\n", nullptr,
                  base::Bundle::localizedString("common_cancel"),
                  {base::Bundle::localizedString("common_ok")});

    userIdLabel_ = ui::Label::create({kInset, 45, kRowWidth, kRowHeight});
    userIdLabel_->setText(userId);
    userIdLabel_->layer()->setCornerRadius(6);
    userIdLabel_->setClipsToBounds(true);
    addSubview(userIdLabel_);

    passwordField_ = ui::TextField::create({kInset, 77, kRowWidth, kRowHeight});
    passwordField_->setSecureTextEntry(true);
    passwordField_->setPlaceholder(base::Bundle::localizedString("MyDarev_Login_pwdPlacehold"));
    addSubview(passwordField_);

    codeField_ = ui::TextField::create({kInset, 109, kCodeWidth, kRowHeight});
    codeField_->setSecureTextEntry(true);
    addSubview(codeField_);

    codeImageView_ = ui::ImageView::create(
        {kInset + kRowWidth - kCodeWidth, 109, kCodeWidth, kRowHeight});
    codeImageView_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(codeImageView_);

    const bool whiteFields = check_code_alert::placeForSystem(*this);
    const ui::Color fieldBackground = whiteFields ? ui::Color::whiteColor() : ui::Color::clear();
    passwordField_->setBackgroundColor(fieldBackground);
    codeField_->setBackgroundColor(fieldBackground);
}

ZDCheckCodeLoginAlertView::~ZDCheckCodeLoginAlertView() = default;

void ZDCheckCodeLoginAlertView::show() {
    ui::AlertView::show();
    passwordField_->becomeFirstResponder();
}

void ZDCheckCodeLoginAlertView::refreshCheckCode(const std::string& url) {
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
    if (!escaped) return;
    if (!imageLoader_) {
        std::weak_ptr<ZDCheckCodeLoginAlertView> weak =
            std::static_pointer_cast<ZDCheckCodeLoginAlertView>(shared_from_this());
        imageLoader_ = std::make_unique<ZDCheckCodeImageLoader>(
            weak, [weak](const std::shared_ptr<ui::Image>& image) {
                if (auto alert = weak.lock()) alert->codeImageView_->setImage(image);
            });
    }
    imageLoader_->load(*escaped);
}

void ZDCheckCodeLoginAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    auto keepAlive = shared_from_this();
    if (buttonIndex == 1) {
        const std::string& password = passwordField_->text();
        const std::string& code = codeField_->text();
        if (password.empty() || code.empty()) return;
        if (auto delegate = mDelegate.lock())
            delegate->checkCodeAlertViewLoginWithUserId(*this, userId_, password, code);
    } else if (buttonIndex == 0) {
        // Closing without a word would leave the owner waiting for a login that never comes.
        if (auto delegate = mDelegate.lock()) delegate->checkCodeAlertViewCancelled(*this);
    }
    ui::AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}
