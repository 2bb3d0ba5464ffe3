#include "UI/Login/ZDValidateCodeViewController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Login/ZDCheckCodeImageLoader.h"
#include "UI/Login/ZDRefreshView.h"
#include "UI/Login/ZDValidateCodeView.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

std::shared_ptr<ZDValidateCodeViewController> ZDValidateCodeViewController::create(
    std::shared_ptr<KVCheckCode> checkCode, const std::string& msg) {
    auto page = std::shared_ptr<ZDValidateCodeViewController>(new ZDValidateCodeViewController());
    page->init();
    page->initWithCheckCode(std::move(checkCode), msg);
    return page;
}

void ZDValidateCodeViewController::initWithCheckCode(std::shared_ptr<KVCheckCode> checkCode,
                                                     const std::string& msg) {
    checkCode_ = std::move(checkCode);
    promptMsg_ = msg;
    if (DeviceSystemMajorVersion() >= 7) edgesForExtendedLayout = ui::RectEdgeNone;
}

ZDValidateCodeViewController::~ZDValidateCodeViewController() {
    imageLoader_.reset();
    if (refreshBtn_) refreshBtn_->invalidateRefreshTimer();
    if (askedEngine_) KVLoginEngine::sharedInstance()->clearDelegateIf(this);
}

std::shared_ptr<ZDValidateCodeViewController> ZDValidateCodeViewController::self() {
    return std::static_pointer_cast<ZDValidateCodeViewController>(shared_from_this());
}

void ZDValidateCodeViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    const double width = screen.width();
    auto background = ZDValidateCodeView::create(screen);
    background->setPromptMsg(promptMsg_);
    background->setBackgroundColor(ui::Color::clear());
    setView(background);

    auto target = std::static_pointer_cast<void>(self());
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_cancel"), "", "", target,
        [this] { actionCancel(); }));

    const double h = ZDValidateCodeView::promptHeight(promptMsg_);
    const double imageTop = h + kImageTopGap;
    codeImageView_ = ui::ImageView::create(
        {(width - kImageWidth) / 2, imageTop, kImageWidth, kImageHeight});
    background->addSubview(codeImageView_);

    refreshBtn_ = ZDRefreshView::create(
        {codeImageView_->frame().maxX() + kRefreshGap, imageTop, kRefreshSize, kRefreshSize});
    refreshBtn_->showsTouchWhenHighlighted = true;
    refreshBtn_->addTarget(target, [this](ui::Control&, unsigned) { actionRefresh(); },
                           ui::ControlEventTouchUpInside);
    background->addSubview(refreshBtn_);

    double codeBackgroundHeight = 0;
    if (auto codeBackground = ZDImage::imageNamed("darev_bg_vcode_codebg"))
        codeBackgroundHeight = codeBackground->size().height;
    const double rowTop = h + ZDValidateCodeView::kCodeBackgroundGap + codeBackgroundHeight +
                          ZDValidateCodeView::kTextBoxGap;

    const ui::Font fieldFont = ui::Font::systemFont(kFieldFontSize);
    const double fieldHeight = UIFontEX::rowHeight(fieldFont);
    codeField_ = ui::TextField::create({(width - kFieldWidth) / 2,
                                        rowTop + (kTextBoxRowHeight - fieldHeight) / 2,
                                        kFieldWidth, fieldHeight});
    codeField_->setFont(fieldFont);
    codeField_->setTextColor(ui::Color::rgba(26 / 255.0, 26 / 255.0, 26 / 255.0));
    codeField_->returnKeyType = ui::ReturnKeyType::Done;
    codeField_->setDelegate(self());
    background->addSubview(codeField_);
    codeField_->becomeFirstResponder();

    okButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto okNormal = ZDImage::imageNamed("darev_btn_login_login_nor");
    const ui::Size okSize = okNormal ? okNormal->size() : ui::Size{};
    okButton_->setBackgroundImage(okNormal, ui::ControlStateNormal);
    okButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_login_login_press"),
                                  ui::ControlStateHighlighted);
    okButton_->setTitle(base::Bundle::localizedString("common_ok"), ui::ControlStateNormal);
    okButton_->setFrame({(width - okSize.width) / 2, rowTop + kTextBoxRowHeight + kOkGap,
                         okSize.width, okSize.height});
    okButton_->addTarget(target, [this](ui::Control&, unsigned) { actionOk(); },
                         ui::ControlEventTouchUpInside);
    background->addSubview(okButton_);

    refreshCheckCode(checkCode_ ? checkCode_->checkCodeUrl : std::string());
}

void ZDValidateCodeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // A field outside a window cannot take the focus, so it is given again once on screen.
    if (codeField_ && !codeField_->isEditing()) codeField_->becomeFirstResponder();
}

void ZDValidateCodeViewController::refreshCheckCode(const std::string& url) {
    if (url.empty()) return;
    if (!imageLoader_) {
        std::weak_ptr<ZDValidateCodeViewController> weak = self();
        imageLoader_ = std::make_unique<ZDCheckCodeImageLoader>(
            weak, [weak](const std::shared_ptr<ui::Image>& image) {
                auto page = weak.lock();
                if (page && page->codeImageView_) page->codeImageView_->setImage(image);
            });
    }
    imageLoader_->load(url);
}

void ZDValidateCodeViewController::actionOk() {
    const std::string code = codeField_ ? codeField_->text() : std::string();
    if (code.empty()) {
        ZDTipsManager::sharedManager()->postMessage(
            base::Bundle::localizedString("Validate_prompt_inputNeed"));
        return;
    }
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (!checkCode_) checkCode_ = KVModel::model<KVCheckCode>();
    checkCode_->checkCode = code;
    auto keepAlive = self();
    delegate->zdValidateCodeViewControllerDone(*this, checkCode_);
}

std::optional<bool> ZDValidateCodeViewController::textFieldShouldReturn(ui::TextField&) {
    actionOk();
    return true;
}

void ZDValidateCodeViewController::actionRefresh() {
    if (refreshBtn_) refreshBtn_->startRefresh();
    requestFefreshCode();
}

void ZDValidateCodeViewController::requestFefreshCode() {
    askedEngine_ = true;
    KVLoginEngine::sharedInstance()->refreshCheckCode(self());
}

void ZDValidateCodeViewController::actionCancel() {
    auto keepAlive = self();
    ZDTipsManager::sharedManager()->cleanUp(true);
    dismissViewController(true);
    if (auto delegate = delegate_.lock()) delegate->zdValidateCodeViewControllerCancelled(*this);
}

void ZDValidateCodeViewController::kvLoginEngineFail(KVLoginEngine&,
                                                     const std::shared_ptr<VADODErrorResponse>&) {
    if (refreshBtn_) refreshBtn_->stopRefresh();
}

void ZDValidateCodeViewController::kvLoginEngineCheckcode(KVLoginEngine&,
                                                          const std::string& codeId,
                                                          const std::string& codeUrl) {
    if (refreshBtn_) refreshBtn_->stopRefresh();
    if (!checkCode_) checkCode_ = KVModel::model<KVCheckCode>();
    checkCode_->checkCodeId = codeId;
    checkCode_->checkCodeUrl = codeUrl;
    refreshCheckCode(checkCode_->checkCodeUrl);
}
