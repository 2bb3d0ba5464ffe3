#include "UI/MyCenter/MyDarevViewController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Chat/RidoIMListController.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/HistoryViewController.h"
#include "UI/MyCenter/ZDSettingViewController.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "ui/NavigationItem.h"

namespace my_darev {

constexpr double kWidth = 320;
// The assist layer's server-time beat.
constexpr char kServerTimeNotification[] = "_ZDServerTimeNotification_";
constexpr double kAvatarSize = 60;
const ui::Rect kAvatarFrame{127.5, 12.5, kAvatarSize, kAvatarSize};

std::string text(const char* key) { return base::Bundle::localizedString(key); }

int digitsOf(int number) { return static_cast<int>(std::to_string(number).size()); }

// The order cells: title, icon, tag, the list's order type, the pending action, tracking.
struct OrderCell {
    const char* title;
    const char* icon;
    int tag;
    int orderType;
    int pending;
    const char* track;
};
const OrderCell kOrderCells[] = {
    {"待付款", "darev_icon_profile_money", 100, ZDSplitOrderViewController::kAwaitingPayment,
     MyDarevViewController::kWaitPayOrders, "Button-WaitingPayOrder"},
    {"待发货", "darev_icon_profile_goods", 200, ZDSplitOrderViewController::kAwaitingShipment,
     MyDarevViewController::kWaitDeliverOrders, "Button-WaitingDeliverOrder"},
    {"待收货", "darev_icon_profile_way", 300, ZDSplitOrderViewController::kAwaitingReceipt,
     MyDarevViewController::kWaitConfirmOrders, "Button-WaitingConfirmOrder"},
    {"已完成", "darev_icon_profile_over", 400, ZDSplitOrderViewController::kFinished,
     MyDarevViewController::kFinishedOrders, "Button-FinishedOrder"},
};

int pendingActionOfOrderType(int orderType) {
    for (const auto& cell : kOrderCells)
        if (cell.orderType == orderType) return cell.pending;
    return MyDarevViewController::kNone;
}

std::shared_ptr<CountNotification> counts() { return ZDShellServices::shared().countNotification(); }

}  // namespace my_darev

// --- the order strip's cell ------------------------------------------------------------------

std::shared_ptr<HeaderCell> HeaderCell::create(const ui::Rect& frame) {
    auto cell = std::shared_ptr<HeaderCell>(new HeaderCell());
    cell->setFrame(frame);
    return cell;
}

void HeaderCell::setHintNumber(int number) {
    hint_ = number;
    if (number < 1) {
        if (badge_) badge_->removeFromSuperview();
        badge_.reset();
        badgeLabel_.reset();
        return;
    }
    // The pill is as wide as the digits it shows, whatever it showed before.
    const double width = 6 + 7 * my_darev::digitsOf(number);
    if (!badge_) {
        badge_ = ui::View::create({43, 30, width, 13});
        badge_->setBackgroundColor(UIColorEX::colorWithHexValue(0xFF0000));
        badge_->layer()->setCornerRadius(6.5);
        badge_->layer()->setMasksToBounds(true);
        badgeLabel_ = ui::Label::create({0, 0, width, 13});
        badgeLabel_->setFont(ui::Font::systemFont(10));
        badgeLabel_->setTextColor(ui::Color::whiteColor());
        badgeLabel_->setBackgroundColor(ui::Color::clear());
        badgeLabel_->setTextAlignment(ui::TextAlignment::Center);
        badge_->addSubview(badgeLabel_);
        addSubview(badge_);
    }
    badge_->setFrame({43, 30, width, 13});
    badgeLabel_->setFrame({0, 0, width, 13});
    badgeLabel_->setText(std::to_string(number));
}

// --- the page --------------------------------------------------------------------------------

std::shared_ptr<MyDarevViewController> MyDarevViewController::create() {
    return ZDViewController::create<MyDarevViewController>();
}

MyDarevViewController::~MyDarevViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (avatarDownloader_) avatarDownloader_->delegate.reset();
    VADODServerQueue::shareInstance()->removeRequestWithDelegate(this);
    ZDLogicEngine_User::sharedEngine()->cancelRequest(this);
}

std::string MyDarevViewController::avatarKey(const std::string& nick) { return nick + "_" + "_kZDUSERAVATAR_"; }

void MyDarevViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    if (ZAPI::isLoggedIn()) {
        mUser_ = std::make_shared<KVUser>();
        mUser_->nick = ZAPI::userNick();
        mUser_->avatar = base::UserDefaults::standard()->stringForKey(avatarKey(mUser_->nick)).value_or("");
    }
    registerObservers();
}

void MyDarevViewController::registerObservers() {
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    std::weak_ptr<MyDarevViewController> weak = self;
    auto on = [&](const char* name, void (*act)(MyDarevViewController&, const base::Notification&)) {
        center.addObserver(self, name, nullptr, [weak, act](const base::Notification& n) {
            if (auto page = weak.lock()) act(*page, n);
        });
    };
    on(KV_NOTIFICATION_USER_LOGGED_IN, [](MyDarevViewController& p, const base::Notification&) { p.userLoggedIn(); });
    on(KV_NOTIFICATION_USER_LOGGED_OUT, [](MyDarevViewController& p, const base::Notification&) { p.userLoggedOut(); });
    on(OrderNewCountUnpaid, [](MyDarevViewController& p, const base::Notification& n) {
        p.setBadge(CountNotification::kOrderUnpaid, base::jsonInt(n.userInfo, "NewCount"));
    });
    on(OrderNewCountUndeliver, [](MyDarevViewController& p, const base::Notification& n) {
        p.setBadge(CountNotification::kOrderUndeliver, base::jsonInt(n.userInfo, "NewCount"));
    });
    on(OrderNewCountUnconfirm, [](MyDarevViewController& p, const base::Notification& n) {
        p.setBadge(CountNotification::kOrderUnconfirm, base::jsonInt(n.userInfo, "NewCount"));
    });
    // The finished badge is cleared by any finished count: finished orders need no action.
    on(OrderNewCountFinished, [](MyDarevViewController& p, const base::Notification&) {
        p.setBadge(CountNotification::kOrderFinished, 0);
    });
    on(DoderedNewCount, [](MyDarevViewController& p, const base::Notification& n) {
        p.unreadCount_ = base::jsonInt(n.userInfo, "NewCount");
        p.removeUnreadHint();
        p.updateNavBarBtns();
    });
    on(kZividorUnreadChangedNotification, [](MyDarevViewController& p, const base::Notification&) {
        p.unreadMayHaveChanged_ = true;
    });
    on(ZDZividorLoginSuccessNotification, [](MyDarevViewController& p, const base::Notification&) {
        p.askCount(CountNotification::kDodered);
        if (p.lastCellType_ != kDodered) return;
        ZDTipsManager::sharedManager()->cleanUp(false);
        p.doderedTapped();
        p.lastCellType_ = kNone;
    });
    on(my_darev::kServerTimeNotification, [](MyDarevViewController& p, const base::Notification&) { p.checkGalaDayTiming(); });
    on(ZDRefreshMyDarevLikesNotification, [](MyDarevViewController& p, const base::Notification&) {
        p.shouldRefreshLikes_ = true;
    });
    on(ZDRefreshMyDarevOrdersNotification, [](MyDarevViewController& p, const base::Notification&) {
        p.shouldRefreshOrders_ = true;
    });
}

void MyDarevViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    const ui::Rect bounds = view()->bounds();
    scrollView_ = ui::ScrollView::create(bounds);
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->alwaysBounceVertical = true;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    scrollView_->setDelegate(std::static_pointer_cast<MyDarevViewController>(sharedFromThis()));
    scrollView_->setContentSize({bounds.width(), std::max(bounds.height(), 290.0 + 44 + 20)});
    view()->addSubview(scrollView_);

    updateNavBarBtns();
    buildHeader();
    if (ZAPI::isLoggedIn()) requestUserInfo();
    // The badges start from the counts the service holds.
    if (auto service = my_darev::counts()) {
        setBadge(CountNotification::kOrderUnpaid, service->orderNewUnpaid());
        setBadge(CountNotification::kOrderUndeliver, service->orderNewUnDeliver());
        setBadge(CountNotification::kOrderUnconfirm, service->orderNewUnconfirm());
        setBadge(CountNotification::kOrderFinished, service->orderNewFinished());
        unreadCount_ = service->doderedNew();
    }
}

// --- navigation-bar buttons -----------------------------------------------------------------

void MyDarevViewController::updateNavBarBtns() {
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        my_darev::text("More_setting_title"), "", "", sharedFromThis(), [this] {
            UserTrackManagerV2::ctrlClicked("Button-Setting", UTPage(*this));
            if (auto navigation = navigationController()) navigation->pushViewController(ZDSettingViewController::create(), true);
        }));
    if (ZAPI::isLoggedIn()) {
        updateLeftDoderedButton();
        return;
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    doderedButton_.reset();
    removeUnreadHint();
}

void MyDarevViewController::updateLeftDoderedButton() {
    if (!doderedButton_) {
        doderedButton_ = ZDNavigationBar::createBarButtonForMe("", "", "", "darev_icon_profile_dodered", "",
                                                               sharedFromThis(), [this] {
            UserTrackManagerV2::ctrlClicked("Button-MyDarev-Dodered", UTPage(*this));
            doderedTapped();
        });
        navigationItem()->setLeftBarButtonItem(doderedButton_);
    }
    auto navigation = navigationController();
    if (unreadHint_ || !navigation || navigation->topViewController().get() != this) return;
    // "%d+" in an orange pill as wide as its digits; hidden while nothing is unread.
    const double width = unreadCount_ == 0 ? 10 : 10 + 10 * my_darev::digitsOf(unreadCount_);
    unreadHint_ = ui::Label::create({35, 4, width, 13});
    unreadHint_->setBackgroundColor(UIColorEX::colorWithHexValue(0xFF8C00));
    unreadHint_->layer()->setCornerRadius(3);
    unreadHint_->layer()->setMasksToBounds(true);
    unreadHint_->setFont(ui::Font::systemFont(10));
    unreadHint_->setTextColor(ui::Color::whiteColor());
    unreadHint_->setTextAlignment(ui::TextAlignment::Center);
    unreadHint_->setText(std::to_string(unreadCount_) + "+");
    unreadHint_->setHidden(unreadCount_ == 0);
    navigation->navigationBar()->addSubview(unreadHint_);
}

void MyDarevViewController::removeUnreadHint() {
    if (unreadHint_) unreadHint_->removeFromSuperview();
    unreadHint_.reset();
}

void MyDarevViewController::doderedTapped() {
    if (!ZAPI::isLoggedIn()) {
        lastCellType_ = kDodered;
        showLogin();
        return;
    }
    std::weak_ptr<MyDarevViewController> weak = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    ZividorUtil::ensureZividorLoginedWithHandler([weak] {
        auto page = weak.lock();
        if (!page) return;
        auto list = RidoIMListController::initWithUserName(page->mUser_ ? page->mUser_->nick : ZAPI::userNick());
        list->hidesBottomBarWhenPushed = true;
        list->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        list->userTrackRecordV2->listType = "奥如帕乐";
        if (auto navigation = page->navigationController()) navigation->pushViewController(list, true);
    });
}

void MyDarevViewController::buildHeader() {
    headerView_ = ui::View::create({0, 0, my_darev::kWidth, 200});
    headerView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(headerView_);

    auto band = ui::View::create({0, -80, my_darev::kWidth, 70});
    band->setBackgroundColor(ui::Color::black());
    view()->addSubview(band);

    backgroundView_ = ui::ImageView::create({0, -44, my_darev::kWidth, 320});
    backgroundView_->setBackgroundColor(UIColorEX::colorWithHexValue(0x3A3A3A));
    view()->insertSubviewAtIndex(backgroundView_, 0);

    avatarHolder_ = ui::View::create(my_darev::kAvatarFrame);
    avatarHolder_->setBackgroundColor(ui::Color::clear());
    avatarView_ = ui::ImageView::create({4, 4, my_darev::kAvatarSize, my_darev::kAvatarSize});
    avatarView_->layer()->setBorderWidth(1);
    avatarView_->layer()->setBorderColor(ui::Color::whiteColor());
    avatarView_->layer()->setCornerRadius(my_darev::kAvatarSize / 2);
    avatarView_->layer()->setMasksToBounds(true);
    avatarHolder_->addSubview(avatarView_);
    auto avatarTap = ui::Button::buttonWithType(ui::ButtonType::Custom);
    avatarTap->setFrame(avatarHolder_->bounds());
    avatarTap->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
        UserTrackManagerV2::ctrlClicked("Button-Channel-HeaderIcon", UTPage(*this));
    }, ui::ControlEventTouchUpInside);
    avatarHolder_->addSubview(avatarTap);
    headerView_->addSubview(avatarHolder_);

    nickLabel_ = ui::Label::create({0, my_darev::kAvatarFrame.maxY() + 10, 0, 16});
    nickLabel_->setFont(ui::Font::boldSystemFont(14));
    nickLabel_->setTextColor(ui::Color::whiteColor());
    nickLabel_->setBackgroundColor(ui::Color::clear());
    headerView_->addSubview(nickLabel_);

    memberIcon_ = ui::ImageView::create({0, my_darev::kAvatarFrame.maxY() + 10, 12, 12});
    memberIcon_->setHidden(true);
    memberIcon_->setAlpha(0);
    headerView_->addSubview(memberIcon_);
    requestMemberAndPoints();

    pointsLabel_ = ui::Label::create({0, 104, view()->bounds().width(), 12});
    pointsLabel_->setFont(ui::Font::systemFont(12));
    pointsLabel_->setTextColor(ui::Color::whiteColor());
    pointsLabel_->setBackgroundColor(ui::Color::clear());
    pointsLabel_->setTextAlignment(ui::TextAlignment::Center);
    headerView_->addSubview(pointsLabel_);

    welcomeLabel_ = ui::Label::create({0, 80 - 44, my_darev::kWidth, 20});
    welcomeLabel_->setText(my_darev::text("MyDarev_welcome"));
    welcomeLabel_->setFont(ui::Font::boldSystemFont(16));
    welcomeLabel_->setTextColor(ui::Color::whiteColor());
    welcomeLabel_->setBackgroundColor(ui::Color::clear());
    welcomeLabel_->setTextAlignment(ui::TextAlignment::Center);
    headerView_->addSubview(welcomeLabel_);

    buildOrderStrip();
    reloadHeader();
    createEntryView();

    createBottomView();
}

void MyDarevViewController::showHistory() {
    auto history = HistoryViewController::create();
    history->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    history->userTrackRecordV2->listType = "浏览历史";
    if (auto navigation = navigationController()) navigation->pushViewController(history, true);
}

void MyDarevViewController::buildOrderStrip() {
    auto strip = ui::View::create({0, 130.5, view()->bounds().width(), 75});
    strip->setBackgroundColor(ui::Color::clear());
    double x = 0;
    for (const auto& entry : my_darev::kOrderCells) {
        auto cell = HeaderCell::create({x, 0, 80, 75});
        cell->tag = entry.tag;
        cell->setBackgroundColor(ui::Color::clear());
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(cell->bounds());
        button->tag = entry.tag;
        button->setBackgroundImage(ZDImage::createImageFromColor(ui::Color::rgba(0, 0, 0, 0.35), {0, 0, 2, 2}),
                                   ui::ControlStateNormal);
        button->setBackgroundImage(ZDImage::createImageFromColor(ui::Color::rgba(0, 0, 0, 0.10), {0, 0, 2, 2}),
                                   ui::ControlStateHighlighted);
        const int tag = entry.tag;
        button->addTarget(sharedFromThis(), [this, tag](ui::Control&, unsigned) { orderCellTapped(tag); },
                          ui::ControlEventTouchUpInside);
        cell->addSubview(button);
        // Icon and title ride on the button, so a touch on them is the button's.
        auto icon = ui::ImageView::create({80 / 2.0 - 10, 20, 20, 20});
        icon->setImage(ZDImage::imageNamed(entry.icon));
        button->addSubview(icon);
        auto title = ui::Label::create({0, 45, 80, 13});
        title->setText(entry.title);
        title->setFont(ui::Font::systemFont(13));
        title->setTextColor(ui::Color::whiteColor());
        title->setBackgroundColor(ui::Color::clear());
        title->setTextAlignment(ui::TextAlignment::Center);
        button->addSubview(title);
        if (entry.tag != 400) {
            auto line = ui::View::create({80, 18, 0.5, 75 - 36});
            line->setBackgroundColor(ui::Color::whiteColor());
            cell->addSubview(line);
        }
        strip->addSubview(cell);
        orderCells_.push_back(cell);
        orderButtons_.push_back(button);
        x += 80;
    }
    scrollView_->addSubview(strip);
    refreshHeadDisplay();
}

void MyDarevViewController::orderCellTapped(int tag) {
    for (const auto& entry : my_darev::kOrderCells) {
        if (entry.tag != tag) continue;
        lastCellType_ = entry.pending;
        switchToMyOrder(entry.orderType);
        UserTrackManagerV2::ctrlClicked(entry.track, UTPage(*this));
        return;
    }
}

void MyDarevViewController::switchToMyOrder(int orderType) {
    if (!ZAPI::isLoggedIn()) {
        lastCellType_ = my_darev::pendingActionOfOrderType(orderType);
        showLogin();
        return;
    }
    lastCellType_ = kNone;
    auto list = ZDSplitOrderViewController::initWithOrderType(orderType);
    list->setBuyerInfo(buyerInfo_);
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void MyDarevViewController::showLogin() {
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(std::static_pointer_cast<MyDarevViewController>(sharedFromThis()));
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

// --- header ---------------------------------------------------------------------------------

std::shared_ptr<ui::Image> MyDarevViewController::cachedAvatar() const {
    if (mUser_ && !mUser_->avatar.empty())
        if (auto image = ZDURLCache::sharedCache()->imageWithUrl(mUser_->avatar)) return image;
    return ZDImage::imageNamed("darev_avantar_default");
}

void MyDarevViewController::reloadHeader() {
    reloadHeaderDarevPoints();
    reloadHeaderAvatar();
    reloadHeaderNick();
    reloadHeaderBackground();
}

void MyDarevViewController::reloadHeaderBackground() {
    if (!backgroundView_) return;
    if (ZAPI::isLoggedIn()) {
        // A dark veil over the blurred avatar keeps the white words readable.
        if (!backgroundMask_) {
            backgroundMask_ = ui::ImageView::create(backgroundView_->bounds());
            backgroundMask_->setImage(ZDImage::imageNamed("darev_mask_backgroundmask"));
            backgroundView_->addSubview(backgroundMask_);
        }
        // The blur runs off the main thread; its picture is set only while still logged in.
        auto picture = cachedAvatar();
        std::weak_ptr<ui::ImageView> target = backgroundView_;
        const uint64_t generation = ++blurGeneration_;
        std::weak_ptr<MyDarevViewController> weak = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
        base::DispatchQueue::global()->async([picture, target, weak, generation] {
            auto blurred = picture ? UIImageEX::stackBlur(picture, 10) : nullptr;
            base::dispatchMain([blurred, target, weak, generation] {
                auto page = weak.lock();
                auto view = target.lock();
                if (!page || !view || page->blurGeneration_ != generation || !ZAPI::isLoggedIn()) return;
                view->setImage(blurred);
            });
        });
        if (loginArea_) loginArea_->removeFromSuperview();
        loginArea_.reset();
    } else {
        ++blurGeneration_;  // a blur still under way is not shown
        if (backgroundMask_) backgroundMask_->removeFromSuperview();
        backgroundMask_.reset();
        backgroundView_->setImage(ZDImage::imageNamed("darev_bg_default"));
        if (!loginArea_) {
            loginArea_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
            loginArea_->setFrame({0, 0, my_darev::kWidth, 125});
            loginArea_->setBackgroundColor(ui::Color::clear());
            loginArea_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
                if (!ZAPI::isLoggedIn()) showLogin();
            }, ui::ControlEventTouchUpInside);
            view()->addSubview(loginArea_);
        }
    }
}

void MyDarevViewController::refreshHeadDisplay() {
    if (welcomeLabel_) welcomeLabel_->setAlpha(ZAPI::isLoggedIn() ? 0 : 1);
}

void MyDarevViewController::reloadHeaderAvatar() {
    if (!avatarHolder_) return;
    const bool loggedIn = ZAPI::isLoggedIn();
    if (loggedIn) {
        auto picture = cachedAvatar();
        avatarView_->setImage(picture ? UIImageEX::circleImage(picture) : nullptr);
    }
    avatarHolder_->setAlpha(loggedIn ? 1 : 0);
    avatarHolder_->setFrame(my_darev::kAvatarFrame);
}

void MyDarevViewController::reloadHeaderNick() {
    if (!nickLabel_) return;
    const bool loggedIn = ZAPI::isLoggedIn();
    std::string nick;
    if (loggedIn) nick = mUser_ && !mUser_->nick.empty() ? mUser_->nick : ZAPI::userNick();
    nickLabel_->setText(nick);
    const double textWidth = std::ceil(nickLabel_->sizeThatFits({1000, 16}).width);
    const double x0 = std::trunc(view()->bounds().width() / 2 - (textWidth + 14) / 2);
    const double top = my_darev::kAvatarFrame.maxY() + 10;
    nickLabel_->setFrame({x0 + 14, top, textWidth, 16});
    memberIcon_->setFrame({x0, top, 12, 12});
    nickLabel_->setAlpha(loggedIn ? 1 : 0);
}

void MyDarevViewController::reloadHeaderDarevPoints() {
    if (!pointsLabel_) return;
    if (ZAPI::isLoggedIn()) {
        pointsLabel_->setText(std::to_string(darevPoints_) + my_darev::text("MyDarev_buyer_points"));
        pointsLabel_->setAlpha(1);
    } else {
        pointsLabel_->setAlpha(0);
    }
    refreshHeadDisplay();
}

void MyDarevViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll != scrollView_.get() || !backgroundView_) return;
    const double o = scroll.contentOffset().y;
    const double t = o + scroll.contentInset().top;
    double a = -44 - t;
    if (o < 0) a -= (-t < 120) ? -t / 2 : 60;
    ui::Rect frame = backgroundView_->frame();
    frame.origin.y = std::min(a, 0.0);
    backgroundView_->setFrame(frame);
    if (loginArea_) loginArea_->setFrame({0, -t, my_darev::kWidth, 125});
}

// --- requests -------------------------------------------------------------------------------

void MyDarevViewController::requestMemberAndPoints() {
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    ZDLogicEngine_User::sharedEngine()->getDarevMemberWithDelegate(self);
    ZDLogicEngine_User::sharedEngine()->getDarevPointWithDelegate(self);
}

void MyDarevViewController::requestUserInfo() {
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    std::weak_ptr<MyDarevViewController> weak = self;
    auto failed = [weak](VADODServerDelegate&, VADODServer& request) {
        if (!weak.lock()) return;
        auto error = request.responseError();
        ZDTipsManager::sharedManager()->postError(error && error->errorString() ? *error->errorString() : "");
    };
    auto user = ZAPIGetUserInfoRequestEX::create();
    user->setDelegate(self);
    user->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto page = weak.lock();
        auto* typed = dynamic_cast<ZAPIGetUserInfoRequestEX*>(&request);
        if (!page || !typed) return;
        if (auto built = typed->buildUserInfo()) page->setUser(built);
    };
    user->requestDidFailedSelector = failed;
    user->sendRequest();

    auto buyer = ZOZEGetUserInfoRequestEX::create();
    buyer->setDelegate(self);
    buyer->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto page = weak.lock();
        auto* typed = dynamic_cast<ZOZEGetUserInfoRequestEX*>(&request);
        if (page && typed) page->buyerInfo_ = typed->buildUserInfo();
    };
    buyer->requestDidFailedSelector = failed;
    buyer->sendRequest();
}

void MyDarevViewController::setUser(std::shared_ptr<KVUser> user) {
    const bool changed = !mUser_ || mUser_->avatar != user->avatar || mUser_->nick != user->nick;
    mUser_ = std::move(user);
    if (changed && !mUser_->avatar.empty()) {
        auto defaults = base::UserDefaults::standard();
        defaults->setString(mUser_->avatar, avatarKey(ZAPI::userNick()));
        if (!ZDURLCache::sharedCache()->imageWithUrl(mUser_->avatar)) downloadAvatar(mUser_->avatar);
    }
    reloadHeaderNick();
    reloadHeaderAvatar();
    reloadHeaderBackground();
}

void MyDarevViewController::downloadAvatar(const std::string& url) {
    if (!avatarDownloader_) {
        avatarDownloader_ = VariableOrderDownloader::create(1);
        avatarDownloader_->delegate = sharedFromThis();
        avatarDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
        std::weak_ptr<MyDarevViewController> weak = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
        avatarDownloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any&) {
            if (auto page = weak.lock()) {
                page->reloadHeaderAvatar();
                page->reloadHeaderBackground();
            }
        };
    }
    avatarDownloader_->removeAllTasks();
    avatarDownloader_->addTask(url);
    avatarDownloader_->startTaskAtIndex(avatarDownloader_->count() - 1, std::any(url));
}

void MyDarevViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (auto member = std::dynamic_pointer_cast<ZDDarevMemberResponse>(data)) {
        if (!ZAPI::isLoggedIn() || !memberIcon_) return;
        const int status = member->activeStatus;
        memberIconName_ = status <= 0 ? "darev_icon_profile_T0"
                        : status <= 3 ? "darev_icon_profile_T" + std::to_string(status)
                                      : std::string();
        memberIcon_->setImage(memberIconName_.empty() ? nullptr : ZDImage::imageNamed(memberIconName_));
        memberIcon_->setHidden(memberIconName_.empty());
        memberIcon_->setAlpha(memberIconName_.empty() ? 0 : 1);
    } else if (auto points = std::dynamic_pointer_cast<ZDDarevPointResponse>(data)) {
        darevPoints_ = points->point;
        reloadHeaderDarevPoints();
    }
}

void MyDarevViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {
    reloadHeader();
}

// --- counts and account events --------------------------------------------------------------

void MyDarevViewController::setBadge(int type, int count) {
    if (type < CountNotification::kOrderUnpaid || type > CountNotification::kOrderFinished) return;
    if (static_cast<size_t>(type - 1) < orderCells_.size()) orderCells_[type - 1]->setHintNumber(count);
    if (count <= 0) return;
    auto caches = MyDarevCacheMgr::sharedInstance();
    if (type == CountNotification::kOrderUnpaid) caches->refreshWaitpayOrder = true;
    if (type == CountNotification::kOrderUndeliver) caches->refreshWaitDeliveryOrder = true;
    if (type == CountNotification::kOrderUnconfirm) caches->refreshWaitConfirmOrder = true;
}

void MyDarevViewController::askCount(int type) {
    if (auto service = my_darev::counts()) service->getCountWithType(type, CountNotification::kCauseLogin);
}

void MyDarevViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    refreshBottomHistory();
    checkGalaDayTiming();
    if (unreadMayHaveChanged_) {
        askCount(CountNotification::kDodered);
        unreadMayHaveChanged_ = false;
    }
    updateNavBarBtns();
    const bool returning = hasAppeared_;
    hasAppeared_ = true;
    if (!ZAPI::isLoggedIn()) return;
    // The points are asked for again each time the tab comes back (the header asked for them
    // when it was built): a claim in the member club spends them while the tab is away, and
    // the header must not go on showing what was spent.
    if (returning) {
        auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
        ZDLogicEngine_User::sharedEngine()->getDarevPointWithDelegate(self);
    }
    // A favourites pane on show is asked again when a favourite changed meanwhile (a shop
    // collected or removed elsewhere), so it never shows one that is gone.
    auto caches = MyDarevCacheMgr::sharedInstance();
    if (currentSegIndex_ == 102 && (shouldRefreshLikes_ || caches->refreshCollectShop)) createShopCollectContent();
    if (currentSegIndex_ == 101 && (shouldRefreshLikes_ || caches->refreshCollectItemOnWeb)) createItemCollectContent();
    const double now = base::Clock::now();
    if (shouldRefreshLikes_ || now - lastLikesRefresh_ > kRefreshInterval) {
        askCount(CountNotification::kItemLikeTotal);
        askCount(CountNotification::kShopCollectTotal);
        shouldRefreshLikes_ = false;
        lastLikesRefresh_ = now;
    }
    if (shouldRefreshOrders_ || now - lastOrdersRefresh_ > kRefreshInterval) {
        for (int type : {1, 2, 3})
            askCount(type);
        shouldRefreshOrders_ = false;
        lastOrdersRefresh_ = now;
    }
}

void MyDarevViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
}

void MyDarevViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    removeUnreadHint();
}

void MyDarevViewController::userLoggedIn() {
    if (!mUser_ || mUser_->nick != ZAPI::userNick()) {
        mUser_ = std::make_shared<KVUser>();
        mUser_->nick = ZAPI::userNick();
        mUser_->avatar = base::UserDefaults::standard()->stringForKey(avatarKey(mUser_->nick)).value_or("");
    }
    reloadHeader();
    if (!isViewLoaded()) return;
    updateNavBarBtns();
    requestUserInfo();
    requestMemberAndPoints();
    refreshHeadDisplay();
}

void MyDarevViewController::userLoggedOut() {
    refreshHeadDisplay();
    if (auto service = my_darev::counts())
        for (int type : {0, 1, 2, 3, 4, 6})
            service->updateCount(0, type, CountNotification::kCauseReset);
    if (isViewLoaded()) updateNavBarBtns();
    for (const auto& cell : orderCells_)
        cell->setHintNumber(0);
    mUser_.reset();
    buyerInfo_.reset();
    darevPoints_ = 0;
    memberIconName_.clear();
    if (memberIcon_) {
        memberIcon_->setHidden(true);
        memberIcon_->setAlpha(0);
    }
    reloadHeader();
    itemCollectArray_.clear();
    itemCollectArray_.shrink_to_fit();
    shopCollectArray_.clear();
    shopCollectArray_.shrink_to_fit();
    setSegIndex(100, false);
    hierarchyPeriodicOrders_ = base::Json::object();
}

void MyDarevViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) {
    updateNavBarBtns();
    if (ZAPI::isLoggedIn()) reloadHeaderBackground();
    refreshHeadDisplay();
    needAnimated_ = true;
    replayPendingAction();
}

void MyDarevViewController::replayPendingAction() {
    const int pending = lastCellType_;
    // The messenger's action waits for the messenger's own login, which repeats it.
    if (pending == kDodered) return;
    lastCellType_ = kNone;
    switch (pending) {
    case kCoupons: openCoupons(); return;
    case kGalaDay: openGalaDay(); return;
    case kCalendar: doOpenShoppingCalenar(); return;
    case kLikedItems: createItemCollectContent(); showOnlyPane(101); return;
    case kCollectShops: createShopCollectContent(); showOnlyPane(102); return;
    default: break;
    }
    for (const auto& entry : my_darev::kOrderCells)
        if (entry.pending == pending) switchToMyOrder(entry.orderType);
}

void MyDarevViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    lastCellType_ = kNone;
    dismissViewController(true);
    setSegIndex(100, false);
}
