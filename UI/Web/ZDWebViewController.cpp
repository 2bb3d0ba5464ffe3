#include "UI/Web/ZDWebViewController.h"

#include <vector>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"
#include "Logic/Engine/ZDLogicEngine_Shop.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDSecurityUrlResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Scan/URLInterceptor.h"
#include "UI/Shop/ShopController.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The user agent the application shell saved at start-up: the app's own.
constexpr char kOriginalUserAgentKey[] = "Darev_Orignal_User_Agent";
constexpr char kAppSchemePrefix[] = "darev://zidevezazuz/?";
constexpr char kCouponManagePath[] = "/coupon/coupon_manage.htm";
constexpr double kPageInset = 64;
constexpr double kDeferredCloseDelay = 0.1;

std::string localized(const std::string& key) { return base::Bundle::localizedString(key); }

base::Json pageSettings() {
    base::Json settings = base::AppSettings::value("webPage");
    return settings.is_object() ? settings : base::Json::object();
}

std::string pageSetting(const char* key) {
    base::Json settings = pageSettings();
    auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? base::asciiLowercase(found->get<std::string>())
                                                         : std::string();
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && base::equalsIgnoringAsciiCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Whether `label` is one or more of the marketplace's reserved labels written one after the
// other ("www", "wwwm", ...).
bool madeOfReservedLabels(const std::string& label) {
    std::vector<std::string> reserved;
    base::Json settings = pageSettings();
    if (auto found = settings.find("reservedLabels"); found != settings.end() && found->is_array())
        for (const auto& entry : *found)
            if (entry.is_string() && !entry.get<std::string>().empty())
                reserved.push_back(base::asciiLowercase(entry.get<std::string>()));
    // canEnd[i]: label[0, i) splits into reserved labels.
    std::vector<bool> canEnd(label.size() + 1, false);
    canEnd[0] = true;
    for (size_t i = 0; i < label.size(); ++i) {
        if (!canEnd[i])
            continue;
        for (const std::string& word : reserved)
            if (label.compare(i, word.size(), word) == 0)
                canEnd[i + word.size()] = true;
    }
    return !label.empty() && canEnd[label.size()];
}

// The shop host a link host stands for: "S.m.D" and "S.D" give "S.D" when S is a shop's own
// label (not made of reserved labels); nullopt for every other host.
std::optional<std::string> shopDomain(std::string host) {
    const std::string domain = pageSetting("webDomain");
    if (domain.empty())
        return std::nullopt;
    const std::string mobile = ".m." + domain;
    if (host.size() > mobile.size() && host.ends_with(mobile))
        host = host.substr(0, host.size() - mobile.size()) + "." + domain;
    const std::string suffix = "." + domain;
    if (host.size() <= suffix.size() || !host.ends_with(suffix))
        return std::nullopt;
    if (madeOfReservedLabels(host.substr(0, host.size() - suffix.size())))
        return std::nullopt;
    return host;
}

// Double-tap zoom is off: every tap recogniser that needs two taps goes, in the whole tree.
void removeDoubleTapRecognizers(ui::View& view) {
    std::vector<const ui::GestureRecognizer*> doubles;
    for (const auto& recognizer : view.gestureRecognizers())
        if (auto tap = dynamic_cast<const ui::TapGestureRecognizer*>(recognizer.get()); tap && tap->numberOfTapsRequired == 2)
            doubles.push_back(tap);
    for (const auto* recognizer : doubles)
        view.removeGestureRecognizer(recognizer);
    for (const auto& subview : view.subviews())
        removeDoubleTapRecognizers(*subview);
}

}  // namespace

// --- construction ----------------------------------------------------------------------------

void ZDWebViewController::init() {
    ZDViewController::init();
    isFirstLoad_ = true;
    hidesBottomBarWhenPushed = true;
    scalesPageToFit_ = false;
    firstInterceptIfNeed = true;
}

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithURL(const std::string& url) {
    auto page = create();
    page->webURL_ = url;
    // The payment service's QR-code pages must see the app, not a browser.
    const std::string qrHost = pageSetting("paymentQRCodeHost");
    if (!qrHost.empty() &&
        (startsWithIgnoringCase(url, "http://" + qrHost) || startsWithIgnoringCase(url, "https://" + qrHost))) {
        page->originUserAgent_ = base::UserDefaults::standard()->stringForKey(kOriginalUserAgentKey)
                                     .value_or(ui::WebView::userAgent());
        ui::WebView::setUserAgent(kPaymentUserAgent);
    }
    return page;
}

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithSecurityUrl(const std::string& url, bool gift) {
    auto page = create();
    page->securityUrl_ = url;
    page->isGift_ = gift;
    return page;
}

ZDWebViewController::~ZDWebViewController() {
    if (originUserAgent_)
        ui::WebView::setUserAgent(*originUserAgent_);
    urlInterceptor_.reset();
    if (webView_) {
        webView_->setDelegate(nullptr);
        webView_->stopLoading();
    }
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
    if (refreshView_)
        refreshView_->delegate.reset();
    if (jsPortableLogin_)
        jsPortableLogin_->delegate.reset();
    const auto* asCaller = static_cast<const ZDLogicEngineDelegate*>(this);
    ZDLogicEngine::sharedEngine()->cancelRequest(asCaller);
    ZDLogicEngine_SecurityUrl::sharedEngine()->cancelRequest(asCaller);
    ZapiRequestQueue::removeRequestWithDelegate(static_cast<const VADODServerDelegate*>(this));
}

std::shared_ptr<ZDWebViewController> ZDWebViewController::self() {
    return std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
}

void ZDWebViewController::setDecelerationNormal(bool on) {
    decelerationNormal_ = on;
}

void ZDWebViewController::setScalesPageToFit(bool on) {
    scalesPageToFit_ = on;
    if (webView_)
        webView_->scalesPageToFit = on;
}

// --- the view --------------------------------------------------------------------------------

void ZDWebViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    urlInterceptor_ = URLInterceptor::create();

    webView_ = ui::WebView::create(view()->bounds());
    webView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    webView_->setDelegate(self());
    webView_->setBackgroundColor(ui::Color::whiteColor());
    webView_->scalesPageToFit = scalesPageToFit_;
    view()->addSubview(webView_);
    removeDoubleTapRecognizers(*webView_);

    scrollView_ = webView_->scrollView();
    scrollView_->setDelegate(self());
    refreshView_ = ZDRefreshControl::create(scrollView_);
    refreshView_->delegate = self();
    refreshView_->refreshLastUpdatedDate();

    if (!securityUrl_.empty())
        requestSecurityPage();
    if (base::Device::systemMajorVersion() <= 6)
        putBackButton();
    if (isGift_) {
        std::weak_ptr<ZDWebViewController> weak = self();
        navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            localized("MyDarev_MyGift"), "", "", self(), [weak] {
                if (auto page = weak.lock())
                    page->openMyGifts();
            }));
        if (!ZAPI::isLoggedIn())
            showGiftLogin();
    }
    if (itemTitle)
        setTitle(itemTitle);
}

void ZDWebViewController::putBackButton() {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDWebViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        localized("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, self(), [weak] {
            if (auto page = weak.lock())
                page->actionBack();
        }));
}

void ZDWebViewController::showGiftLogin() {
    if (!jsPortableLogin_)
        jsPortableLogin_ = ZDPortableLogin::create();
    jsPortableLogin_->infoTag = kGiftLoginTag;
    jsPortableLogin_->delegate = self();
    if (!jsPortableLogin_->isShow)
        jsPortableLogin_->showLoginBox();
}

void ZDWebViewController::openMyGifts() {
    const std::string host = pageSetting("paymentMobileHost");
    if (host.empty())
        return;
    if (auto application = base::Application::shared())
        application->openURL("https://" + host + kCouponManagePath);
}

void ZDWebViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    isPushed_ = false;
    // From system 7 on a page in a navigation stack lies under its bar, and the system moves
    // the content of the page's scroll view below the bar; this does it here.
    if (navigationController() && (edgesForExtendedLayout & ui::RectEdgeTop))
        adjustScrollViewForiOS7();
    if (userTrackRecordV2) {
        userTrackRecordV2->action = "kpv";
        userTrackRecordV2->objectType = "list_id";
        UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    }
}

void ZDWebViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
    if (!navigationItem()->leftBarButtonItem())
        putBackButton();
    if (!webURL_.empty() && !isLoaded_) {
        webView_->loadRequest(webURL_);
        isLoaded_ = true;
    }
}

void ZDWebViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
}

unsigned ZDWebViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait;
}

void ZDWebViewController::adjustScrollViewForiOS7() {
    if (!scrollView_ || base::Device::systemMajorVersion() < 7)
        return;
    if (scrollView_->contentInset().top < kPageInset)
        scrollView_->setContentInset(ui::EdgeInsets{kPageInset, 0, 0, 0});
}

// --- loading ---------------------------------------------------------------------------------

void ZDWebViewController::loadPageWithUrl(const std::string& url) {
    if (isLoading_ || !webView_)
        return;
    webView_->loadRequest(url);
}

void ZDWebViewController::requestSecurityPage() {
    ZDLogicEngine_SecurityUrl::sharedEngine()->getSecurityUrl(securityUrl_, self());
}

std::optional<bool> ZDWebViewController::webViewShouldStartLoadWithRequest(ui::WebView& webView,
                                                                           const ui::URLRequest& request,
                                                                           ui::WebViewNavigationType type) {
    const bool approvedLoad = offeringApprovedLoad_;
    offeringApprovedLoad_ = false;
    const bool allowed = decideLoad(webView, request, type);
    const bool mainFrame = request.mainDocumentURL.empty() || request.mainDocumentURL == request.url;
    // The approved HTML keeps its grant only if it is the next document to start: refused
    // here, or replaced by another main-frame load before it starts, it takes the grant away.
    if (approvedLoad ? !allowed : (allowed && mainFrame && approvedLoadPending_))
        dropPendingGrant();
    return allowed;
}

void ZDWebViewController::dropPendingGrant() {
    if (!approvedLoadPending_)
        return;
    approvedLoadPending_ = false;
    canCallJS_ = false;
}

void ZDWebViewController::stopWebView(ui::WebView& webView) {
    // A stopped load reports nothing when it had not started: an approved load among them
    // never starts, and its grant goes with it.
    dropPendingGrant();
    webView.stopLoading();
}

bool ZDWebViewController::decideLoad(ui::WebView& webView, const ui::URLRequest& request,
                                     ui::WebViewNavigationType type) {
    if (!firstInterceptIfNeed) {
        firstInterceptIfNeed = true;
        return true;
    }
    lastRequestURL_ = request.url;
    // A native page opened from here is showing: nothing of this page loads until it is back.
    if (isPushed_) {
        stopWebView(webView);
        return false;
    }
    if (urlInterceptor_ && urlInterceptor_->pushURLPage(request.url, navigationController())) {
        isPushed_ = true;
        stopWebView(webView);
        return false;
    }
    if (type == ui::WebViewNavigationType::LinkClicked && lookUpShopDomain(request))
        return false;
    if (request.url.starts_with(kAppSchemePrefix))
        webView.stringByEvaluatingJavaScriptFromString("stopTimeout()");
    if (darevJS2APPCall(request))
        return false;
    isFirstLoad_ = false;
    firstInterceptIfNeed = true;
    return true;
}

bool ZDWebViewController::lookUpShopDomain(const ui::URLRequest& request) {
    auto domain = shopDomain(net::splitUrl(request.url).host);
    if (!domain)
        return false;
    isPushed_ = true;
    delayRequest_ = request;
    ZDLogicEngine_Shop::sharedEngine()->getShopIdByDomain(*domain, self());
    return true;
}

void ZDWebViewController::shopFound(const std::string& shopId) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    delayRequest_.reset();
    // isPushed stays set until this page shows again.
    if (auto navigation = navigationController())
        navigation->pushViewController(ShopController::initWithShopId(shopId, std::nullopt, std::nullopt), true);
}

void ZDWebViewController::shopNotFound() {
    isPushed_ = false;
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto held = std::move(delayRequest_);
    delayRequest_.reset();
    // Loaded by code, the link is no click any more and is not looked up again.
    if (held && webView_)
        webView_->loadRequest(*held);
}

void ZDWebViewController::webViewDidStartLoad(ui::WebView&) {
    isLoading_ = true;
    // The bridge belongs to the document the check approved: any other document the main frame
    // moves to (a link, a redirect, a reload or a step in the history) may not call the app.
    if (approvedLoadPending_)
        approvedLoadPending_ = false;
    else
        canCallJS_ = false;
}

void ZDWebViewController::webViewDidFinishLoad(ui::WebView&) {
    loadFinished();
}

void ZDWebViewController::loadFinished() {
    isLoading_ = false;
    if (refreshView_)
        refreshView_->refreshScrollViewDidFinishedLoading();
    if (webView_) {
        const std::string title = webView_->stringByEvaluatingJavaScriptFromString("document.title");
        if (!title.empty())
            setTitle(title);
    }
    ZDTipsManager::sharedManager()->cleanUp(true);
    if (decelerationNormal_ && webView_ && !webView_->subviews().empty())
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(webView_->subviews().back()))
            scroll->decelerationRate = ui::kScrollViewDecelerationRateNormal;
}

void ZDWebViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::WebError& error) {
    isLoading_ = false;
    // A failure while the approved HTML waits to start is that load's (an earlier load's end
    // is a cancellation): it will not start, and the grant goes.
    if (error.code != ui::WebErrorCancelled)
        dropPendingGrant();
    if (refreshView_)
        refreshView_->refreshScrollViewDidFinishedLoading();
    if (error.code == ui::WebErrorFrameLoadInterrupted || error.code == ui::WebErrorCancelled)
        return;
    ZDTipsManager::sharedManager()->postError(error.localizedDescription);
}

// --- refresh ---------------------------------------------------------------------------------

void ZDWebViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView_)
        refreshView_->refreshScrollViewDidScroll();
}

void ZDWebViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView_)
        refreshView_->refreshScrollViewDidEndDragging();
}

void ZDWebViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    if (isLoading_)
        return;
    if (!securityUrl_.empty()) {
        requestSecurityPage();
        return;
    }
    const auto& current = webView_ ? webView_->request() : std::nullopt;
    loadPageWithUrl(current && !current->url.empty() ? current->url : webURL_);
}

bool ZDWebViewController::refreshDataSourceIsLoading(ZDRefreshControl&) {
    return isLoading_;
}

std::optional<base::Date> ZDWebViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    return base::Date::now();
}

// --- back ------------------------------------------------------------------------------------

void ZDWebViewController::actionBack() {
    if (auto url = OpenSchemeServices::sharedInstance()->go2ExternalApp(this)) {
        if (auto application = base::Application::shared())
            application->openURL(*url);
        std::weak_ptr<ZDWebViewController> weak = self();
        base::RunLoop::main().postDelayed(kDeferredCloseDelay, weak, [weak] {
            if (auto page = weak.lock())
                page->popOpenedController();
        });
        return;
    }
    if (auto listener = delegate.lock(); listener && listener->zdWebViewControllerBack(*this))
        return;
    // A refund page closes instead of going back into the form it came from.
    if (!lastRequestURL_.empty() && lastRequestURL_.find("/refund/apply.html") == std::string::npos &&
        lastRequestURL_.find("/refund/detail.html") == std::string::npos && webView_ && webView_->canGoBack()) {
        webView_->goBack();
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ZDWebViewController::actionItemBack() {
    if (webView_)
        webView_->goBack();
}

void ZDWebViewController::actionItemForward() {
    if (webView_)
        webView_->goForward();
}

void ZDWebViewController::actionItemCancel() {
    if (webView_)
        stopWebView(*webView_);
}

void ZDWebViewController::popOpenedController() {
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
    OpenSchemeServices::sharedInstance()->setOpenedController(nullptr);
}

// --- replies ---------------------------------------------------------------------------------

void ZDWebViewController::zdPortableLoginSuccess(ZDPortableLogin& box) {
    if (box.infoTag == kBridgeLoginTag || box.infoTag == kBridgeShareLoginTag)
        bridgeLoginSucceeded(box.infoTag);
}

void ZDWebViewController::zdPortableLoginCancelled(ZDPortableLogin& box) {
    if (box.infoTag == kBridgeLoginTag) {
        bridgeLoginCancelled(box.infoTag);
    } else if (box.infoTag == kGiftLoginTag) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    }
}

void ZDWebViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                               const std::shared_ptr<ZDResponse>& data) {
    const int32_t command = data ? data->publicCMDID : request.publicCMDID;
    switch (command) {
    case ZDLogicEngine_SecurityUrl::kSecurityUrl: {
        auto reply = std::dynamic_pointer_cast<ZDSecurityUrlResponse>(data);
        if (!reply || !webView_)
            return;
        canCallJS_ = reply->canCallJS;
        const std::string body = reply->responseData.is_string() ? reply->responseData.get<std::string>() : "";
        approvedLoadPending_ = true;
        offeringApprovedLoad_ = true;  // the load decision that the next line asks for
        webView_->loadHTMLString(body, securityUrl_);
        offeringApprovedLoad_ = false;
        loadFinished();
        return;
    }
    case ZDLogicEngine_Shop::kGetShopIdByDomain: {
        auto reply = std::dynamic_pointer_cast<ZDShopGetIdByDomainResponse>(data);
        if (reply && !reply->shopId.empty())
            shopFound(reply->shopId);
        else
            shopNotFound();
        return;
    }
    case ZDLogicEngine_Banner::kGetBannerItem:
    case ZDLogicEngine_Gift::kDraw:
    case ZDLogicEngine_Trace::kStatsTrace:
        bridgeEngineSuccess(request, data);
        return;
    default:
        return;
    }
}

void ZDWebViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                            const std::shared_ptr<ZDResponseError>& data) {
    const int32_t command = data ? data->publicCMDID : request.publicCMDID;
    switch (command) {
    case ZDLogicEngine_SecurityUrl::kSecurityUrl:
        if (data && !data->errorString.empty())
            ZDTipsManager::sharedManager()->postError(data->errorString);
        return;
    case ZDLogicEngine_Shop::kGetShopIdByDomain:
        shopNotFound();
        return;
    case ZDLogicEngine_Banner::kGetBannerItem:
    case ZDLogicEngine_Gift::kDraw:
    case ZDLogicEngine_Trace::kStatsTrace:
        bridgeEngineFail(request, data);
        return;
    default:
        return;
    }
}
