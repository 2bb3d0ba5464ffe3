#include "Core/UILayer.h"

#include <cinttypes>
#include <cstdio>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/DetailTransitionAnimator.h"
#include "Core/LogicLayer.h"
#include "Core/ZDAppDelegate.h"
#include "Core/ZDContentFactory.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine_Push.h"
#include "Logic/Engine/ZDLogicEngine_StartApp.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Feed/PersonalCenterViewController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/FrontPage/FrontPageController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UINavigationItemZD.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "UI/Search/ItemListController.h"
#include "UI/Search/SearchKeywordsViewController.h"
#include "UI/Search/SearchResultListController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppLog.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/StatusBar.h"
#include "ui/TabBar.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

// The page the layer's own clicks are recorded on: the layer itself, by its class name.
constexpr char kTrackPage[] = "UILayer";
constexpr char kOpenSchemeSuccess[] = "_ZDOpenSchemeSuccessNotification_";
constexpr char kOpenSchemeFail[] = "_ZDOpenSchemeFailNotification_";

std::string localized(const char* key) { return base::Bundle::localizedString(key); }

void post(const char* name) { base::NotificationCenter::defaultCenter().postNotificationName(name); }

std::string tokenFilePath() { return ZDProjectConfiguration::libDir() + "/" + UILayer::kTokenFileName; }

std::string readTokenFile() {
    return base::readTextFile(tokenFilePath()).value_or(std::string());
}

// The system's description of token data: "<" hex bytes in groups of four, separated by spaces ">".
std::string tokenDescription(const base::Data& token) {
    std::string text = "<";
    for (size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", token[i]);
        text += hex;
    }
    return text + ">";
}

bool isItemList(const ui::ViewController& screen) {
    return dynamic_cast<const ItemListController*>(&screen) || dynamic_cast<const SearchResultListController*>(&screen);
}

}  // namespace

PushDetail PushDetail::initWithDictionay(const base::Json& dictionary) {
    auto text = [&](const char* key) {
        if (!dictionary.is_object())
            return std::string();
        auto found = dictionary.find(key);
        return found != dictionary.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    return {.pushID = text("id"), .pushAction = text("action"), .pushTitle = text("title"),
            .pushDesc = text("desc"), .pushUrl = text("url")};
}

UILayer::UILayer(std::shared_ptr<AssistLayer> assistLayer, std::shared_ptr<const ThemeLib> theme)
    : assistLayer_(std::move(assistLayer)), theme_(std::move(theme)) {}

std::shared_ptr<UILayer> UILayer::create(std::shared_ptr<AssistLayer> assistLayer,
                                         std::shared_ptr<const ThemeLib> theme) {
    std::shared_ptr<UILayer> layer(new UILayer(std::move(assistLayer), std::move(theme)));
    layer->init();
    return layer;
}

void UILayer::init() {
    // Screens made below set their titles before any navigation controller exists: the app's
    // white titles must be in force already.
    UINavigationItemZD::installTitleOverride();
    window = ui::Window::create(ui::Window::screenBounds());
    window->setBackgroundColor(ui::Color::black());
    std::weak_ptr<UILayer> weak = weak_from_this();
    // One-time hint overlays go on this window.
    ZDGuideMaskView::setMainWindowProvider([weak]() -> std::shared_ptr<ui::Window> {
        auto self = weak.lock();
        return self ? self->window : nullptr;
    });
    poppedObserver_ = base::NotificationCenter::defaultCenter().addObserverForName(
        "ZDNavigationPoppedNotification", nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->navigationPopped();
        });
    if (assistLayer_)
        assistLayer_->addNetworkObserver(shared_from_this());
    ZDContentFactory::sharedInstance()->loadConfig(base::Bundle::pathForResource("app_config", "json"));
    barHiddenState = kBarsShown;
}

UILayer::~UILayer() {
    base::NotificationCenter::defaultCenter().removeObserver(poppedObserver_);
    if (assistLayer_)
        assistLayer_->removeNetworkObserver(this);
    if (uploadTokenTimer)
        uploadTokenTimer->invalidate();
    if (dismissFlashImageTimer)
        dismissFlashImageTimer->invalidate();
}

// Main screen

void UILayer::showMainWindow() {
    ui::StatusBar::setStyle(ui::StatusBarStyle::BlackOpaque);
    mainTabCtrl = ZDTabBarController::create(theme_);
    mainTabCtrl->delegate = shared_from_this();
    mainTabCtrl->countNotification = LogicLayer::sharedInstance()->countNotification;
    ZDContentFactory::sharedInstance()->addSingletonPage(mainTabCtrl);
    refreshTabs();
    mainTabCtrl->setSelectedIndex(0);
    if (!showNewFeaturePages()) {
        showFlashImage();
    } else {
        // The guide covers the main screen: the network warning and the pending action wait
        // for its end (onGuideFinished).
        window->setRootViewController(mainTabCtrl);
        showFeatureGuide();
    }
    window->makeKeyAndVisible();
}

bool UILayer::showNewFeaturePages() { return !base::UserDefaults::standard()->boolForKey(kGuideVersionKey); }

void UILayer::showFeatureGuide() {
    guideController = ZDNewFeatureGuideController::create();
    guideController->opening = true;
    guideController->delegate = weak_from_this();
    auto guideView = guideController->view();
    ui::Rect frame = guideView->frame();
    frame.origin.y = ui::StatusBar::frame().size.height;
    guideView->setFrame(frame);
    window->addSubview(guideView);
    inGuideProcess_ = true;
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(true, kGuideVersionKey);
    defaults->synchronize();
}

bool UILayer::onGuideFinished(ZDNewFeatureGuideController& guide) {
    auto finished = guide.sharedFromThis();  // kept until this step is over
    if (guide.isViewLoaded()) guide.view()->removeFromSuperview();
    guide.clearTimeout();
    if (guideController.get() == &guide) guideController.reset();
    inGuideProcess_ = false;
    if (networkState() == 0)
        ZDUIKits::messageBox(localized("network_disconnect"));
    handleActionString();
    return true;
}

void UILayer::refreshTabs() {
    std::weak_ptr<UILayer> weak = weak_from_this();
    auto navigationFor = [&](const std::shared_ptr<ui::ViewController>& root) {
        auto navigation = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
        navigation->setViewControllers({root}, false);
        navigation->delegate = weak;
        return navigation;
    };
    if (!homePageCtrl) {
        homePageCtrl = FrontPageController::create();
        homeNavCtrl = navigationFor(homePageCtrl);
    }
    if (!personalCenterCtrl) {
        personalCenterCtrl = PersonalCenterViewController::create();
        personalNavCtrl = navigationFor(personalCenterCtrl);
    }
    if (!searchController) {
        searchController = SearchKeywordsViewController::create();
        searchNavCtrl = navigationFor(searchController);
    }
    if (!shopCartCtrl) {
        shopCartCtrl = ZDBagViewController::create();
        shopCartCtrl->setTitle(localized("ShopCart_title"));
        shopNavCtrl = navigationFor(shopCartCtrl);
    }
    if (!mallController) {
        mallController = MyDarevViewController::create();
        mallController->setTitle(localized("MyDarev_title"));
        mallNavCtrl = navigationFor(mallController);
    }
    mainTabCtrl->setViewControllers({homeNavCtrl, personalNavCtrl, searchNavCtrl, shopNavCtrl, mallNavCtrl});
    auto bar = mainTabCtrl->customerizeTabBar;
    bar->setBackgroundImage(ZDImage::imageNamed("darev_bg_menubar.png"));
    const auto& images = theme_;
    if (!images)
        return;
    struct Tab {
        const char* titleKey;
        const std::string& normal;
        const std::string& selected;
    };
    const Tab tabs[] = {
        {"tabbar_homepage_title", images->imgTabHomePageNormal, images->imgTabHomePageSelected},
        {"tabbar_personalcenter_title", images->imgTabFocusPageNormal, images->imgTabFocusPageSelected},
        {"tabbar_category_title", images->imgTabCategoryNormal, images->imgTabCategorySelected},
        {"tabbar_shopcart_title", images->imgTabShopCartNormal, images->imgTabShopCartSelected},
        {"tabbar_myzunda_title", images->imgTabMyDarevNormal, images->imgTabMyDarevSelected},
    };
    for (int index = 0; index < 5; ++index) {
        const Tab& tab = tabs[index];
        bar->setTitle(localized(tab.titleKey), ZDImage::imageNamed(tab.normal), ZDImage::imageNamed(tab.selected),
                      index);
    }
}

std::optional<bool> UILayer::tabBarControllerShouldSelectViewController(ui::TabBarController& controller,
                                                                        ui::ViewController& screen) {
    static const char* const kClickNames[] = {"Tab-HomePage", "Tab-PersonalCenter", "Tab-Search", "Tab-Cart",
                                              "Tab-Mine"};
    const auto& screens = controller.viewControllers();
    for (size_t index = 0; index < screens.size() && index < 5; ++index) {
        if (screens[index].get() != &screen)
            continue;
        UserTrackManagerV2::ctrlClicked(kClickNames[index], UTPage(kTrackPage));
        if (index == 3)
            if (auto counts = LogicLayer::sharedInstance()->countNotification)
                counts->markShopCartRead();
    }
    return true;
}

void UILayer::showMainTabBarView() {
    window->setRootViewController(mainTabCtrl);
    if (networkState() == 0)
        ZDUIKits::messageBox(localized("network_disconnect"));
    handleActionString();
}

std::shared_ptr<ui::NavigationController> UILayer::currentNavigation() const {
    return mainTabCtrl ? std::dynamic_pointer_cast<ui::NavigationController>(mainTabCtrl->getCurrentCtrl())
                       : nullptr;
}

// Actions

void UILayer::clearPendingAction() {
    actionStr.clear();
    actionBizType = None;
}

bool UILayer::openAction(const std::string& action) {
    auto engine = ActionEngine::sharedInstance();
    engine->setDelegate(shared_from_this());
    return engine->doAction(action, currentNavigation(), nullptr, ActionOrigin::Outside);
}

void UILayer::handleActionString() {
    post(_ZDWillOpenSchemeNotification_);
    const std::string action = actionStr;
    if (action.starts_with("banner")) {
        clearPendingAction();
    } else if (action.starts_with("detail")) {
        auto navigation = currentNavigation();
        if (navigation)
            navigation->popToRootViewControllerAnimated(false);
        const auto fields = base::split(action, ":");
        LogicLayer::jumpToDetail(fields.size() > 1 ? fields[1] : std::string(), navigation);
        clearPendingAction();
    } else if (action.starts_with("{")) {
        const PushDetail push = PushDetail::initWithDictionay(base::parseJson(action).value_or(base::Json()));
        const bool webPage = push.pushAction == "webview" || push.pushAction == "hongbao";
        if (webPage && !ActionEngine::isMarketplaceWebPage(push.pushUrl)) {
            // A push is outside input: its web page opens only on the marketplace's hosts.
            clearPendingAction();
        } else if (push.pushAction == "webview") {
            LogicLayer::jumpToWebView(push.pushID, push.pushTitle, push.pushDesc, push.pushUrl, currentNavigation());
        } else if (push.pushAction == "hongbao") {
            LogicLayer::jumpToGiftView(currentNavigation(), push.pushUrl);
        } else {
            openAction(push.pushAction);
            clearPendingAction();
        }
    } else {
        openAction(action);
        clearPendingAction();
    }
    post(kOpenSchemeSuccess);
}

void UILayer::handleScheme(const std::optional<std::string>& scheme, const std::string& action) {
    OpenSchemeServices::sharedInstance()->setAppScheme(scheme);
    if (scheme == "desktopsafari")
        actionBizType = DesktopShortcut;
    post(_ZDWillOpenSchemeNotification_);
    post(openAction(action) ? kOpenSchemeSuccess : kOpenSchemeFail);
}

void UILayer::processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) {
    auto schemes = OpenSchemeServices::sharedInstance();
    if (schemes->appScheme())
        schemes->setOpenedController(screen);
    const bool activityList = std::dynamic_pointer_cast<BannerListController>(screen) != nullptr;
    const bool webPage = std::dynamic_pointer_cast<ZDWebViewController>(screen) != nullptr;
    if (activityList) {
        if (auto navigation = currentNavigation())
            navigation->popToRootViewControllerAnimated(false);
        std::static_pointer_cast<BannerListController>(screen)->notNeededRefresh = true;
    }
    auto page = std::dynamic_pointer_cast<ZDViewController>(screen);
    std::shared_ptr<UserTrackRecordV2> record;
    auto make = [&](const char* listType, std::vector<std::string> params) {
        record = std::make_shared<UserTrackRecordV2>();
        record->listType = listType;
        for (auto& param : params)
            record->addListParam(param);
    };
    const std::string flashId =
        currentFlashResp ? std::to_string(currentFlashResp->flashId) : std::string("0");
    switch (actionBizType) {
    case Push:
        if (activityList)
            make("推送_活动", {actionStr});
        else if (webPage)
            make("推送_活动", {actionStr, "0", "推送活动"});
        else
            make("推送", {"0"});
        break;
    case Splash:
        if (activityList)
            make("闪屏_活动", {flashId});
        else if (webPage)
            make("闪屏_活动", {flashId, "0", "闪屏活动"});
        else
            make("闪屏", {flashId});
        break;
    case DesktopShortcut:
        make("桌面", {});
        break;
    default:
        break;
    }
    if (record && page)
        page->userTrackRecordV2 = record;
    actionBizType = None;
}

void UILayer::processAfterPush(const std::shared_ptr<ui::ViewController>&, const base::Json&) {}

void UILayer::processCancelPush(const std::shared_ptr<ui::ViewController>&, const base::Json&) {
    if (auto url = OpenSchemeServices::sharedInstance()->go2ExternalApp(nullptr))
        base::Application::shared()->openURL(*url);
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning> UILayer::navigationControllerAnimationControllerForOperation(
    ui::NavigationController&, ui::NavigationControllerOperation, ui::ViewController& from, ui::ViewController& to) {
    const bool toDetail = dynamic_cast<const DetailController*>(&to) != nullptr;
    const bool fromDetail = dynamic_cast<const DetailController*>(&from) != nullptr;
    if (!(toDetail && isItemList(from)) && !(fromDetail && isItemList(to)))
        return nullptr;
    auto animator = DetailTransitionAnimator::sharedAnimator();
    animator->setIsPush(toDetail);
    return animator;
}

// Network

int UILayer::networkState() const { return assistLayer_ ? static_cast<int>(assistLayer_->getNetworkStatus()) : 0; }

bool UILayer::onNetworkChange(uint32_t status, const std::optional<std::string>&) {
    if (status == 0)
        ZDUIKits::messageBox(localized("network_disconnect"));
    else
        ZDUIKits::killCurrentMessageBox();
    return true;
}

void UILayer::navigationPopped() {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->HUD)
        tips->cleanUp(true);
}

void UILayer::closeInteractionEvents() { ui::Window::beginIgnoringInteractionEvents(); }

void UILayer::openInteractionEvents() { ui::Window::endIgnoringInteractionEvents(); }

void UILayer::showTestMessage(const std::string& text) {
    auto alert = ui::AlertView::create("Test Message", text, nullptr, "OK", {});
    alert->show();
}

// Splash picture

void UILayer::showFlashImage() {
    const std::string text = base::readTextFile(ZDProjectConfiguration::docDir() + "/" +
                                                ZDLogicEngine_StartApp::kStoredFileName)
                                 .value_or(std::string());
    currentFlashResp = text.empty() ? nullptr : ZDFlashPicInfoResponse::buildResponse(text);
    std::shared_ptr<ui::Image> image;
    if (currentFlashResp && !currentFlashResp->imageUrl.empty())
        image = ZDURLCache::sharedCache()->imageWithUrl(currentFlashResp->imageUrl);
    const double now = assistLayer_ ? assistLayer_->serverTimeSince1970() : base::Clock::now();
    const bool due = currentFlashResp && image &&
                     static_cast<double>(currentFlashResp->gmtValidBegin) / 1000 < now &&
                     now < static_cast<double>(currentFlashResp->gmtValidEnd) / 1000;
    if (!due) {
        showMainTabBarView();
        return;
    }
    const ui::Rect screen = ui::Window::screenBounds();
    const ui::Rect statusBar = ui::StatusBar::frame();
    const double top = std::min(statusBar.size.height, statusBar.size.width);
    flashImageView = ui::ImageView::create({0, top, screen.size.width, screen.size.height - top});
    const bool tallPhone = base::Device::current().idiom == base::UserInterfaceIdiom::Phone && screen.size.height == 568;
    flashImageView->setImage(ZDImage::imageNamed(tallPhone ? "Default-568h" : "Default"));
    flashImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    flashImageView->setBackgroundColor(
        UIColorEX::toUIColor(currentFlashResp->bgColor).value_or(ui::Color::black()));
    flashImageView->userInteractionEnabled = true;
    flashActionStr = currentFlashResp->action;
    std::weak_ptr<UILayer> weak = weak_from_this();
    flashImageView->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handleFlashAction();
    }));
    window->addSubview(flashImageView);
    const int64_t flashId = currentFlashResp->flashId;
    ZDLogicEngine_StartApp::sharedEngine()->traceFlash(flashId, nullptr);
    UserTrackManagerV2::ctrlClicked(
        "Result-ShowFlashPage", UTPage(kTrackPage),
        base::Json{{"target", flashId}, {"action", "splash.flash"}, {"actionCode", "200001"}});
    const int32_t duration = currentFlashResp->duration;
    const double seconds = duration >= 1 && duration <= 9 ? duration : kFlashDefaultDuration;
    base::RunLoop::main().post(weak, [weak, image, seconds] {
        if (auto self = weak.lock())
            self->addAnimationToFlashImage(image, seconds);
    });
}

void UILayer::addAnimationToFlashImage(const std::shared_ptr<ui::Image>& image, double seconds) {
    if (!flashImageView)
        return;
    auto fade = ui::Transition::create(ui::Transition::Fade);
    fade->duration = kFlashFadeDuration;
    flashImageView->layer()->addAnimation(fade, "animation");
    flashImageView->setImage(image);
    std::weak_ptr<UILayer> weak = weak_from_this();
    dismissFlashImageTimer = base::Timer::scheduled(
        seconds, false,
        [weak](base::Timer&) {
            if (auto self = weak.lock())
                self->hideFlashImage();
        },
        weak);
}

void UILayer::handleFlashAction() {
    if (flashActionStr.empty())
        return;
    UserTrackManagerV2::ctrlClicked(
        "Mask-FlashPage", UTPage(kTrackPage),
        base::Json{{"target", std::to_string(currentFlashResp ? currentFlashResp->flashId : 0)},
                   {"action", "splash.flash"},
                   {"actionCode", "200001"}});
    const std::string action = flashActionStr;
    hideFlashImage();
    actionBizType = Splash;
    openAction(action);
}

void UILayer::hideFlashImage() {
    if (flashImageView) {
        flashImageView->removeFromSuperview();
        flashImageView.reset();
    }
    if (dismissFlashImageTimer) {
        dismissFlashImageTimer->invalidate();
        dismissFlashImageTimer.reset();
    }
    showMainTabBarView();
}

// Push token

void UILayer::checkTokenUploadLogic(const base::Data& token) {
    std::weak_ptr<UILayer> weak = weak_from_this();
    uploadTokenTimer = base::Timer::scheduled(
        kTokenUploadDelay, false,
        [weak, token](base::Timer&) {
            if (auto self = weak.lock())
                self->uploadToken(token);
        },
        weak);
}

void UILayer::uploadToken(const base::Data& token) {
    const std::string text = "Device Token=" + tokenDescription(token);
    if (text == "Device Token=<>")
        return;
    const std::string previous = readTokenFile();
    const std::string version = base::Bundle::shortVersion();
    auto defaults = base::UserDefaults::standard();
    const base::Json storedVersion = defaults->objectForKey(kTokenVersionKey);
    bool changedVersion = false;
    if (!storedVersion.is_string() || storedVersion.get<std::string>() != version) {
        defaults->setString(version, kTokenVersionKey);
        changedVersion = true;
    }
    if (previous == text && !changedVersion)
        return;
    base::writeFileAtomically(tokenFilePath(), std::string_view(text));
    uploadNewTokenString(text);
}

void UILayer::uploadNewTokenString(const std::optional<std::string>& token) {
    const std::string deviceId = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    const std::string oldToken = readTokenFile();
    const std::string newToken = token.value_or(oldToken);
    ZDLogicEngine_Push::sharedEngine()->uploadPushOldToken(
        oldToken, newToken, ZDSettingManager::getPushStatus(), true, deviceId,
        ZDSettingManager::getPushStartTime(), ZDSettingManager::getPushEndTime(), shared_from_this());
    if (uploadTokenTimer) {
        uploadTokenTimer->invalidate();
        uploadTokenTimer.reset();
    }
}

// Bar animations

void UILayer::makeTabBarHidden(bool hidden) {
    if (!mainTabCtrl)
        return;
    const auto& container = mainTabCtrl->view();
    const auto& subviews = container->subviews();
    if (subviews.size() < 2)
        return;
    const ui::Rect bounds = container->bounds();
    auto tabBar = mainTabCtrl->tabBar();
    const double barHeight = tabBar->frame().size.height;
    auto content = subviews.front();
    ui::Rect contentFrame = content->frame();
    ui::Rect barFrame = tabBar->frame();
    if (hidden) {
        contentFrame.size.height = bounds.size.height;
        barFrame.origin.y = bounds.size.height;
    } else {
        contentFrame.size.height = bounds.size.height - barHeight;
        barFrame.origin.y = bounds.size.height - barHeight;
    }
    content->setFrame(contentFrame);
    tabBar->setFrame(barFrame);
}

void UILayer::setTabBarHiddenStep(bool hide) { makeTabBarHidden(hide); }

void UILayer::setPageShiftedStep(bool hide) {
    auto navigation = currentNavigation();
    if (!navigation)
        return;
    auto page = navigation->topViewController();
    if (!page)
        return;
    const double shift = navigation->navigationBar()->frame().size.height;
    ui::Rect frame = page->view()->frame();
    frame.origin.y += hide ? -shift : shift;
    frame.size.height += hide ? shift : -shift;
    page->view()->setFrame(frame);
}

void UILayer::finishBarAnimation(bool) {
    auto navigation = currentNavigation();
    auto page = navigation ? navigation->topViewController() : nullptr;
    const bool hidden = page && page->view()->frame().origin.y < 0;
    barHiddenState = hidden ? kBarsHidden : kBarsShown;
    if (barAnimationDelegate)
        barAnimationDelegate->onAnimationComplete(hidden);
}

void UILayer::doShowAndHideBar(bool hide, bool animated, const std::shared_ptr<UIBarAnimationDelegate>& delegate) {
    barAnimationDelegate = delegate;
    if (barHiddenState == kBarsAnimating || (hide && barHiddenState == kBarsHidden) ||
        (!hide && barHiddenState == kBarsShown))
        return;
    barHiddenState = kBarsAnimating;
    if (delegate)
        delegate->onAnimationStart(hide);
    auto first = [this, hide] { hide ? setTabBarHiddenStep(true) : setPageShiftedStep(false); };
    auto second = [this, hide] { hide ? setPageShiftedStep(true) : setTabBarHiddenStep(false); };
    if (!animated) {
        first();
        if (delegate)
            delegate->onAnimationRunning(hide);
        second();
        finishBarAnimation(hide);
        return;
    }
    std::weak_ptr<UILayer> weak = weak_from_this();
    ui::View::animateWithDuration(
        kBarAnimationDuration, 0, ui::AnimationOptions::CurveLinear, first, [weak, hide, second](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->barAnimationDelegate)
                self->barAnimationDelegate->onAnimationRunning(hide);
            ui::View::animateWithDuration(kBarAnimationDuration, 0, ui::AnimationOptions::CurveLinear, second,
                                          [weak, hide](bool) {
                                              if (auto self = weak.lock())
                                                  self->finishBarAnimation(hide);
                                          });
        });
}
