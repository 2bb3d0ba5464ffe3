#include "UI/MyCenter/MyDarevViewController.h"

#include <iterator>
#include <utility>

#include "Assist/UIColorEX.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"

namespace {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

}  // namespace

std::shared_ptr<MyDarevViewController> MyDarevViewController::create() {
    return ZDViewController::create<MyDarevViewController>();
}

void MyDarevViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void MyDarevViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    const double width = view()->bounds().size.width;
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));

    accountLabel_ = ui::Label::create({20, 30, width - 40, 44});
    accountLabel_->setTextAlignment(ui::TextAlignment::Center);
    accountLabel_->setFont(ui::Font::systemFont(16));
    accountLabel_->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    accountLabel_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    view()->addSubview(accountLabel_);

    accountButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    accountButton_->setFrame({20, 90, width - 40, 44});
    accountButton_->setBackgroundColor(UIColorEX::colorWithHexValue(0xFF5000));
    accountButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    accountButton_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    accountButton_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
        if (ZAPI::isLoggedIn())
            KVLoginEngine::sharedInstance()->logout();
        else
            showLogin();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(accountButton_);

    // The order entries: one button for each state of the bought-orders list.
    const std::pair<const char*, int> entries[] = {{"待付款", ZDSplitOrderViewController::kAwaitingPayment},
                                                   {"待发货", ZDSplitOrderViewController::kAwaitingShipment},
                                                   {"待收货", ZDSplitOrderViewController::kAwaitingReceipt},
                                                   {"已完成", ZDSplitOrderViewController::kFinished}};
    const double entryWidth = (width - 40) / std::size(entries);
    for (size_t k = 0; k < std::size(entries); ++k) {
        auto entry = ui::Button::buttonWithType(ui::ButtonType::Custom);
        entry->setFrame({20 + k * entryWidth, 150, entryWidth, 44});
        entry->setBackgroundColor(ui::Color::whiteColor());
        entry->setTitle(std::string(entries[k].first), ui::ControlStateNormal);
        entry->setTitleColor(UIColorEX::colorWithHexValue(0x333333), ui::ControlStateNormal);
        const int orderType = entries[k].second;
        entry->addTarget(sharedFromThis(), [this, orderType](ui::Control&, unsigned) { showOrders(orderType); },
                         ui::ControlEventTouchUpInside);
        view()->addSubview(entry);
        orderButtons_.push_back(entry);
    }

    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {KV_NOTIFICATION_USER_LOGGED_IN, KV_NOTIFICATION_USER_LOGGED_OUT})
        center.addObserver(sharedFromThis(), name, nullptr,
                           [this](const base::Notification&) { refreshAccount(); });
    refreshAccount();
}

void MyDarevViewController::refreshAccount() {
    if (!accountLabel_)
        return;
    const bool loggedIn = ZAPI::isLoggedIn();
    accountLabel_->setText(loggedIn ? text("MyDarev_account_nick") + ZAPI::userNick()
                                    : text("MyDarev_account_logged_out"));
    accountButton_->setTitle(text(loggedIn ? "MyDarev_logout" : "MyDarev_Login"),
                             ui::ControlStateNormal);
}

void MyDarevViewController::showLogin() {
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(std::static_pointer_cast<MyDarevViewController>(sharedFromThis()));
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void MyDarevViewController::showOrders(int orderType) {
    if (auto navigation = navigationController())
        navigation->pushViewController(ZDSplitOrderViewController::initWithOrderType(orderType), true);
}

void MyDarevViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) {
    refreshAccount();
}

void MyDarevViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    dismissViewController(true);
}
