#include "Core/ZDAppDelegate.h"

#include <cstdlib>
#include <optional>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/ZDFlowStatistic.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Core/ActionEngine.h"
#include "Core/AppShellServices.h"
#include "Core/AssistLayer.h"
#include "Core/InternalNavigator.h"
#include "Core/LogicLayer.h"
#include "Core/StatisticManager.h"
#include "Core/UILayer.h"
#include "Core/ZDContext.h"
#include "Core/ZDLastCrashReporter.h"
#include "Core/ZDMonitor.h"
#include "Core/ZDVedoruProjectConfiguration.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "SDK/Payment/QuixPayResult.h"
#include "SDK/Payment/QuixPaylib.h"
#include "SDK/Payment/QuixSettings.h"
#include "UI/Activity/MyPlanDetailViewController.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Detail/DetailController.h"
#include "UI/Feed/PersonalCenterViewController.h"
#include "UI/Kit/AUISelectiveBordersLayer.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationBarTouchMask.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Shop/ShopController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"
#include "share/WXApi.h"
#include "share/WeiboSDK.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

std::string textParam(const base::Json& params, const char* key) {
    const auto found = params.find(key);
    if (found == params.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

std::string textMember(const base::Json& object, const char* key) {
    if (!object.is_object()) return {};
    return textParam(object, key);
}

}  // namespace

ZDAppDelegate::~ZDAppDelegate() {
    ZapiRequestQueue::removeRequestWithDelegate(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

int ZDAppDelegate::launchEnvironment() {
    const base::Json stored = base::UserDefaults::standard()->objectForKey(kEnvironmentKey);
    if (!stored.is_null()) return static_cast<int>(base::UserDefaults::standard()->integerForKey(kEnvironmentKey));
    const base::Json info = base::Bundle::infoValue(kEnvironmentKey);
    if (info.is_number()) return info.get<int>();
    if (info.is_string()) return static_cast<int>(base::jsonInt64(base::Json{{"v", info}}, "v"));
    return 3;
}

bool ZDAppDelegate::didFinishLaunching(const base::Json& launchOptions) {
    // Screens reach the shell (routing, messenger bridge, chat sharing) through this.
    AppShellServices::install();
    // Every view made from here on may carry borders on chosen sides.
    AUISelectiveBordersLayer::installAsDefaultLayerClass();
    auto app = base::Application::shared();
    const int env = launchEnvironment();
    auto configuration = ZDProjectConfiguration::create<ZDVedoruProjectConfiguration>(
        ZDVedoruProjectConfiguration::kEntry, env, false);
    ZDContext::createInstance(configuration);
    ZDFlowStatistic::shareInstance()->countEveryTransfer();
    // A device that cannot keep the app in the background does not deliver the launch URL
    // again through openURL: it is read now.
    if (AssistLayer::isSingleTask() && launchOptions.is_object()) {
        const auto url = launchOptions.find(base::kApplicationLaunchOptionsURLKey);
        const auto source = launchOptions.find(base::kApplicationLaunchOptionsSourceApplicationKey);
        if (url != launchOptions.end() && url->is_string())
            openURL(url->get<std::string>(),
                    source != launchOptions.end() && source->is_string() ? source->get<std::string>() : "", nullptr);
    }

    app->registerForRemoteNotifications(base::RemoteNotificationTypeBadge | base::RemoteNotificationTypeSound |
                                        base::RemoteNotificationTypeAlert);
    const auto push = launchOptions.is_object()
                          ? launchOptions.find(base::kApplicationLaunchOptionsRemoteNotificationKey)
                          : base::Json::const_iterator();
    if (launchOptions.is_object() && push != launchOptions.end() && push->is_object()) {
        app->applicationIconBadgeNumber = 0;
        auto action = push->find("action");
        if (action != push->end() && action->is_string()) pendingAction = action->get<std::string>();
        app->applicationIconBadgeNumber = 0;
        app->cancelAllLocalNotifications();
    }

    KVLoginEngine::sharedInstance();
    MyDarevCacheMgr::sharedInstance();
    initSysConfiguration();
    statisticManager = StatisticManager::create();
    statisticManager->processStartupStatistic();

    objAssistLayer = AssistLayer::create();
    AppShellServices::setAssistLayer(objAssistLayer);
    objThemeLib = std::make_shared<ThemeLib>();
    objThemeLib->LoadThemeLib(0);
    ZDNavigationBar::setThemeLib(objThemeLib);
    objLogicLayer = LogicLayer::sharedInstance();
    objLogicLayer->updateDatabase();
    objLogicLayer->purgeDatabase();
    objLogicLayer->prepareAndRequestDarevChannelCellData();
    objLogicLayer->initUserDatabase(ZDUserInfoMgr::lastLoginUserName());

    objUILayer = UILayer::create(objAssistLayer, objThemeLib);
    objUILayer->actionStr = pendingAction.value_or(std::string());
    auto engine = ActionEngine::sharedInstance();
    engine->vantelInvokeEvent = &Vantel::invokeEvent;
    engine->currentNavigationController = [weak = std::weak_ptr<UILayer>(objUILayer)] {
        auto layer = weak.lock();
        return layer ? layer->currentNavigation() : nullptr;
    };
    ZDNavigationBarTouchMask::setMainTabControllerProvider([weak = std::weak_ptr<UILayer>(objUILayer)] {
        auto layer = weak.lock();
        return layer ? std::static_pointer_cast<ui::TabBarController>(layer->mainTabCtrl) : nullptr;
    });
    ui::StatusBar::setStyle(ui::StatusBarStyle::LightContent);
    objUILayer->showMainWindow();
    objLogicLayer->loadAutoUpdateInfo();
    objLogicLayer->loadFlashPicInfo();
    ZDLastCrashReporter::scanLastTracks();

    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::kApplicationDidReceiveMemoryWarningNotification, nullptr,
        base::bindWeak(weak_from_this(), [](ZDAppDelegate& self, const base::Notification&) {
            self.applicationDidReceiveMemoryWarning();
        }));
    return true;
}

void ZDAppDelegate::initSysConfiguration() {
    MyDarevCacheMgr::sharedInstance()->registerNotifications();
    const base::Json keys = base::AppSettings::value("shareKeys");
    share::WXApi::registerApp(base::jsonString(keys, "weixinAppId"));
    share::WeiboSDK::registerApp(base::jsonString(keys, "weiboAppKey"));
    auto probe = ui::WebView::create();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent") +
                              ";K-UA=" + ZDLogicEngine::getVersionString();
    auto defaults = base::UserDefaults::standard();
    defaults->registerDefaults({{ui::WebView::kUserAgentDefaultsKey, agent}});
    defaults->setString(agent, kOriginalUserAgentKey);
}

void ZDAppDelegate::applicationDidReceiveMemoryWarning() {
    if (auto monitor = ZDMonitor::sharedInstance(); monitor->working()) monitor->onMemoryWarning();
    ZDURLCache::sharedCache()->clearMemoryCache();
}

void ZDAppDelegate::willResignActive() {
    Vantel::clean();
    if (objLogicLayer && objLogicLayer->pnLogic) objLogicLayer->pnLogic->zividorDisconnect();
    base::UserDefaults::standard()->synchronize();
}

void ZDAppDelegate::didEnterBackground() {
    ZDFlowStatistic::shareInstance()->save();
    base::NotificationCenter::defaultCenter().postNotificationName(ZDAppDidEnterBackNotification,
                                                                   shared_from_this());
    auto schemes = OpenSchemeServices::sharedInstance();
    if (auto opened = schemes->openedController())
        if (auto navigation = opened->navigationController()) navigation->popViewControllerAnimated(false);
    schemes->setAppScheme(std::nullopt);
    schemes->clearOpenedController();
    if (ssocCall) {
        auto window = ui::Window::keyWindow();
        auto tabs = window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
        if (auto selected = tabs ? tabs->selectedViewController() : nullptr) {
            if (selected->presentedViewController()) selected->dismissViewController(false);
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(selected))
                navigation->popToRootViewControllerAnimated(false);
        }
        ssocCall = false;
    }
}

void ZDAppDelegate::willEnterForeground() {
    base::Application::shared()->applicationIconBadgeNumber = 0;
    if (objUILayer && objUILayer->personalCenterCtrl)
        objUILayer->personalCenterCtrl->checkFeedsForUpdate();
}

void ZDAppDelegate::didBecomeActive() {
    // A forced update stays in the way until the app is updated.
    if (objLogicLayer && objLogicLayer->autoupdateResponse && objLogicLayer->autoupdateResponse->lastest == 0 &&
        objLogicLayer->autoupdateResponse->strict != 0)
        objLogicLayer->compulsionUpdate();
    if (objLogicLayer && objLogicLayer->pnLogic) objLogicLayer->pnLogic->zividorAutoLogin();
}

void ZDAppDelegate::willTerminate() {
    ZDFlowStatistic::shareInstance()->save();
    MyDarevCacheMgr::sharedInstance()->unregisterNotifications();
    UT::uninit();
}

bool ZDAppDelegate::openURL(const std::string& url, const std::string& sourceApplication,
                            const base::Json& /*annotation*/) {
    if (objUILayer && objUILayer->inGuideProcess()) return false;
    openingSource_ = sourceApplication;
    const bool opened = parseURL(url);
    openingSource_.clear();
    return opened;
}

bool ZDAppDelegate::parseURL(const std::string& url) {
    const std::string scheme = net::splitUrl(url).scheme;
    if (scheme.empty()) return false;
    const auto wechat = share::WXApi::registeredAppId();
    if (scheme == kClientScheme || (wechat && scheme == *wechat)) return parseWexinOrDarevURL(url);
    const auto weibo = share::WeiboSDK::registeredAppKey();
    if (weibo && scheme == "wb" + *weibo) {
        auto logic = objLogicLayer ? objLogicLayer : LogicLayer::sharedInstance();
        return share::WeiboSDK::handleOpenURL(url, *logic);
    }
    if (scheme == kAffiliateScheme) return parseVaziriURL(url);
    return false;
}

bool ZDAppDelegate::parseVureroURL(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.host != kPaymentAnswerHost) return false;
    // Only the payment app returns with the payment's outcome; another app's copy is not read.
    if (!QuixSettings::isPaymentApp(openingSource_)) return true;
    const std::string answer = NSStringEX::originalURLString(parts.query).value_or(std::string());
    const base::Json document = base::parseJson(answer).value_or(base::Json());
    const base::Json& status = base::jsonObject(document, "memo");
    const bool reportsPaid = base::hasKey(status, "ResultStatus") &&
                             base::jsonInt(status, "ResultStatus") == QuixPayResult::kPaid;
    // The URL can come from any app: only a payment the service signed counts as paid.
    const bool paid = reportsPaid && QuixPaylib::isConfirmedPaid(answer, QuixPaylib::shareLib()->handedOffOrder());
    base::NotificationCenter::defaultCenter().postNotificationName(paid ? _ZDVureroSuccessNotification_
                                                                        : _ZDVureroFailNotification_);
    return true;
}

bool ZDAppDelegate::parseVaziriURL(const std::string& url) {
    const auto info = InternalNavigator::sharedInstance()->newPageFromURL(url);
    auto page = info ? info->targetPage : nullptr;
    if (!page) return false;
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(_ZDWillOpenSchemeNotification_);
    // The pages that take affiliate links.
    std::function<void(const std::string&)> setVaziriURL;
    if (auto detail = std::dynamic_pointer_cast<DetailController>(page))
        setVaziriURL = [detail](const std::string& link) { detail->setVaziriURL(link); };
    else if (auto shop = std::dynamic_pointer_cast<ShopController>(page))
        setVaziriURL = [shop](const std::string& link) { shop->setVaziriURL(link); };
    if (!setVaziriURL) return false;
    Vantel::invokeEvent(url, std::nullopt, ZAPI::wapSID(), std::nullopt, false);
    if (const std::size_t at = url.find("sche="); at != std::string::npos) {
        const std::size_t start = at + 5;
        const std::size_t end = url.find('&', start);
        const std::string raw = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto schemes = OpenSchemeServices::sharedInstance();
        schemes->setAppScheme(NSStringEX::originalURLString(raw).value_or(raw));
        schemes->setOpenedController(page);
    }
    setVaziriURL(url);
    auto tabs = objUILayer ? objUILayer->mainTabCtrl : nullptr;
    auto navigation = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    if (!navigation) return false;
    navigation->pushViewController(page, true);
    center.postNotificationName("_ZDOpenSchemeSuccessNotification_");
    return true;
}

bool ZDAppDelegate::parseWexinOrDarevURL(const std::string& url) {
    const std::string query = net::splitUrl(url).query;
    if (query.starts_with("shareID=")) {
        for (const std::string& part : base::split(query, "&")) {
            const auto pair = base::split(part, "=");
            if (pair.empty() || pair[0] != "shareID") continue;
            const std::string id = pair.size() > 1 ? NSStringEX::originalURLString(pair[1]).value_or(std::string()) : std::string();
            // Written by the JSON writer: a quote in the outside id stays part of the id.
            base::Json inner = base::Json::object();
            inner["action"] = "item:id=" + id;
            inner["appScheme"] = "weixin";
            return parseDarevURL(std::string(kClientScheme) + "://" + kActionHost + "/?" +
                                 NSStringEX::escapedURLString(base::dumpJson(inner)));
        }
        return false;
    }
    if (query.empty()) return share::WXApi::handleOpenURL(url, *this);
    if (parseVureroURL(url)) return true;
    return parseDarevURL(url);
}

bool ZDAppDelegate::parseDarevURL(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.host == kActionHost) {
        const std::string prefix = parts.scheme + "://" + parts.host + "/?";
        if (url.size() < prefix.size() || !objUILayer) return false;
        const std::string rest = url.substr(prefix.size());
        if (rest.starts_with("action=")) {
            objUILayer->handleScheme(std::nullopt, rest.substr(7));
            return true;
        }
        base::Json request = base::parseJson(rest).value_or(base::Json());
        if (!request.is_object()) request = base::parseJson(NSStringEX::originalURLString(rest).value_or(std::string())).value_or(base::Json());
        if (!request.is_object()) return false;
        const auto action = request.find("action");
        if (action == request.end() || !action->is_string()) return false;
        const auto scheme = request.find("appScheme");
        objUILayer->handleScheme(scheme != request.end() && scheme->is_string()
                                     ? std::optional<std::string>(scheme->get<std::string>())
                                     : std::nullopt,
                                 action->get<std::string>());
        return true;
    }
    if (ZAPI::isLoggedIn()) return false;
    const auto params = NSURLEX::queryParams(url);
    if (!params) return false;
    const std::string appId = textParam(*params, "app_id");
    const std::string authCode = textParam(*params, "auth_code");
    if (appId.empty() || authCode.empty()) return false;
    // Only the payment service's own app hands a shopper over.
    if (!QuixSettings::isPaymentApp(openingSource_)) return false;
    autoLoginWithVureroId(appId, authCode);
    return true;
}

void ZDAppDelegate::didReceiveRemoteNotification(const base::Json& userInfo) {
    auto app = base::Application::shared();
    app->applicationIconBadgeNumber = 1;
    app->applicationIconBadgeNumber = 0;
    app->cancelAllLocalNotifications();
    if (!objUILayer || objUILayer->inGuideProcess()) return;
    const std::string action = base::jsonString(userInfo, "action");
    UT::pushDisplay(action);
    if (app->applicationState() == base::ApplicationState::Active) return;
    objUILayer->actionStr = action;
    objUILayer->actionBizType = UILayer::Push;
    objUILayer->handleActionString();
}

void ZDAppDelegate::didReceiveLocalNotification(const base::Json& notification) {
    auto app = base::Application::shared();
    if (app->applicationState() == base::ApplicationState::Active) return;
    if (!objUILayer || objUILayer->inGuideProcess()) return;
    MyPlanDetailViewController::showPlanOfReminder(notification, objUILayer->currentNavigation());
}

void ZDAppDelegate::didRegisterForRemoteNotifications(const base::Data& deviceToken) {
    if (objUILayer) objUILayer->checkTokenUploadLogic(deviceToken);
}

void ZDAppDelegate::didFailToRegisterForRemoteNotifications(const std::string& error) {
    base::writeFileAtomically(base::appendPath(ZDProjectConfiguration::libDir(), "tokenerr.txt"),
                              std::string_view("Error: " + error));
}

void ZDAppDelegate::onReq(const share::BaseReq& request) {
    if (dynamic_cast<const share::GetMessageFromWXReq*>(&request)) {
        ssocCall = true;
        const std::string inner =
            R"({"action":"internal:url=darev://zidevezazuz/page/likeItem?entryType=1#needLogin", "appScheme":"weixin"})";
        parseDarevURL(std::string(kClientScheme) + "://" + kActionHost + "/?" + NSStringEX::escapedURLString(inner));
        return;
    }
    if (const auto* show = dynamic_cast<const share::ShowMessageFromWXReq*>(&request)) {
        if (!objUILayer) return;
        objUILayer->actionStr = "detail:" + show->message.mediaObject.extInfo;
        objUILayer->actionBizType = UILayer::WeChat;
        objUILayer->handleActionString();
    }
}

namespace {

share::WXMediaMessage mediaMessage(const std::string& title, const std::string& desc, const ui::Image* image) {
    share::WXMediaMessage message;
    message.title = title;
    message.description = desc;
    if (image) message.thumbData = image->pngData().value_or(base::Data());
    return message;
}

void sendToChat(share::WXMediaMessage message) {
    share::SendMessageToWXReq request;
    request.bText = false;
    request.message = std::move(message);
    request.scene = 0;
    share::WXApi::sendReq(request);
}

}  // namespace

void ZDAppDelegate::sendAppContentToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                                           const std::string& extInfo, const std::string& url) {
    auto message = mediaMessage(title, desc, image);
    message.mediaObject = {.kind = share::WXMediaObject::Kind::AppExtend, .extInfo = extInfo, .url = url};
    sendToChat(std::move(message));
}

void ZDAppDelegate::sendImageContent(const std::string& title, const ui::Image* image) {
    auto message = mediaMessage(title, "", image);
    message.mediaObject.kind = share::WXMediaObject::Kind::Image;
    message.mediaObject.imageData = message.thumbData;
    sendToChat(std::move(message));
}

void ZDAppDelegate::sendWebPageToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                                        const std::string& url) {
    auto message = mediaMessage(title, desc, image);
    message.mediaObject = {.kind = share::WXMediaObject::Kind::WebPage, .url = url};
    sendToChat(std::move(message));
}

void ZDAppDelegate::responseWebPageToWeixin(const std::string& title, const std::string& desc, const ui::Image* image,
                                            const std::string& url) {
    share::GetMessageFromWXResp response;
    response.bText = false;
    response.message = mediaMessage(title, desc, image);
    response.message.mediaObject = {.kind = share::WXMediaObject::Kind::WebPage, .url = url};
    share::WXApi::sendResp(response);
}

void ZDAppDelegate::autoLoginWithVureroId(const std::string& appId, const std::string& authToken) {
    auto request = ZOZEVureroSsoLoginRequestEx::create();
    request->appId = appId;
    request->authorizationCode = authToken;
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = VADODServer::selector(&ZDAppDelegate::vureroSsoLoginFinished);
    request->requestDidFailedSelector = VADODServer::selector(&ZDAppDelegate::vureroSsoLoginFailed);
    request->sendRequest();
}

void ZDAppDelegate::vureroSsoLoginFinished(VADODServer& request) {
    auto* exchange = dynamic_cast<ZOZEVureroSsoLoginRequestEx*>(&request);
    if (!exchange) return;
    const auto result = exchange->getResult();
    if (!result) return;
    const std::string nick = textMember(*result, "nick");
    const std::string token = textMember(*result, "autoLoginToken");
    if (nick.empty() || token.empty() || ZAPI::isLoggedIn()) return;
    // The shopper sees whose account the payment app handed over and says yes first.
    pendingSsoLogin_ = {nick, token};
    const std::string message =
        base::replaceAll(base::Bundle::localizedString("sso_confirm_message_fmt"), "%@", nick);
    ssoConfirmation_ = ui::AlertView::create(base::Bundle::localizedString("sso_confirm_title"), message,
                                             shared_from_this(), base::Bundle::localizedString("common_cancel"),
                                             {base::Bundle::localizedString("sso_confirm_login")});
    ssoConfirmation_->show();
}

void ZDAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (&alert != ssoConfirmation_.get()) return;
    auto login = std::exchange(pendingSsoLogin_, std::nullopt);
    ssoConfirmation_.reset();
    if (!login || buttonIndex != alert.firstOtherButtonIndex() || ZAPI::isLoggedIn()) return;
    KVLoginEngine::sharedInstance()->autoLogin(login->first, login->second, false, nullptr);
}

void ZDAppDelegate::vureroSsoLoginFailed(VADODServer& /*request*/) {}
