#include "UI/Login/MyDarevRegViewController.h"

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Login/MyDarevRegView.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

std::shared_ptr<MyDarevRegViewController> MyDarevRegViewController::create() {
    auto page = std::shared_ptr<MyDarevRegViewController>(new MyDarevRegViewController());
    page->init();
    return page;
}

void MyDarevRegViewController::init() {
    ui::ViewController::init();
    setTitle(base::Bundle::localizedString("MyDarev_Login_reg"));
    if (DeviceSystemMajorVersion() >= 7)
        edgesForExtendedLayout = ui::RectEdgeNone;
}

void MyDarevRegViewController::loadView() {
    auto page = MyDarevRegView::create(ui::Screen::mainScreen()->bounds());
    setView(page);
    navigationItem()->setTitle(title());
    const double width = page->bounds().width();

    sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto normal = ZDImage::imageNamed("darev_btn_login_login_nor");
    const ui::Size size = normal ? normal->size() : ui::Size{};
    sendButton_->setBackgroundImage(normal, ui::ControlStateNormal);
    sendButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_login_login_press"),
                                    ui::ControlStateHighlighted);
    sendButton_->setTitle(base::Bundle::localizedString("Register_send_sms"),
                          ui::ControlStateNormal);
    sendButton_->setFrame({(width - size.width) / 2,
                           MyDarevRegView::textsBottom(width) + kButtonGap, size.width,
                           size.height});
    auto target = std::static_pointer_cast<void>(sharedFromThis());
    sendButton_->addTarget(target, [this](ui::Control&, unsigned) { actionSendMessage(); },
                           ui::ControlEventTouchUpInside);
    page->addSubview(sendButton_);
}

void MyDarevRegViewController::actionSendMessage() {
    const auto url = NSURLEX::URLWithStringAddingPercentEscapes(
        "sms://" + base::Bundle::localizedString("MyDarev_reg_photonum"));
    if (url)
        base::Application::shared()->openURL(*url);
}
