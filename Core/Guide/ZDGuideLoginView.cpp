#include "Core/Guide/ZDGuideLoginView.h"

#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Core/LogicLayer.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Login/ZDCheckCodeAlertViewFactory.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

namespace {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

ui::Size sizeOf(const std::shared_ptr<ui::Image>& image) { return image ? image->size() : ui::Size{}; }

double durationOf(const base::Json& info) {
    return base::jsonDouble(info, ui::KeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration);
}

}  // namespace

std::shared_ptr<ZDGuideLoginView> ZDGuideLoginView::create() {
    auto card = std::shared_ptr<ZDGuideLoginView>(new ZDGuideLoginView());
    card->initWithFrame(ui::Screen::mainScreen()->bounds());
    card->build();
    std::weak_ptr<ZDGuideLoginView> weak = card;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(card, ui::KeyboardWillShowNotification, nullptr,
                       base::bindWeak(weak, [](ZDGuideLoginView& self, const base::Notification& note) {
                           self.keyboardWillShow(note.userInfo);
                       }));
    center.addObserver(card, ui::KeyboardWillHideNotification, nullptr,
                       base::bindWeak(weak, [](ZDGuideLoginView& self, const base::Notification& note) {
                           self.keyboardWillHide(note.userInfo);
                       }));
    // Activation changes nothing on the card.
    center.addObserver(card, base::kApplicationDidBecomeActiveNotification, nullptr,
                       base::bindWeak(weak, [](ZDGuideLoginView&, const base::Notification&) {}));
    return card;
}

ZDGuideLoginView::~ZDGuideLoginView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    auto engine = KVLoginEngine::sharedInstance();
    const bool ownAttempt = loginPending_ && !engine->delegate();
    engine->clearDelegateIf(this);
    if (ownAttempt) engine->cancelRequest();
    if (checkCodeAlert_) checkCodeAlert_->postDismiss();
}

void ZDGuideLoginView::build() {
    const ui::Rect screen = bounds();
    setBackgroundColor(ui::Color::black().withAlpha(0.5));

    auto card = ZDImage::imageNamed("guide_login_bg.png", true);
    const ui::Size cardSize = sizeOf(card);
    loginBackground_ = ui::ImageView::create({(screen.width() - cardSize.width) / 2, -cardSize.height,
                                              cardSize.width, cardSize.height});
    loginBackground_->setImage(card);
    loginBackground_->userInteractionEnabled = true;
    addSubview(loginBackground_);

    auto me = self();
    auto target = std::static_pointer_cast<void>(me);
    auto closeNormal = ZDImage::imageNamed("guide_login_button_close_normal.png", true);
    const ui::Size closeSize = sizeOf(closeNormal);
    closeButton_ = ui::Button::create({cardSize.width - 5 - closeSize.width, 0, closeSize.width, closeSize.height});
    closeButton_->setBackgroundImage(closeNormal, ui::ControlStateNormal);
    closeButton_->setBackgroundImage(ZDImage::imageNamed("guide_login_button_close_down.png", true),
                                     ui::ControlStateHighlighted);
    closeButton_->accessibilityIdentifier = "guide-login-close";
    std::weak_ptr<ZDGuideLoginView> weak = me;
    closeButton_->addTarget(target, [weak](ui::Control&, unsigned) {
        if (auto card = weak.lock()) card->dismiss(true);
    }, ui::ControlEventTouchUpInside);
    loginBackground_->addSubview(closeButton_);

    auto loginNormal = ZDImage::imageNamed("guide_login_button_normal.png", true);
    const ui::Size loginSize = sizeOf(loginNormal);
    loginButton_ = ui::Button::create({(cardSize.width - loginSize.width) / 2,
                                       cardSize.height - 12 - loginSize.height, loginSize.width, loginSize.height});
    loginButton_->setBackgroundImage(loginNormal, ui::ControlStateNormal);
    loginButton_->setBackgroundImage(ZDImage::imageNamed("guide_login_button_down.png", true),
                                     ui::ControlStateHighlighted);
    loginButton_->accessibilityIdentifier = "guide-login";
    loginButton_->addTarget(target, [weak](ui::Control&, unsigned) {
        if (auto card = weak.lock()) card->loginButtonClicked();
    }, ui::ControlEventTouchUpInside);
    loginBackground_->addSubview(loginButton_);

    const ui::Font font = ui::Font::systemFont(kFontSize);
    const double fieldHeight = UIFontEX::sizeWithText(font, text("MyDarev_Login_placehold"), 1e6).height;
    const double top = (30 - fieldHeight) / 2 + 86 - 3;
    auto makeField = [&](double y, int tag, const char* placeholder) {
        auto field = ui::TextField::create({77, y, 160, fieldHeight});
        field->setPlaceholder(text(placeholder));
        field->returnKeyType = ui::ReturnKeyType::Done;
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setFont(font);
        field->tag = tag;
        field->setDelegate(me);
        loginBackground_->addSubview(field);
        return field;
    };
    userField_ = makeField(top, 0, "MyDarev_Login_placehold");
    userField_->setText(ZDUserInfoMgr::lastLoginUserName());
    passwordField_ = makeField(top + 30, 1, "MyDarev_Login_pwdPlacehold");
    passwordField_->setSecureTextEntry(true);
}

void ZDGuideLoginView::showModal(const std::shared_ptr<ui::View>& view) {
    if (view) view->addSubview(self());
    if (!userField_->text().empty())
        passwordField_->becomeFirstResponder();
    else
        userField_->becomeFirstResponder();
}

void ZDGuideLoginView::keyboardWillShow(const base::Json& info) {
    if (viewShown_) return;
    viewShown_ = true;
    const bool tall = base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Phone &&
                      ui::Screen::mainScreen()->bounds().height() == 568;
    const double top = tall ? kTallCardTop : kCardTop;
    auto card = loginBackground_;
    ui::View::animateWithDuration(durationOf(info), [card, top] {
        ui::Rect frame = card->frame();
        frame.origin.y = top;
        card->setFrame(frame);
    });
}

void ZDGuideLoginView::keyboardWillHide(const base::Json& info) {
    if (shouldDismiss_) slideOut(durationOf(info));
}

void ZDGuideLoginView::dismiss(bool cancelled) {
    shouldDismiss_ = true;
    cancelAction_ = cancelled;
    closingHold_ = self();  // kept until the delegate has heard
    const bool editing = userField_->isEditing() || passwordField_->isEditing();
    if (userField_->isEditing()) userField_->resignFirstResponder();
    if (passwordField_->isEditing()) passwordField_->resignFirstResponder();
    if (!editing) slideOut(kSlideOutDuration);
}

void ZDGuideLoginView::slideOut(double duration) {
    if (slidingOut_) return;
    slidingOut_ = true;
    auto me = self();
    auto card = loginBackground_;
    const double height = card->frame().height();
    ui::View::animateWithDuration(
        duration,
        [me, card, height] {
            ui::Rect frame = card->frame();
            frame.origin.y = -height;
            card->setFrame(frame);
            me->ui::View::setAlpha(0);
        },
        [me](bool) {
            me->removeFromSuperview();
            auto listener = me->delegate.lock();
            if (listener) {
                if (me->cancelAction_)
                    listener->ZDGuideLoginCancelled(*me);
                else
                    listener->ZDGuideLoginSuccess(*me);
            }
            me->closingHold_.reset();
        });
}

std::optional<bool> ZDGuideLoginView::textFieldShouldReturn(ui::TextField& field) {
    if (&field == passwordField_.get()) loginButtonClicked();
    return true;
}

void ZDGuideLoginView::loginButtonClicked() {
    if (userField_->text().empty()) {
        ZDTipsManager::sharedManager()->postError(text("MyDarev_logout_nouser"));
        return;
    }
    if (passwordField_->text().empty()) {
        ZDTipsManager::sharedManager()->postMessage(text("MyDarev_logout_nopwd"));
        return;
    }
    startLogin(nullptr);
}

void ZDGuideLoginView::startLogin(const std::shared_ptr<KVCheckCode>& code) {
    auto me = self();
    // The tip goes up first, so an engine that answers at once takes it down again.
    ZDTipsManager::sharedManager()->postLoading(text("common_loading"));
    loginPending_ = true;
    auto engine = KVLoginEngine::sharedInstance();
    if (code)
        engine->login(userField_->text(), passwordField_->text(), true, code->checkCodeId, code->checkCode, me);
    else
        engine->login(userField_->text(), passwordField_->text(), true, me);
}

void ZDGuideLoginView::kvLoginEngineSuccess(KVLoginEngine&) {
    auto me = self();
    loginPending_ = false;
    ZDTipsManager::sharedManager()->cleanUp(true);
    // The messenger logs in with the same name and password, as after the other login screens.
    if (auto layer = LogicLayer::sharedInstance(); layer && layer->pnLogic)
        layer->pnLogic->zividorLoginWithName(userField_->text(), passwordField_->text());
    dismiss(false);
}

void ZDGuideLoginView::kvLoginEngineFail(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>& error) {
    auto me = self();
    loginPending_ = false;
    if (KVLoginEngine::isCheckCodeDemand(error)) {
        ZDTipsManager::sharedManager()->cleanUp(false);
        const base::Json& raw = error->raw;
        const base::Json data = raw.is_object() && raw.contains("data") ? raw["data"] : base::Json();
        checkCode_ = data.is_object() ? KVModel::modelWithJSON<KVCheckCode>(data) : nullptr;
        if (!checkCode_) {
            ZDTipsManager::sharedManager()->postError(text("MyDarev_Login_fail"));
            return;
        }
        if (checkCodeAlert_) checkCodeAlert_->postDismiss();
        checkCodeAlert_ = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(me);
        checkCodeAlert_->setCheckCode(checkCode_);
        checkCodeAlert_->refreshCheckCode(checkCode_->checkCodeUrl);
        checkCodeAlert_->show();
        return;
    }
    std::string message = error ? error->errorString().value_or("") : "";
    ZDTipsManager::sharedManager()->postError(message.empty() ? text("MyDarev_Login_fail") : message);
    passwordField_->becomeFirstResponder();
}

void ZDGuideLoginView::checkCodeAlertViewCheckcode(ui::AlertView*, const std::shared_ptr<KVCheckCode>& code) {
    if (code) checkCode_ = code;
    startLogin(checkCode_ ? checkCode_ : KVModel::model<KVCheckCode>());
}

void ZDGuideLoginView::checkCodeAlertViewCancelled(ui::AlertView&) { dismiss(true); }

void ZDGuideLoginView::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (!checkCodeAlert_ || &alert != &checkCodeAlert_->alertView()) return;
    checkCodeAlert_->postDismiss();
    auto field = alert.textFieldAtIndex(0);
    const std::string typed = field ? field->text() : std::string();
    if (buttonIndex == 1 && !typed.empty()) {
        // The typed text goes with the id the server issued for it: a code without its id
        // cannot be checked.
        auto code = KVModel::model<KVCheckCode>();
        if (checkCode_) code->checkCodeId = checkCode_->checkCodeId;
        code->checkCode = typed;
        checkCodeAlertViewCheckcode(nullptr, code);
    }
}
