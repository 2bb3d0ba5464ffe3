#include "UI/Login/ZDLogInAlertView.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "ui/TextField.h"

namespace {

constexpr char kMessageRoom[] = "\n\n\n";
constexpr double kFieldInset = 16;
constexpr double kFieldTop = 50;
constexpr double kFieldHeight = 28;
constexpr double kFieldGap = 6;

std::string text(const char* key) { return base::Bundle::localizedString(key); }

class FocusOnPresent final : public ui::AlertViewDelegate {
public:
    explicit FocusOnPresent(std::weak_ptr<ui::TextField> field) : field_(std::move(field)) {}
    void willPresentAlertView(ui::AlertView&) override {
        if (auto field = field_.lock())
            field->becomeFirstResponder();
    }

private:
    std::weak_ptr<ui::TextField> field_;
};

}  // namespace

namespace ZDLogInAlertSupport {

std::shared_ptr<ui::TextField> makeField(const std::string& placeholderKey, bool secure) {
    auto field = ui::TextField::create();
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setFont(ui::Font::systemFont(15));
    field->setBackgroundColor(ui::Color::whiteColor());
    field->returnKeyType = ui::ReturnKeyType::Done;
    field->autocapitalizationType = ui::TextAutocapitalizationType::None;
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setSecureTextEntry(secure);
    field->setPlaceholder(text(placeholderKey.c_str()));
    return field;
}

void placeFields(ui::AlertView& alert, const std::shared_ptr<ui::TextField>& first,
                 const std::shared_ptr<ui::TextField>& second) {
    double width = alert.bounds().width() - 2 * kFieldInset;
    double y = kFieldTop;
    for (const auto& field : {first, second}) {
        if (!field) continue;
        field->setFrame({kFieldInset, y, width, kFieldHeight});
        y += kFieldHeight + kFieldGap;
    }
}

std::shared_ptr<ui::AlertViewDelegate> focusOnPresent(ui::AlertView& alert,
                                                      const std::shared_ptr<ui::TextField>& field) {
    auto delegate = std::make_shared<FocusOnPresent>(field);
    alert.setDelegate(delegate);
    return delegate;
}

void applySystemOffset(ui::AlertView& alert, const std::shared_ptr<ui::TextField>& first,
                       const std::shared_ptr<ui::TextField>& second) {
    if (base::Device::systemVersionComponents() < std::vector<int>{4, 0}) {
        alert.setTransform(ui::AffineTransform::translation(0, 100));
        for (const auto& field : {first, second})
            if (field) field->setBackgroundColor(ui::Color::clear());
    } else {
        alert.setTransform(ui::AffineTransform::translation(0, -10));
    }
}

}  // namespace ZDLogInAlertSupport

std::shared_ptr<ZDLogInAlertView> ZDLogInAlertView::create() {
    auto alert = std::shared_ptr<ZDLogInAlertView>(new ZDLogInAlertView());
    alert->initWithFrame({});
    alert->initWithTitle(text("MyDarev_Login_Title"), kMessageRoom, nullptr, text("common_cancel"),
                         {text("MyDarev_Login")});
    alert->userIDTextField = ZDLogInAlertSupport::makeField("MyDarev_Login_placehold", false);
    alert->userIDTextField->keyboardType = ui::KeyboardType::EmailAddress;
    alert->passwordTextField = ZDLogInAlertSupport::makeField("MyDarev_Login_pwdPlacehold", true);
    alert->addSubview(alert->userIDTextField);
    alert->addSubview(alert->passwordTextField);
    ZDLogInAlertSupport::applySystemOffset(*alert, alert->userIDTextField, alert->passwordTextField);
    alert->focusOnPresent_ = ZDLogInAlertSupport::focusOnPresent(*alert, alert->userIDTextField);
    return alert;
}

void ZDLogInAlertView::layoutSubviews() {
    AlertView::layoutSubviews();
    ZDLogInAlertSupport::placeFields(*this, userIDTextField, passwordTextField);
}

void ZDLogInAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    auto self = shared_from_this();  // the delegate may let go of the alert
    if (buttonIndex == 0) {
        if (auto delegate = mDelegate.lock())
            delegate->logInCancelled();
    } else if (buttonIndex == 1) {
        std::string user = userIDTextField->text();
        std::string secret = passwordTextField->text();
        if (user.empty() || secret.empty())
            return;  // stays open
        userID = user;
        password = secret;
        if (auto delegate = mDelegate.lock())
            delegate->logInAlertViewLogInWithUserIDPassword(this, user, secret);
    }
    AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}
