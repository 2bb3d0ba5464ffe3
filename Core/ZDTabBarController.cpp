#include "Core/ZDTabBarController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDResponse.h"
#include "UI/MyCenter/CountNotification.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/Window.h"

namespace {

const char* const kOrderCountNames[] = {OrderNewCountUnpaid, OrderNewCountUndeliver, OrderNewCountUnconfirm,
                                        OrderNewCountFinished, DoderedNewCount};

// "NewCount" as a 32-bit integer; 0 when it is missing.
int32_t newCountOf(const base::Notification& notification) {
    if (!notification.userInfo.is_object())
        return 0;
    return static_cast<int32_t>(base::intValue(notification.userInfo.value("NewCount", base::Json())));
}

}  // namespace

std::shared_ptr<ZDTabBarController> ZDTabBarController::create(std::shared_ptr<const ThemeLib> theme) {
    auto controller = std::shared_ptr<ZDTabBarController>(new ZDTabBarController());
    controller->themeLib = std::move(theme);
    controller->init();
    return controller;
}

void ZDTabBarController::init() {
    ui::TabBarController::init();
    auto self = std::static_pointer_cast<ZDTabBarController>(sharedFromThis());
    std::weak_ptr<ZDTabBarController> weakSelf = self;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, ZDShopCartNewCount, nullptr, [weakSelf](const base::Notification& n) {
        if (auto controller = weakSelf.lock())
            controller->shopcartNew(n);
    });
    for (const char* name : kOrderCountNames) {
        center.addObserver(self, name, nullptr, [weakSelf](const base::Notification& n) {
            if (auto controller = weakSelf.lock())
                controller->countNotificationChanged(n);
        });
    }
}

ZDTabBarController::~ZDTabBarController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZDTabBarController::loadView() {
    ui::TabBarController::loadView();
    // The system bar becomes as high as the custom one, its bottom edge staying put; the
    // content area takes the difference.
    const auto& bar = tabBar();
    ui::Rect frame = bar->frame();
    const double grow = frame.height() - ZDTabBar::kHeight;
    frame.origin.y += grow;
    frame.size.height = ZDTabBar::kHeight;
    bar->setFrame(frame);
    const auto& subviews = view()->subviews();
    if (!subviews.empty()) {
        ui::Rect content = subviews.front()->frame();
        content.size.height += grow;
        subviews.front()->setFrame(content);
    }
}

void ZDTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    const auto& bar = tabBar();
    if (DeviceSystemMajorVersion() < 7) {
        // The system bar's own look goes: clear subviews, and its last plain image view (the
        // shadow line) is taken out.
        std::shared_ptr<ui::View> shadow;
        for (const auto& subview : bar->subviews()) {
            subview->setBackgroundColor(ui::Color::clear());
            if (subview->className() == "ImageView")
                shadow = subview;
        }
        if (shadow)
            shadow->removeFromSuperview();
    }
    customerizeTabBar = ZDTabBar::create({0, 0, bar->frame().width(), ZDTabBar::kHeight}, themeLib);
    customerizeTabBar->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    customerizeTabBar->delegate = std::static_pointer_cast<ZDTabBarController>(sharedFromThis());
    bar->addSubview(customerizeTabBar);
    checkDailyBrandUpdate();
}

void ZDTabBarController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    if (!customerizeTabBar)
        return;
    if (customerizeTabBar->superview() == tabBar())
        bringCustomBarToFront();
    else
        tabBar()->addSubview(customerizeTabBar);
}

void ZDTabBarController::bringCustomBarToFront() {
    if (customerizeTabBar && customerizeTabBar->superview() == tabBar())
        tabBar()->bringSubviewToFront(customerizeTabBar.get());
}

void ZDTabBarController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers,
                                            bool animated) {
    view();  // the custom bar is made with the view
    std::vector<std::shared_ptr<ZDTabBarItem>> items;
    for (size_t i = 0; i < controllers.size(); ++i)
        items.push_back(ZDTabBarItem::create());
    customerizeTabBar->setTabBarItems(std::move(items));
    ui::TabBarController::setViewControllers(std::move(controllers), animated);
    // The system bar makes a button per tab on top of its subviews; ours stays above them.
    bringCustomBarToFront();
}

void ZDTabBarController::setSelectedIndex(size_t index) {
    ui::TabBarController::setSelectedIndex(index);
    bringCustomBarToFront();
    if (!customerizeTabBar)
        return;
    customerizeTabBar->dismissHintAtIndex(static_cast<int32_t>(index));
    customerizeTabBar->setSelectIndex(static_cast<int32_t>(index));
}

void ZDTabBarController::setSelectedIndexWithFadeAnimation(size_t index) {
    auto window = ui::Window::keyWindow();
    if (!window) {
        setSelectedIndex(index);
        return;
    }
    auto cover = ui::View::create(window->bounds());
    cover->setBackgroundColor(ui::Color::black());
    cover->setAlpha(0.5);
    window->addSubview(cover);
    std::weak_ptr<ZDTabBarController> weakSelf = std::static_pointer_cast<ZDTabBarController>(sharedFromThis());
    ui::View::animateWithDuration(
        kFadeDuration,
        [weakSelf, cover, index] {
            if (auto self = weakSelf.lock())
                self->setSelectedIndex(index);
            cover->setAlpha(0);
        },
        [cover](bool) { cover->removeFromSuperview(); });
}

void ZDTabBarController::displayShopCartHint() {
    if (customerizeTabBar)
        customerizeTabBar->displayHintAtIndex(kShopCartIndex);
}

void ZDTabBarController::disappearShopCartHint() {
    if (customerizeTabBar)
        customerizeTabBar->dismissHintAtIndex(kShopCartIndex);
}

void ZDTabBarController::displayMyDarevHint() {
    if (customerizeTabBar)
        customerizeTabBar->displayHintAtIndex(kMyDarevIndex);
}

void ZDTabBarController::disappearMyDarevHint() {
    if (customerizeTabBar)
        customerizeTabBar->dismissHintAtIndex(kMyDarevIndex);
}

void ZDTabBarController::updateHint(int32_t index, const base::Notification& notification) {
    if (!customerizeTabBar)
        return;
    if (newCountOf(notification) > 0 && selectedIndex() != static_cast<size_t>(index))
        customerizeTabBar->displayHintAtIndex(index);
    // A dot stays while any count is above zero, even when its own count fell to zero.
    if (auto counts = countNotification.lock(); counts && counts->isAllRead())
        customerizeTabBar->dismissHintAtIndex(index);
}

void ZDTabBarController::shopcartNew(const base::Notification& notification) {
    if (!customerizeTabBar)
        return;
    // The cart's dot tells of new lines in the cart alone: it goes with them, whatever the
    // other counts say, so that it never stands over a cart with nothing new (a cart emptied
    // by a logout, say).
    if (newCountOf(notification) < 1)
        customerizeTabBar->dismissHintAtIndex(kShopCartIndex);
    else if (selectedIndex() != static_cast<size_t>(kShopCartIndex))
        customerizeTabBar->displayHintAtIndex(kShopCartIndex);
}

void ZDTabBarController::countNotificationChanged(const base::Notification& notification) {
    updateHint(kMyDarevIndex, notification);
}

void ZDTabBarController::tabBarDidSelectAtIndex(ZDTabBar&, int32_t index) {
    const auto& screens = viewControllers();
    if (index < 0 || static_cast<size_t>(index) >= screens.size())
        return;
    auto keepAlive = sharedFromThis();
    auto screen = screens[static_cast<size_t>(index)];
    if (auto d = delegate.lock())
        d->tabBarControllerShouldSelectViewController(*this, *screen);
    setSelectedIndex(static_cast<size_t>(index));
    if (auto d = delegate.lock())
        d->tabBarControllerDidSelectViewController(*this, *screen);
}

void ZDTabBarController::checkDailyBrandUpdate() {
    // The whole date is compared, so the same day number of another month asks again.
    const std::string today = base::formatDate(base::Date::now(), "yyyyMMdd");
    const int64_t todayNumber = std::stoll(today);
    auto defaults = base::UserDefaults::standard();
    if (defaults->integerForKey(kDailyBrandTimeKey) == todayNumber)
        return;
    defaults->setInteger(todayNumber, kDailyBrandTimeKey);
    defaults->synchronize();
    ZDLogicEngine_Brand::sharedEngine()->getDailyBrandDataByDay(
        today, std::static_pointer_cast<ZDTabBarController>(sharedFromThis()));
}

void ZDTabBarController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_Brand::kDailyBrandByDay)
        return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto reply = std::dynamic_pointer_cast<ZDDailyBrandListResponse>(data);
    if (reply && reply->rows && !reply->rows->empty()) {
        auto defaults = base::UserDefaults::standard();
        defaults->setBool(true, kDailyBrandFlagKey);
        defaults->synchronize();
    }
}

void ZDTabBarController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (data && data->publicCMDID == ZDLogicEngine_Brand::kDailyBrandByDay)
        ZDTipsManager::sharedManager()->cleanUp(true);
}
