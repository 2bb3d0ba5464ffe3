// The account tab's entry rows (coupons, the shopping calendar, the sale-day page inside its
// window) and the hand-off of the periodic orders and the marketplace's activities to the
// shopping calendar.
#include "UI/MyCenter/MyDarevViewController.h"

#include <string_view>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDSCalendarActivityRequest.h"
#include "Logic/Engine/ZDLogicEngine_Order.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyCouponViewController.h"
#include "UI/Order/ZDPeriodicSubOrderPair.h"
#include "UI/Trade/ZDTradeDetailViewController.h"
#include "base/AppSettings.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace my_darev_entries {

constexpr char kGalaDayStart[] = "20131101000000";
constexpr char kGalaDayEnd[] = "20131111235959";
constexpr char kPeriodicPrefix[] = "【周期购】";
constexpr std::string_view kPeriodicOrderUrl = "periodicOrder:";
constexpr std::string_view kActionUrl = "action:";

// The mobile web site, over https: the sale-day page carries the shopper's session.
std::string mobileSite() {
    const base::Json settings = base::AppSettings::value("myCenter");
    std::string host = "m.darev.example";
    if (settings.is_object() && settings.contains("mobileSiteHost") && settings["mobileSiteHost"].is_string())
        host = settings["mobileSiteHost"].get<std::string>();
    return "https://" + host;
}

}  // namespace my_darev_entries

void MyDarevViewController::createEntryView() {
    entryHolder_ = ui::View::create({0, 200, view()->bounds().width(), 100});
    entryHolder_->setBackgroundColor(ui::Color::whiteColor());
    scrollView_->addSubview(entryHolder_);
    createEntryCell("优惠券", 0, entryHolder_, kCouponsTag);
    createEntryCell("购物日历(周期购)", 50, entryHolder_, kCalendarTag);
    if (shouldDisplayMyGalaDay_) addGalaDayEntry();
}

void MyDarevViewController::createEntryCell(const std::string& title, double top,
                                            const std::shared_ptr<ui::View>& parent, int tag) {
    const double width = parent->bounds().width();
    auto row = ui::View::create({0, top, width, 50});
    row->setBackgroundColor(ui::Color::clear());
    row->tag = tag;
    auto label = ui::Label::create({12.5, 17, width - 12.5, 17});
    label->setText(title);
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::clear());
    row->addSubview(label);
    auto line = ui::View::create({0, 49.5, width, 0.5});
    line->setBackgroundColor(UIColorEX::colorWithHexValue(0xCCCCCC));
    row->addSubview(line);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(label->frame());
    button->tag = tag;
    button->addTarget(sharedFromThis(), [this, tag](ui::Control&, unsigned) { entryTapped(tag); },
                      ui::ControlEventTouchUpInside);
    row->addSubview(button);
    auto arrow = ui::ImageView::create({width - 19, 20, 8, 11});
    arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
    row->addSubview(arrow);
    parent->addSubview(row);
    entryButtons_.push_back(button);
}

std::shared_ptr<ui::Button> MyDarevViewController::entryButton(int tag) const {
    for (const auto& button : entryButtons_)
        if (button->tag == tag) return button;
    return nullptr;
}

void MyDarevViewController::entryTapped(int tag) {
    switch (tag) {
    case kCouponsTag: openCoupons(); break;
    case kGalaDayTag: openGalaDay(); break;
    case kCalendarTag: openShoppingCalendar(); break;
    default: break;
    }
}

void MyDarevViewController::openCoupons() {
    UserTrackManagerV2::ctrlClicked("Button-MyCoupon", UTPage(*this));
    if (!ZAPI::isLoggedIn()) {
        lastCellType_ = kCoupons;
        showLogin();
        return;
    }
    auto coupons = MyCouponViewController::initWithType(0);
    coupons->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    coupons->userTrackRecordV2->listType = "优惠券";
    if (auto navigation = navigationController()) navigation->pushViewController(coupons, true);
}

void MyDarevViewController::openGalaDay() {
    UserTrackManagerV2::ctrlClicked("Button-MyGalaDay", UTPage(*this));
    if (!ZAPI::isLoggedIn()) {
        lastCellType_ = kGalaDay;
        showLogin();
        return;
    }
    ZDShellServices::shared().doAction(nullptr,
                                       "link:url=" + my_darev_entries::mobileSite() + "/my_gala_day.htm?refer=virivo",
                                       navigationController(), base::Json());
}

void MyDarevViewController::checkGalaDayTiming() {
    static const auto start = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(my_darev_entries::kGalaDayStart);
    static const auto end = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(my_darev_entries::kGalaDayEnd);
    if (!start || !end) return;
    const double now = static_cast<double>(ZDShellServices::shared().serverTimeSince1970());
    if (!(start->seconds < now && now < end->seconds)) return;
    shouldDisplayMyGalaDay_ = true;
    if (entryHolder_) addGalaDayEntry();
}

void MyDarevViewController::addGalaDayEntry() {
    if (galaDayHandled_) return;
    galaDayHandled_ = true;
    createEntryCell("我的zad", 100, entryHolder_, kGalaDayTag);
    ui::Rect frame = entryHolder_->frame();
    frame.size.height += 50;
    entryHolder_->setFrame(frame);
    if (bottomSection_) {
        ui::Rect bottom = bottomSection_->frame();
        bottom.origin.y += 50;
        bottomSection_->setFrame(bottom);
    }
}

// --- the shopping calendar ------------------------------------------------------------------

std::string MyDarevViewController::calendarUserId() {
    // One calendar per account, named by a digest so no server text reaches the store's keys.
    return base::toHex(base::sha256(ZAPI::userNick()));
}

void MyDarevViewController::openShoppingCalendar() {
    if (!ZAPI::isLoggedIn()) {
        lastCellType_ = kCalendar;
        showLogin();
        return;
    }
    doOpenShoppingCalenar();
}

void MyDarevViewController::doOpenShoppingCalenar() {
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    std::weak_ptr<MyDarevViewController> weak = self;
    auto activities = ZDSCalendarActivityRequest::create();
    activities->delegate = self;
    activities->requestDidFinishSelector = ZDSRequest::selector(&MyDarevViewController::loadCalendarActivitiesFinished);
    activities->sendRequest();

    auto engine = ZDLogicEngine_Order::sharedEngine();
    bool outdated = false;
    const auto cached = engine->loadPeriodicOrders(outdated, false);
    hierarchyPeriodicOrders_ = ZDLogicEngine_Order::rawPeriodicOrdersToHierarchy(cached.value_or(base::Json::array()));
    // One registration, however often the calendar opens: each refresh reaches it once.
    if (!observesPeriodicOrders_) {
        observesPeriodicOrders_ = true;
        base::NotificationCenter::defaultCenter().addObserver(
            self, ZDRefreshPeriodicOrdersNotification, nullptr, [weak](const base::Notification& notification) {
                if (auto page = weak.lock()) page->didRefreshPeriodicOrdersFinish(notification.userInfo);
            });
    }
    engine->refreshPeriodicOrders();

    auto calendar = CalendarViewController::create();
    calendar->hidesBottomBarWhenPushed = true;
    calendar->edgesForExtendedLayout = ui::RectEdgeNone;
    calendar->setTitle("购物日历");
    calendar->setUserId(calendarUserId());
    calendar->setZhouqigouData(periodicOrdersToShoppingCalendarData(hierarchyPeriodicOrders_));
    calendar->setDetailsClickBlock([weak](const std::string& url) {
        if (auto page = weak.lock()) page->calendarDetailsClicked(url);
    });
    if (auto navigation = navigationController()) navigation->pushViewController(calendar, true);
}

base::Json MyDarevViewController::periodicOrdersToShoppingCalendarData(const base::Json& hierarchy) {
    base::Json entries = base::Json::array();
    if (!hierarchy.is_object()) return entries;
    const std::string prefix = my_darev_entries::kPeriodicPrefix;
    for (const auto& [key, group] : hierarchy.items()) {
        const base::Json& subOrders = base::jsonArray(group, "subOrders");
        for (size_t at = 0; at < subOrders.size(); ++at) {
            const base::Json& info = base::jsonObject(subOrders[at], "orderInfo");
            const base::Json& cells = base::jsonArray(info, "orderCells");
            std::string title = cells.empty() ? std::string() : base::jsonString(cells[0], "title");
            if (title.starts_with(prefix)) title = title.substr(prefix.size());
            const std::string ordinal = at == 0 ? "首" : "第" + std::to_string(at + 1);
            const auto start = NSDateEX::convertYMDFormatToDate(base::jsonString(info, "arrivalDate"));
            const std::string orderId = base::jsonString(info, "bizOrderId");
            entries.push_back({{"id", orderId},
                               {"title", ordinal + "次到货  " + title},
                               {"start_time", start ? base::Json(start->seconds) : base::Json()},
                               {"remind_time", -1},
                               {"url", std::string(my_darev_entries::kPeriodicOrderUrl) + key + "_" + orderId}});
        }
    }
    return entries;
}

std::shared_ptr<CalendarViewController> MyDarevViewController::shownCalendar() const {
    auto navigation = navigationController();
    return navigation ? std::dynamic_pointer_cast<CalendarViewController>(navigation->topViewController()) : nullptr;
}

void MyDarevViewController::didRefreshPeriodicOrdersFinish(const base::Json& hierarchy) {
    if (!hierarchy.is_object()) return;  // a failed refresh keeps the cached orders
    hierarchyPeriodicOrders_ = hierarchy;
    if (auto calendar = shownCalendar()) calendar->setZhouqigouData(periodicOrdersToShoppingCalendarData(hierarchy));
}

void MyDarevViewController::loadCalendarActivitiesFinished(ZDSRequest& request) {
    auto* activities = dynamic_cast<ZDSCalendarActivityRequest*>(&request);
    if (!activities) return;
    const auto items = activities->buildActivityList();
    auto calendar = shownCalendar();
    if (!items || !calendar) return;
    base::Json entries = base::Json::array();
    int number = 0;
    for (const auto& item : *items) {
        const auto start = NSDateEX::convertYMDFormatToDate(item.date);
        entries.push_back({{"id", "act_" + std::to_string(number++)},
                           {"title", item.name},
                           {"start_time", start ? base::Json(start->seconds) : base::Json()},
                           {"remind_time", -1},
                           {"url", std::string(my_darev_entries::kActionUrl) + item.action},
                           {"type", "活动"},
                           {"is_all_day", true}});
    }
    calendar->setActivityData(entries, std::map<std::string, ui::Color>{{"活动", ui::Color::rgba(0.37, 0.69, 0.95, 1)}});
}

void MyDarevViewController::calendarDetailsClicked(const std::string& url) {
    auto navigation = navigationController();
    if (url.starts_with(my_darev_entries::kActionUrl)) {
        // The activity document comes from outside: its actions go through the outside allow-list.
        ZDShellServices::shared().doOutsideAction(nullptr, url.substr(my_darev_entries::kActionUrl.size()),
                                                  navigation, base::Json());
        return;
    }
    if (!url.starts_with(my_darev_entries::kPeriodicOrderUrl)) return;
    const auto parts = base::split(url.substr(my_darev_entries::kPeriodicOrderUrl.size()), "_");
    if (parts.size() != 2) return;
    const base::Json& subOrders = base::jsonArray(base::jsonObject(hierarchyPeriodicOrders_, parts[0]), "subOrders");
    const base::Json* found = nullptr;
    std::vector<ZDPeriodicSubOrderPair> siblings;
    for (const auto& subOrder : subOrders) {
        const base::Json& info = base::jsonObject(subOrder, "orderInfo");
        const std::string orderId = base::jsonString(info, "bizOrderId");
        if (!found && orderId == parts[1]) found = &subOrder;
        siblings.push_back({orderId, base::jsonInt(info, "cycleIndex"), base::jsonString(info, "arrivalDate")});
    }
    if (!found || !navigation) return;
    navigation->pushViewController(ZDTradeDetailViewController::initWithTradeDetail(*found, std::move(siblings)), true);
}
