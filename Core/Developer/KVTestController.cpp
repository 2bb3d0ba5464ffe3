#include "Core/Developer/KVTestController.h"

#include <algorithm>

#include "Assist/UIImageEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/Developer/FlowStatisticViewController.h"
#include "Core/Developer/TestActionJumpController.h"
#include "Core/Developer/TestRichTextViewController.h"
#include "Core/Developer/TestTableViewController.h"
#include "Core/ZDContext.h"
#include "Core/ZDMonitor.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "Logic/Engine/ZDLogicEngine_Order.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "Logic/Gateway/ZOZEUploadManager.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Activity/ZDRechargeApi.h"
#include "UI/VIP/VIPHomeViewController.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/Order/TradeCalendarViewController.h"
#include "UI/Order/ZDOrderViewController.h"
#include "UI/Trade/ZDTradeDetailViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

constexpr char kToggleWebpNotification[] = "ZDToggleWebpNotification";

struct ButtonSpec {
    const char* name;   // the action, also the button's accessibility identifier
    const char* title;
    void (KVTestController::*action)();
};

constexpr ButtonSpec kButtons[] = {
    {"proClicked", "PRODUCTION", &KVTestController::proClicked},
    {"stageClicked", "STAGE", &KVTestController::stageClicked},
    {"testClicked", "TEST", &KVTestController::testClicked},
    {"toggleWebp", KVTestController::kEnableWebp, &KVTestController::toggleWebp},
    {"changeListSytle", "列表样式", &KVTestController::changeListSytle},
    {"showFlowStatistic", "流量统计", &KVTestController::showFlowStatistic},
    {"testRichTextView", "表情文字", &KVTestController::testRichTextView},
    {"testTableView", "表格展开", &KVTestController::testTableView},
    {"testActionJump", "统一跳转协议", &KVTestController::testActionJump},
    {"jsCallBackTest", "安全链接页面", &KVTestController::jsCallBackTest},
    {"showWebView", "JS接口页面", &KVTestController::showWebView},
    {"testQRB", "打开链接", &KVTestController::testQRB},
    {"openOrderForm", "确认订单", &KVTestController::openOrderForm},
    {"ReturnExchange", "退换货", &KVTestController::ReturnExchange},
    {"RedAction", "红包测试服务器", &KVTestController::RedAction},
    {"ReceiveRed", "领红包", &KVTestController::ReceiveRed},
    {"openPost", "发红包", &KVTestController::openPost},
    {"checkInClicked", "店铺签到", &KVTestController::checkInClicked},
    {"couponClicked", "店铺优惠券", &KVTestController::couponClicked},
    {"channelClicked", "宝贝动作", &KVTestController::channelClicked},
    {"VIPClicked", "会员俱乐部", &KVTestController::VIPClicked},
    {"showLumeno", "扫码", &KVTestController::showLumeno},
    {"publishTestWeibo", "聊天", &KVTestController::publishTestWeibo},
    {"brandNewClicked", "品牌新品", &KVTestController::brandNewClicked},
    {"openCalendar", "到货时间", &KVTestController::openCalendar},
    {"openCalendarSDK", "周期购日历", &KVTestController::openCalendarSDK},
    {"eggCacheClear", "清除彩蛋缓存", &KVTestController::eggCacheClear},
    {"testUploadFile", "上传文件", &KVTestController::testUploadFile},
    {"toggleMemoryMonitor", "内存监控", &KVTestController::toggleMemoryMonitor},
    {"rechargeApiTest", "充值登录", &KVTestController::rechargeApiTest},
    {"mergeImage", "图片合成", &KVTestController::mergeImage},
    {"configSysClicked", "系统配置", &KVTestController::configSysClicked},
};

constexpr double kButtonHeight = 36;
constexpr double kRowStep = 44;

}  // namespace

std::shared_ptr<KVTestController> KVTestController::create() {
    auto controller = std::make_shared<KVTestController>();
    controller->init();
    controller->hidesBottomBarWhenPushed = true;
    controller->edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the bar
    return controller;
}

std::shared_ptr<KVTestController> KVTestController::self() {
    return std::static_pointer_cast<KVTestController>(shared_from_this());
}

KVTestController::~KVTestController() {
    ZDLogicEngine_Coupon::sharedEngine()->cancelRequest(this);
    ZapiRequestQueue::removeRequestWithDelegate(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (listStylePickerView) listStylePickerView->removeFromSuperview();
}

void KVTestController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("Test");
    const ui::Size size = view()->bounds().size;
    view()->setBackgroundColor(ui::Color::whiteColor());
    scrollView = ui::ScrollView::create({0, 0, size.width, size.height});
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(scrollView);

    std::weak_ptr<KVTestController> weak = self();
    double y = 10;
    for (const auto& spec : kButtons) {
        if (spec.action == &KVTestController::testQRB) {
            urlTextField = ui::TextField::create({10, y, size.width - 20, kButtonHeight});
            urlTextField->setPlaceholder("http://");
            urlTextField->accessibilityIdentifier = "urlTextField";
            scrollView->addSubview(urlTextField);
            y += kRowStep;
        }
        auto button = ui::Button::create({10, y, size.width - 20, kButtonHeight});
        button->setTitle(spec.title, ui::ControlStateNormal);
        button->setTitleColor(ui::Color::hex(0x333333), ui::ControlStateNormal);
        button->setBackgroundColor(ui::Color::white(0.92));
        button->accessibilityIdentifier = spec.name;
        auto action = spec.action;
        button->addTarget(shared_from_this(), [weak, action](ui::Control&, unsigned) {
            if (auto panel = weak.lock()) ((*panel).*action)();
        }, ui::ControlEventTouchUpInside);
        scrollView->addSubview(button);
        if (spec.action == &KVTestController::toggleWebp) toggleWebpBtn = button;
        if (spec.action == &KVTestController::testQRB) testQRBBtn = button;
        y += kRowStep;
    }
    line = ui::View::create({0, y, size.width, 1});
    line->setBackgroundColor(ui::Color::lightGray());
    scrollView->addSubview(line);

    // The separator keeps its origin and width and becomes half a point high.
    const ui::Rect lineFrame = line->frame();
    line->setFrame({lineFrame.origin.x, lineFrame.origin.y, lineFrame.size.width, 0.5});
    double bottom = 0;
    for (const auto& subview : scrollView->subviews())
        bottom = std::max(bottom, subview->frame().origin.y + subview->frame().size.height);
    scrollView->setContentSize({ui::Screen::mainScreen()->bounds().size.width, bottom + 30});
    toggleWebpBtn->setTitle(ZDURLCache::sharedCache()->imageQualityStrategy() ? kDisableWebp : kEnableWebp,
                            ui::ControlStateNormal);
}

void KVTestController::push(const std::shared_ptr<ui::ViewController>& screen, bool animated) {
    if (auto navigation = navigationController()) navigation->pushViewController(screen, animated);
}

void KVTestController::runAction(const std::string& action) {
    ActionEngine::sharedInstance()->doAction(action, navigationController(), base::Json());
}

void KVTestController::switchEnvironment(int env, const std::string& tip) {
    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick(ZDUserInfoMgr::lastLoginUserName());
    auto context = ZDContext::getInstance();
    auto configuration = context->getProjectConfiguration();
    if (configuration) {
        configuration->initWithEntry(configuration->entry(), env, true);
        context->loadProjectConfiguration(configuration);
    }
    ZDTipsManager::sharedManager()->postMessage(tip);
    if (ZAPI::isLoggedIn()) KVLoginEngine::sharedInstance()->logout();
}

void KVTestController::proClicked() { switchEnvironment(3, "switched to PRODUCTION"); }
void KVTestController::stageClicked() { switchEnvironment(2, "switched to STAGE"); }
void KVTestController::testClicked() { switchEnvironment(1, "switched to TEST"); }

void KVTestController::toggleWebp() {
    auto cache = ZDURLCache::sharedCache();
    if (cache->imageQualityStrategy()) {
        cache->setImageQualityStrategy(nullptr);
        toggleWebpBtn->setTitle(kEnableWebp, ui::ControlStateNormal);
    } else {
        cache->setImageQualityStrategy(std::make_shared<ZDWebPImageQualityStrategy>());
        toggleWebpBtn->setTitle(kDisableWebp, ui::ControlStateNormal);
    }
    base::NotificationCenter::defaultCenter().postNotificationName(kToggleWebpNotification);
}

void KVTestController::changeListSytle() {
    const double screenHeight = ui::Screen::mainScreen()->bounds().size.height;
    const double width = view()->bounds().size.width;
    if (!listStylePickerView) {
        listStylePickerView = ui::PickerView::create({0, screenHeight, width, kPickerHeight});
        listStylePickerView->setBackgroundColor(ui::Color::whiteColor());
        listStylePickerView->setDataSource(self());
        listStylePickerView->setDelegate(self());
    }
    auto window = view()->window();
    if (!window) window = ui::Window::keyWindow();
    if (!window) return;
    window->addSubview(listStylePickerView);
    listStylePickerView->setFrame({0, screenHeight, width, kPickerHeight});
    auto picker = listStylePickerView;
    ui::View::animateWithDuration(kPickerDuration, [picker, screenHeight, width] {
        picker->setFrame({0, screenHeight - kPickerHeight, width, kPickerHeight});
    });
}

std::optional<std::string> KVTestController::pickerViewTitleForRow(ui::PickerView&, int row, int) {
    switch (row) {
        case 0: return "单列展示";
        case 1: return "大图展示";
        case 2: return "双列展示";
        default: return " ";
    }
}

void KVTestController::pickerViewDidSelectRow(ui::PickerView& picker, int row, int) {
    ZDConfig::setIntegerValue("ZP_ITEM_LIST_STYLE", row);
    const double screenHeight = ui::Screen::mainScreen()->bounds().size.height;
    const ui::Rect frame = picker.frame();
    auto shown = listStylePickerView;
    ui::View::animateWithDuration(
        kPickerDuration,
        [shown, frame, screenHeight] {
            if (shown) shown->setFrame({0, screenHeight, frame.size.width, frame.size.height});
        },
        [shown](bool) {
            if (shown) shown->removeFromSuperview();
        });
}

void KVTestController::showFlowStatistic() {
    auto screen = FlowStatisticViewController::create();
    screen->hidesBottomBarWhenPushed = true;
    push(screen);
}

void KVTestController::testRichTextView() { push(TestRichTextViewController::create()); }
void KVTestController::testTableView() { push(TestTableViewController::create()); }
void KVTestController::testActionJump() { push(TestActionJumpController::create()); }

void KVTestController::jsCallBackTest() {
    push(ZDWebViewController::initWithSecurityUrl(ZDConfig::stringValue("ZC_URL_HONABAO_TEST").value_or(""), false));
}

void KVTestController::showWebView() {
    push(ZDWebViewController::initWithURL(std::string(kMobileWebHost) + "/app/js-api.html"));
}

void KVTestController::testQRB() {
    const std::string url = urlTextField ? std::string(base::trimWhitespace(urlTextField->text())) : std::string();
    if (url.empty()) return;
    push(ZDWebViewController::initWithURL(url));
}

void KVTestController::openOrderForm() {
    // The link field names what to buy: "ITEM[:SKU[:QUANTITY]]" buys now through the gateway
    // form, "cart:ID,ID" confirms those cart lines.
    const std::string text = urlTextField ? std::string(base::trimWhitespace(urlTextField->text())) : std::string();
    if (text.empty()) return;
    if (text.rfind("cart:", 0) == 0) {
        auto form = ZDOrderViewController::initWithFormType(ZDOrderViewController::kFormCart);
        form->setCartIdsString(text.substr(5));
        push(form);
        return;
    }
    const auto parts = base::split(text, ":");
    OrderTradeModel model;
    model.itemId = parts[0];
    model.skuId = parts.size() > 1 ? parts[1] : "0";
    model.quantity = 1;
    if (parts.size() > 2)
        if (auto quantity = base::intValue(base::Json(parts[2])); quantity > 0) model.quantity = static_cast<uint32_t>(quantity);
    push(ZDOrderViewController::initWithTradeModel(model, ZDOrderViewController::kFormTradeBuy));
}

void KVTestController::ReturnExchange() {
    runAction(std::string("link:securl=") + kPromotionHost + "/security/rest.do?api=security.zds&id=1306097");
}

void KVTestController::RedAction() {
    runAction(std::string("link:securl=") + kOfficeTestServer + "/security/rest.do?api=security.zds&id=1306097");
}

void KVTestController::ReceiveRed() { runAction(std::string("internal:url=") + kInternalPagePrefix + "receiveBonus"); }

void KVTestController::openPost() {
    runAction(std::string("internal:url=") + kInternalPagePrefix + "sendBonus?bonusId=10");
}

void KVTestController::checkInClicked() {
    ActionEngine::sharedInstance()->setDelegate(self());
    runAction(std::string("internal:url=") + kInternalPagePrefix + "checkinPage?shopId=44843610");
}

void KVTestController::couponClicked() {
    ActionEngine::sharedInstance()->setDelegate(self());
    runAction(std::string("internal:url=") + kInternalPagePrefix + "shopCouponList?sellerId=179548456");
}

void KVTestController::channelClicked() {
    // "darev://zidevezazuz/?item:id=19749997909": the query part is the action string.
    const std::string address = "darev://zidevezazuz/?item:id=19749997909";
    runAction(address.substr(address.find('?') + 1));
}

void KVTestController::VIPClicked() { push(VIPHomeViewController::create()); }

void KVTestController::showLumeno() {
    auto scanner = lumenoViewController::create();
    scanner->setErrorMsgOfPhotoLibrary("无法打开PhotoLibrary");
    scanner->setNTimeOutSeconds(5);
    scanner->setBGoodsBarcodeEnabled(true);
    scanner->setBQRCodeEnabled(true);
    scanner->setBPrivateBarcodeEnabled(true);
    scanner->setBLogoLocalScanEnabled(true);
    scanner->setBLogoLocalScanEffectShow(true);
    scanner->setBLogoNetScanEnabled(true);
    scanner->setBLogoNetScanEffectShow(true);
    scanner->setDelegate(self());
    push(scanner, false);
}

void KVTestController::didFind(const std::string& text, const std::shared_ptr<ui::Image>&, SCAN_STRUCT) {
    ui::AlertView::create("是否跳转页面", text, nullptr, std::string("取消"), {"确定"})->show();
}

bool KVTestController::logoNetScanOver() {
    ui::AlertView::create("计数用完了", "是否继续扫描", nullptr, std::string("确定"), {"取消"})->show();
    return true;
}

void KVTestController::publishTestWeibo() {
    auto alert = ui::AlertView::create("输入联系人", "", self(), base::Bundle::localizedString("common_cancel"),
                                       {base::Bundle::localizedString("common_ok")});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
}

void KVTestController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex != 1) return;
    auto field = alert.textFieldAtIndex(0);
    push(RidoIMController::initWithSellerName(field ? field->text() : std::string()));
}

std::string KVTestController::brandTestSid() { return ZAPI::wapSID(); }

std::string KVTestController::brandTestMid() {
    return UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
}

void KVTestController::brandNewClicked() {
    auto request = ZOZEBrandNewGetBrandList::create();
    request->sid = brandTestSid();
    request->mid = brandTestMid();
    request->page = "1";
    request->size = "5";
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&KVTestController::brandQueryFinished);
    request->requestDidFailedSelector = VADODServer::selector(&KVTestController::brandQueryFailed);
    request->sendRequest();
}

void KVTestController::brandQueryFinished(ZOZEBrandNewGetBrandList& request) {
    const auto response = request.buildResponse();
    if (!response || response->brandList.empty()) return;
    const auto& brand = response->brandList.front();
    auto items = ZOZEBrandNewGetItemList::create();
    items->sid = brandTestSid();
    items->mid = brandTestMid();
    items->page = "1";
    items->size = "10";
    items->brandId = brand->brandId;
    items->itemId = brand->itemId;
    items->setDelegate(self());
    items->requestDidFinishSelector = VADODServer::selector(&KVTestController::itemQueryFinished);
    items->requestDidFailedSelector = VADODServer::selector(&KVTestController::itemQueryFailed);
    items->sendRequest();
}

void KVTestController::itemQueryFinished(ZOZEBrandNewGetItemList& request) {
    (void)request.getResponse();  // read and dropped: the test is the round trip itself
}

void KVTestController::openCalendar() {
    const base::DateFields today = base::calendarFields(base::Date(base::Clock::now()));
    auto day = [&](int month, int dayOfMonth) {
        base::DateFields fields;
        fields.year = today.year;
        fields.month = month;
        fields.day = dayOfMonth;
        return base::dateFromFields(fields);
    };
    push(TradeCalendarViewController::initWithSelectableDates({day(today.month, 10), day(today.month, 25), day(10, 3)},
                                                              -1, 28, 12, "到货时间设置", "请选择首次到货时间"));
}

base::Json KVTestController::periodicOrdersToShoppingCalendarData(const base::Json& hierarchy) {
    base::Json entries = base::Json::array();
    if (!hierarchy.is_object()) return entries;
    for (const auto& [key, entry] : hierarchy.items()) {
        const base::Json& subOrders = base::jsonArray(entry, "subOrders");
        for (size_t at = 0; at < subOrders.size(); ++at) {
            const base::Json& info = base::jsonObject(subOrders[at], "orderInfo");
            const base::Json& cells = base::jsonArray(info, "orderCells");
            const std::string ordinal = at == 0 ? "首" : "第" + std::to_string(at + 1);
            const std::string title = cells.empty() ? std::string() : base::jsonString(cells[0], "title");
            const auto start = NSDateEX::convertYMDFormatToDate(base::jsonString(info, "arrivalDate"));
            entries.push_back({{"id", base::jsonString(info, "bizOrderId")},
                               {"title", ordinal + "次到货  " + title},
                               {"start_time", start ? base::Json(start->seconds) : base::Json()},
                               {"remind_time", -1},
                               {"url", "periodicOrder:" + key + "_" + base::jsonString(info, "bizOrderId")}});
        }
    }
    return entries;
}

void KVTestController::openCalendarSDK() {
    auto engine = ZDLogicEngine_Order::sharedEngine();
    bool outdated = false;
    const auto cached = engine->loadPeriodicOrders(outdated, false);
    hierarchyPeriodicOrders = ZDLogicEngine_Order::rawPeriodicOrdersToHierarchy(cached.value_or(base::Json::array()));
    std::weak_ptr<KVTestController> weak = self();
    base::NotificationCenter::defaultCenter().addObserver(
        self(), ZDRefreshPeriodicOrdersNotification, nullptr, [weak](const base::Notification& notification) {
            if (auto panel = weak.lock()) panel->didRefreshPeriodicOrdersFinish(notification.userInfo);
        });
    engine->refreshPeriodicOrders();
    auto calendar = CalendarViewController::create();
    calendar->edgesForExtendedLayout = ui::RectEdgeNone;
    // The account's own calendar, as the account tab opens it.
    calendar->setUserId(MyDarevViewController::calendarUserId());
    calendar->setZhouqigouData(periodicOrdersToShoppingCalendarData(hierarchyPeriodicOrders));
    calendar->setDetailsClickBlock([weak](const std::string& url) {
        if (auto panel = weak.lock()) panel->openPeriodicOrderDetails(url);
    });
    shoppingCalendarViewController = calendar;
    push(calendar);
}

void KVTestController::didRefreshPeriodicOrdersFinish(const base::Json& hierarchy) {
    if (!hierarchy.is_object()) return;
    hierarchyPeriodicOrders = hierarchy;
    if (shoppingCalendarViewController)
        shoppingCalendarViewController->setZhouqigouData(periodicOrdersToShoppingCalendarData(hierarchy));
}

void KVTestController::openPeriodicOrderDetails(const std::string& url) {
    constexpr std::string_view kPrefix = "periodicOrder:";
    if (url.rfind(kPrefix, 0) != 0) return;
    const auto parts = base::split(url.substr(kPrefix.size()), "_");
    if (parts.size() != 2) return;
    const base::Json& subOrders = base::jsonArray(base::jsonObject(hierarchyPeriodicOrders, parts[0]), "subOrders");
    const base::Json* found = nullptr;
    std::vector<ZDPeriodicSubOrderPair> siblings;
    for (const auto& subOrder : subOrders) {
        const base::Json& info = base::jsonObject(subOrder, "orderInfo");
        if (base::jsonString(info, "bizOrderId") == parts[1]) found = &subOrder;
        siblings.push_back({base::jsonString(info, "bizOrderId"), base::jsonInt(info, "cycleIndex"),
                            base::jsonString(info, "arrivalDate")});
    }
    if (!found) return;
    push(ZDTradeDetailViewController::initWithTradeDetail(*found, siblings));
}

void KVTestController::eggCacheClear() {
    ZDLocalEggManager::sharedManager()->clearUp();
    ZDLocalAdvertisementManager::sharedManager()->clearUp();
}

void KVTestController::testUploadFile() {
    ZOZEUploadManager::sharedInstance()->startWithFile(base::Bundle::pathForResource(kUploadTestPicture, "png"),
                                                       [](ZOZEUploadSession&) {}, [](ZOZEUploadSession&) {});
}

void KVTestController::toggleMemoryMonitor() {
    auto monitor = ZDMonitor::sharedInstance();
    if (monitor->working())
        monitor->stopMonitor();
    else
        monitor->startMonitor();
}

void KVTestController::rechargeApiTest() {
    ZDRechargeApi::loginDarevControllerWithPresentingController(self(), [](int, const base::Json&) {});
}

void KVTestController::mergeImage() {
    auto merged = UIImageEX::mergeImage(ZDImage::imageNamed("Default"), ZDImage::imageNamed("darev_default_100"),
                                        {100, 0}, 0.8);
    merged = UIImageEX::mergeImage(merged, ZDImage::imageNamed("darev_default_160"), {100, 200}, 0.5);
    auto screen = ui::ViewController::create();
    auto picture = ui::ImageView::create(screen->view()->bounds());
    picture->setImage(merged);
    screen->view()->addSubview(picture);
    push(screen);
}
