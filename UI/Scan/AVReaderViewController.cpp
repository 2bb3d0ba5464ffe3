#include "UI/Scan/AVReaderViewController.h"

#include "Assist/NSStringEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Engine/ZDLogicEngine_VureroQRCode.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDVureroQRCodeResponse.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "Logic/Gateway/ZOZETinyCodeRequest.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "SDK/Scanner/ARRecognition.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Scan/AVReaderRefreshView.h"
#include "UI/Scan/PriceQueryResultViewController.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "UI/Scan/QRHistoryViewController.h"
#include "UI/Scan/ScanRouting.h"
#include "UI/Scan/URLInterceptor.h"
#include "UI/Scan/ZDLogicEngine_QRCode.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/Device.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Regex.h"
#include "base/StringUtil.h"
#include "net/UrlParts.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"

namespace {

constexpr char kServerTimeNotification[] = "_ZDServerTimeNotification_";
const std::vector<std::string> kVureroItemTypes = {"VIRIVO_DAREV", "VIRIVO_FKB", "VIRIVO_MARKET"};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

void setScanEdgeGesture(ui::ViewController& screen, bool enabled) {
    if (auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(screen.navigationController()))
        if (const auto& gesture = navigation->screenEdgeGesture())
            gesture->setEnabled(enabled);
}

std::string replaceAll(std::string text, const std::string& what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

}  // namespace

std::shared_ptr<AVReaderViewController> AVReaderViewController::create() {
    auto screen = std::shared_ptr<AVReaderViewController>(new AVReaderViewController());
    screen->init();
    return screen;
}

std::shared_ptr<AVReaderViewController> AVReaderViewController::me() {
    return std::static_pointer_cast<AVReaderViewController>(sharedFromThis());
}

void AVReaderViewController::init() {
    lumenoViewController::init();
    setDelegate(me());
    userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<AVReaderViewController> weak = me();
    center.addObserver(me(), _ZDWillOpenSchemeNotification_, nullptr, [weak](const base::Notification&) {
        if (auto screen = weak.lock())
            screen->schemeEventRestoreUI();
    });
    center.addObserver(me(), kServerTimeNotification, nullptr, [weak](const base::Notification& note) {
        auto screen = weak.lock();
        if (!screen)
            return;
        auto seconds = std::static_pointer_cast<const int64_t>(note.object);
        screen->timeNotification(seconds ? *seconds : ZDShellServices::shared().serverTimeSince1970());
    });
}

AVReaderViewController::~AVReaderViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The location service lets go of a screen that has gone; another screen may hold it now.
    if (auto service = ZDShellServices::shared().locationManager(); service && !service->locationDelegate()) {
        service->setLocationDelegate({});
        service->stopChangeUpdate();
    }
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
    if (tinyCodeRequest_)
        tinyCodeRequest_->cancel();
    if (shopInfoRequest_)
        shopInfoRequest_->cancel();
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

void AVReaderViewController::viewDidLoad() {
    // The scanner builds the controls over the camera (buildContainerView) on the next turn.
    lumenoViewController::viewDidLoad();
    statusText_ = base::Bundle::localizedString("QRRefresh_loading");
    priceQuerier_ = PriceQuerier::create();
    priceQuerier_->delegate = me();
    startLocation();
    const auto version = base::Device::systemVersionComponents();
    yOffset = !version.empty() && version.front() > 6 ? 20 : 0;
}

// The app's own back swipe is off while the camera shows.
void AVReaderViewController::viewWillAppear(bool animated) {
    lumenoViewController::viewWillAppear(animated);
    userTrackRecordV2->listType = "扫描";
    setScanEdgeGesture(*this, false);
    didFindNetLogo_ = false;
    // Back on the scanner (from the page a code opened, say) the camera scans again, and the
    // pill says so instead of the lookup it last showed.
    if (statusText_ == base::Bundle::localizedString("QRRefresh_search"))
        setStatusText(base::Bundle::localizedString("QRRefresh_loading"));
    else if (statusText_ == kShopLookupText)
        setStatusText(kLogoScanningText);
}

// The scanner hides the torch on a camera without a flash; the brand tab's choice between the
// torch and the campaign rules stands.
void AVReaderViewController::viewDidAppear(bool animated) {
    const bool flashHidden = flashButton && flashButton->isHidden();
    lumenoViewController::viewDidAppear(animated);
    if (flashButton && readerTabBar)
        flashButton->setHidden(flashHidden);
}

void AVReaderViewController::viewWillDisappear(bool animated) {
    lumenoViewController::viewWillDisappear(animated);
    setScanEdgeGesture(*this, true);
}

void AVReaderViewController::schemeEventRestoreUI() {
    if (presentedViewController())
        dismissViewController(false);
}

// --- scanner results ---------------------------------------------------------------------

void AVReaderViewController::didFind(const std::string& text, const std::shared_ptr<ui::Image>& image,
                                     SCAN_STRUCT type) {
    sourceImg_ = image;
    if (type.type == 4) {
        didFind4LogoNet(image, text);
    } else if (type.type == 1) {
        didFindQRCode(text);
    } else {
        didFindBarcode(text, type.type, type.subType);
    }
}

void AVReaderViewController::didFindQRCode(const std::string& text) {
    UserTrackManagerV2::ctrlClicked("Result-ScanSuccess", UTPage(*this));
    userTrackRecordV2->clearListParam();
    userTrackRecordV2->addListParam(text);
    scannedText_ = text;
    setStatusText(base::Bundle::localizedString("QRRefresh_search"));
    using namespace ScanRouting;
    if (isUnderPrefix(text, qrCenterPrefix())) {
        handleQRCenterCode(text);
        return;
    }
    if (isUnderPrefix(text, mobileSitePrefix()) && text.find("shop_id") != std::string::npos) {
        // Never destroyed: threads still at work during exit may match.
        static const base::Regex& shopId = *new base::Regex("shop_id=(\\d*)");
        auto match = shopId.firstMatch(text);
        if (!match || match->ranges.size() < 2) {
            handleUrlLink(text);
            return;
        }
        auto shop = ShopController::initWithShopId(match->text(text, 1), std::nullopt, std::nullopt);
        if (auto navigation = navigationController())
            navigation->pushViewController(shop, true);
        return;
    }
    for (const auto& prefix : tinyCodePrefixes())
        if (isUnderPrefix(text, prefix)) {
            requestTinyCode(text);
            return;
        }
    for (const auto& prefix : paymentPrefixes())
        if (isUnderPrefix(text, prefix, true)) {
            vureroQRCode(text, prefix, true);
            return;
        }
    if (startsWithIgnoringCase(text, kPaymentMarker)) {
        vureroQRCode(text, kPaymentMarker, false);
        return;
    }
    if (endsWithGiftMarker(text, false)) {
        handleGiftShare(text);
        return;
    }
    const bool web = startsWith(text, "http://") || startsWith(text, "https://");
    if (web && isUnderPrefix(text, appStorePrefix())) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        base::Application::shared()->openURL(text);
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(false);
        return;
    }
    if (web) {
        auto navigation = navigationController();
        if (URLInterceptor::create()->pushURLPage(text, navigation, true)) {
            // The affiliate visit, without the shopper's session.
            Vantel::invokeEvent(text, std::nullopt, std::nullopt, std::nullopt, false);
            return;
        }
        if (isUnderPrefix(text, mobileSitePrefix()) && endsWith(text, kNativeViewMarker)) {
            ZDShellServices::shared().doOutsideAction(me(), "link:url=" + text, navigation, nullptr);
            return;
        }
        handleUrlLink(text);
        return;
    }
    if (startsWith(text, kAppSchemePrefix)) {
        const auto action = appSchemeAction(text.substr(std::string_view(kAppSchemePrefix).size()));
        if (!action || !ZDShellServices::shared().doOutsideAction(me(), *action, navigationController(), nullptr))
            handleText(text);
        return;
    }
    handleText(text);
}

void AVReaderViewController::didFindBarcode(const std::string& text, int32_t type, int32_t subType) {
    UserTrackManagerV2::ctrlClicked("Result-ScanSuccess", UTPage(*this));
    userTrackRecordV2->clearListParam();
    userTrackRecordV2->addListParam(text);
    scannedText_ = text;
    setStatusText(base::Bundle::localizedString("QRRefresh_search"));
    requestBarCodeEx(text, type, subType);
}

void AVReaderViewController::requestBarCodeEx(const std::string& barcode, int32_t, int32_t subType) {
    if (!priceQuerier_) {
        priceQuerier_ = PriceQuerier::create();
        priceQuerier_->delegate = me();
    }
    priceQuerier_->startQueryPriceForBarcode(barcode, PriceQuerier::zbarType2String(subType));
}

// --- result handlers -----------------------------------------------------------------------

std::shared_ptr<QRHistoryModel> AVReaderViewController::saveRecord(int32_t type, const std::string& content,
                                                                   const std::optional<std::string>& title) {
    auto record = std::make_shared<QRHistoryModel>();
    record->type = type;
    record->content = content;
    record->title = title;
    record->detail = NSStringEX::normalDateString();
    record->fileName = QRHistoryDataManager::saveHistoryImage(sourceImg_);
    record->isFromDarev = false;
    QRHistoryDataManager::saveQRHistory(record);
    return record;
}

void AVReaderViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void AVReaderViewController::handleUrlLink(const std::string& url) {
    saveRecord(QRHistoryTypeLink, url, url);
    auto result = QRResultViewController::initWithType(QRResultTypeLink, url);
    result->delegate = me();
    push(result);
}

void AVReaderViewController::handleText(const std::string& text) {
    saveRecord(QRHistoryTypeText, text, text);
    auto result = QRResultViewController::initWithType(QRResultTypeText, text);
    result->delegate = me();
    push(result);
}

void AVReaderViewController::handleItem(const std::string& itemId, const std::optional<std::string>& ttid) {
    auto record = saveRecord(QRHistoryTypeItem, itemId, itemId);
    auto detail = DetailController::create();
    detail->setItemID(itemId);
    detail->setSourceTag(1);
    detail->setQrHistoryModel(record);
    if (ttid)
        detail->setTtid(*ttid);
    copyTrackRecordTo(detail);
    push(detail);
}

void AVReaderViewController::openInWebview(const std::string& url, const std::string& title) {
    saveRecord(QRHistoryTypeWebPage, title, title);
    push(ZDWebViewController::initWithURL(url));
}

bool AVReaderViewController::mayOpenGiftPage(const std::string& url) {
    return ScanRouting::isApprovedSecurityUrl(url) || ZDShellServices::shared().isMarketplaceWebPage(url);
}

void AVReaderViewController::openGiftPage(const std::string& url) {
    if (ScanRouting::isApprovedSecurityUrl(url))
        push(ZDWebViewController::initWithSecurityUrl(url, true));
    else if (ZDShellServices::shared().isMarketplaceWebPage(url))
        push(ZDWebViewController::initWithURL(url));
    else
        handleUrlLink(url);
}

// --- QR centre -----------------------------------------------------------------------------

void AVReaderViewController::handleQRCenterCode(const std::string& code) {
    qrCenterCodeUrl_ = code;
    if (code.empty()) {
        handleUrlLink("");
        return;
    }
    const std::string trimmed = NSStringEX::trim(code);
    const net::UrlParts parts = net::splitUrl(trimmed);
    if (parts.scheme.empty() || parts.host.empty() || trimmed.find(' ') != std::string::npos) {
        handleUrlLink(code);
        return;
    }
    const std::string last = base::lastPathComponent(parts.path);
    ZDLogicEngine_QRCode::sharedEngine()->sendQRCodeQuery(last, parts.query, me());
}

// --- tiny codes ----------------------------------------------------------------------------

void AVReaderViewController::requestTinyCode(const std::string& code) {
    if (tinyCodeRequest_)
        tinyCodeRequest_->cancel();
    tinyCodeRequest_ = ZOZETinyCodeRequest::create();
    tinyCodeRequest_->code = code;
    tinyCodeRequest_->setDelegate(me());
    tinyCodeRequest_->requestDidFinishSelector = VADODServer::selector(&AVReaderViewController::tinyCodeRequestSuccess);
    tinyCodeRequest_->requestDidFailedSelector = VADODServer::selector(&AVReaderViewController::tinyCodeRequestFail);
    tinyCodeRequest_->sendRequest();
}

void AVReaderViewController::tinyCodeRequestSuccess(ZOZETinyCodeRequest& request) {
    if (&request != tinyCodeRequest_.get())
        return;
    auto result = request.buildTinycodeResult();
    const std::string kind = result && result->resultType ? *result->resultType : "";
    // The tiny code itself names the pages that carry no text of their own.
    const std::string code = request.code.value_or(scannedText_);
    if (kind == "item") {
        handleItem(result->content.value_or(""), std::nullopt);
    } else if (kind == "shop") {
        const std::string nick = result->sellerNick.value_or("");
        auto record = saveRecord(QRHistoryTypeShop, nick, nick);
        auto page = ShopController::initWithShopId("", std::nullopt, result->sellerNick);
        if (auto shop = std::dynamic_pointer_cast<ShopController>(page)) {
            shop->sourceTag = 1;
            shop->qrHistoryModel = record;
            copyTrackRecordTo(shop);
        }
        push(page);
    } else if (kind == "activity") {
        const std::string target = result->targetUrl.value_or("");
        if (ScanRouting::isUnderPrefix(target, ScanRouting::appStorePrefix())) {
            ZDTipsManager::sharedManager()->cleanUp(true);
            base::Application::shared()->openURL(target);
        } else {
            openInWebview(target, code);
        }
    } else {
        saveRecord(QRHistoryTypeUnknown, code, code);
        auto screen = QRResultViewController::initWithType(QRResultTypeText, code);
        screen->delegate = me();
        push(screen);
    }
}

void AVReaderViewController::tinyCodeRequestFail(ZOZETinyCodeRequest& request) {
    if (&request != tinyCodeRequest_.get())
        return;
    setStatusText(base::Bundle::localizedString("QRRefresh_loading"));
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : "");
    continueScanning();
}

// --- payment codes -------------------------------------------------------------------------

void AVReaderViewController::vureroQRCode(const std::string& code, const std::string& prefix, bool bUrl) {
    bVureroUrl_ = bUrl;
    vureroQRUrl_ = code;
    std::string query = code;
    if (bUrl) {
        if (prefix.size() >= code.size()) {
            handleUrlLink(code);
            return;
        }
        query = code.substr(std::min(code.size(), prefix.size() + 1));
    }
    ZDLogicEngine_VureroQRCode::sharedEngine()->sendVureroQRCodeQuery(query, me());
}

// A payment code the app server did not turn into an item: an address opens in the in-app
// web page only on the marketplace's hosts, as a push would; any other shows as a link.
void AVReaderViewController::showUnknownPaymentCode() {
    if (!bVureroUrl_)
        handleText(vureroQRUrl_);
    else if (ZDShellServices::shared().isMarketplaceWebPage(vureroQRUrl_))
        openInWebview(vureroQRUrl_, vureroQRUrl_);
    else
        handleUrlLink(vureroQRUrl_);
}

// --- gift shares ---------------------------------------------------------------------------

void AVReaderViewController::handleGiftShare(const std::string& code) {
    // Each scan brings its own page address and fragment, or none.
    hongbaoUrl_.reset();
    actionStr_.reset();
    const auto byQuestion = split(code, '?');
    const auto byHash = split(code, '#');
    if (byHash.size() == 2) {
        hongbaoUrl_ = byHash[0];
        actionStr_ = byHash[1];
    }
    std::optional<std::string> shareId, uid, api;
    if (byQuestion.size() >= 2) {
        const auto query = split(byQuestion[1], '#');
        if (query.size() >= 2) {
            for (const auto& pair : split(query[0], '&')) {
                const auto parts = split(pair, '=');
                if (parts.size() < 2)
                    continue;
                if (parts[0] == "shareId")
                    shareId = parts[1];
                else if (parts[0] == "uid")
                    uid = parts[1];
                else if (parts[0] == "api")
                    api = parts[1];
            }
        }
    }
    if (!uid || !shareId || !hongbaoUrl_ || !actionStr_)
        return;
    // The page opens in the app only on the marketplace's hosts: a share for any other is
    // not made, and the code shows as what it is.
    if (!mayOpenGiftPage(*hongbaoUrl_)) {
        hongbaoUrl_.reset();
        actionStr_.reset();
        if (ScanRouting::startsWith(code, "http://") || ScanRouting::startsWith(code, "https://"))
            handleUrlLink(code);
        else
            handleText(code);
        return;
    }
    std::string token;
    if (auto text = base::readTextFile(ZDProjectConfiguration::libDir() + "/token.txt")) {
        token = replaceAll(replaceAll(replaceAll(*text, "Device Token=<"), ">"), " ");
    }
    // The engine posts only to the share apis it knows; anything else ends as a failed share.
    const std::string deviceId = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    if (!ZDLogicEngine_Gift::sharedEngine()->sendGiftShare(uid, shareId, deviceId, token, api.value_or(""), me())) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(false);
        ZDTipsManager::sharedManager()->postError("网络错误，请重新扫描");
        continueScanning();
    }
}

// --- app-server replies --------------------------------------------------------------------

void AVReaderViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                  const std::shared_ptr<ZDResponse>& data) {
    if (!data)
        return;
    switch (data->publicCMDID) {
    case ZDLogicEngine_QRCode::kQRCodeQuery: {
        auto reply = std::dynamic_pointer_cast<ZDQRCodeResponse>(data);
        // The action comes from the app server, which routes as the app's own.
        if (reply && reply->action && !reply->action->empty() &&
            ZDShellServices::shared().doAction(me(), *reply->action, navigationController(), nullptr))
            return;
        handleUrlLink(qrCenterCodeUrl_);
        return;
    }
    case ZDLogicEngine_VureroQRCode::kScan: {
        auto reply = std::dynamic_pointer_cast<ZDVureroQRCodeResponse>(data);
        if (reply && reply->success && !reply->itemId.empty() &&
            std::find(kVureroItemTypes.begin(), kVureroItemTypes.end(), reply->itemType) != kVureroItemTypes.end()) {
            const base::Json ttid = ZDConfig::get("ZP_VURERO_TTID");
            handleItem(reply->itemId, ttid.is_string() ? std::optional<std::string>(ttid.get<std::string>())
                                                       : std::nullopt);
            return;
        }
        showUnknownPaymentCode();
        return;
    }
    case ZDLogicEngine_Gift::kShare: {
        const base::Json& document = data->responseData;
        bool newDevice = false;
        const auto dataAt = document.is_object() ? document.find("data") : document.end();
        if (dataAt != document.end() && dataAt->is_object() && dataAt->contains("newDevice")) {
            const base::Json& flag = dataAt->at("newDevice");
            newDevice = flag.is_boolean() ? flag.get<bool>()
                                          : (flag.is_number() ? flag.get<double>() != 0
                                                              : (flag.is_string() && (flag == "true" || flag == "1")));
        }
        if (!hongbaoUrl_ || !actionStr_)
            return;
        openGiftPage(*hongbaoUrl_ + "&newDevice=" + (newDevice ? "true" : "false") + "#" + *actionStr_);
        return;
    }
    default:
        return;
    }
}

void AVReaderViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponseError>& data) {
    const int32_t command = data ? data->publicCMDID : 0;
    if (command == ZDLogicEngine_QRCode::kQRCodeQuery) {
        handleUrlLink(qrCenterCodeUrl_);
    } else if (command == ZDLogicEngine_Gift::kShare) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(false);
        ZDTipsManager::sharedManager()->postError("网络错误，请重新扫描");
        continueScanning();
    } else {
        showUnknownPaymentCode();
    }
}

// --- price lookup --------------------------------------------------------------------------

void AVReaderViewController::priceQuerierDidGetResult(PriceQuerier&, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                                      const std::optional<std::string>& keyword,
                                                      const std::string& barcode) {
    auto record = std::make_shared<QRHistoryModel>();
    record->type = QRHistoryTypeBarcode;
    record->content = barcode;
    record->title = barcode;
    std::shared_ptr<ui::ViewController> page;
    if (result && (!result->title.empty() || !result->items.empty())) {
        record->title = result->title.empty() ? std::nullopt : std::optional<std::string>(result->title);
        if (!result->majorImage.empty())
            record->fileName = result->majorImage;
        auto prices = PriceQueryResultViewController::initWithBarCode(barcode, result);
        prices->hidesBottomBarWhenPushed = true;
        copyTrackRecordTo(prices);
        page = prices;
    } else if (!result && keyword) {
        record->title = *keyword;
        auto list = ItemListController::create();
        list->setKeyword(*keyword);
        list->hidesBottomBarWhenPushed = true;
        copyTrackRecordTo(list);
        page = list;
    } else {
        ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("itemlist_null_msg"));
        continueScanning();
    }
    record->detail = NSStringEX::normalDateString();
    record->isFromDarev = false;
    QRHistoryDataManager::saveQRHistory(record);
    if (page)
        push(page);
}

void AVReaderViewController::priceQuerierFailedForBarcode(PriceQuerier&, const std::string&,
                                                          const std::optional<std::string>& errorString) {
    setStatusText(base::Bundle::localizedString("QRRefresh_loading"));
    ZDTipsManager::sharedManager()->postError(errorString && !errorString->empty()
                                                  ? *errorString
                                                  : base::Bundle::localizedString("common_network_error"));
    continueScanning();
}

// --- helpers -------------------------------------------------------------------------------

void AVReaderViewController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                               const base::Json&) {
    if (auto list = std::dynamic_pointer_cast<BannerListController>(screen)) {
        list->notNeededRefresh = true;
        list->delegate = std::static_pointer_cast<BannerListControllerDelegate>(me());
    }
    copyTrackRecordTo(screen);
}

void AVReaderViewController::copyTrackRecordTo(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto page = std::dynamic_pointer_cast<ZDViewController>(screen))
        page->userTrackRecordV2 = userTrackRecordV2 ? userTrackRecordV2->copy() : nullptr;
}

void AVReaderViewController::continueScanning() {
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueScanNotification);
}

void AVReaderViewController::setStatusText(const std::string& text) {
    statusText_ = text;
    if (!refreshView)
        return;
    // The pill takes the width of each text, centred where its mode puts it.
    refreshView->rTextLabel()->setText(text);
    placeRefreshView(refreshBottom_);
}

// --- brand logos ---------------------------------------------------------------------------

void AVReaderViewController::didFind4LogoNet(const std::shared_ptr<ui::Image>& image, const std::string& shopId) {
    if (didFindNetLogo_)
        return;
    didFindNetLogo_ = true;
    logoImg_ = image;
    setStatusText(kShopLookupText);
    if (shopInfoRequest_)
        shopInfoRequest_->cancel();
    shopInfoRequest_ = ZOZEShopInfoSearchRequestEX::create();
    shopInfoRequest_->shopId = shopId;
    shopInfoRequest_->setDelegate(me());
    shopInfoRequest_->requestDidFinishSelector = VADODServer::selector(&AVReaderViewController::loadShopInfoSuccess);
    shopInfoRequest_->requestDidFailedSelector = VADODServer::selector(&AVReaderViewController::loadShopInfoFail);
    shopInfoRequest_->sendRequest();
}

void AVReaderViewController::loadShopInfoSuccess(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != shopInfoRequest_.get())
        return;
    setStatusText(kLogoScanningText);
    auto shop = request.buildShopInfoResult();
    // A reply without a shop names none.
    if (!shop || (!shop->shopId && !shop->title)) {
        gotoZeraFailedView();
        return;
    }
    auto page = ZeraLogoSuccessViewController::create();
    page->shopInfoResult = shop;
    page->logoImage = logoImg_;
    page->dateLocationString = getCurrentDateAndLocation();
    page->delegate = std::static_pointer_cast<ZeraLogoSuccessDelegate>(me());
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void AVReaderViewController::loadShopInfoFail(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != shopInfoRequest_.get())
        return;
    setStatusText(kLogoScanningText);
    gotoZeraFailedView();
}

bool AVReaderViewController::logoNetScanOver() {
    if (!didFindNetLogo_)
        gotoZeraFailedView();
    return true;
}

void AVReaderViewController::gotoZeraFailedView() {
    ZDTipsManager::sharedManager()->cleanUp(false);
    ZDTipsManager::sharedManager()->postError(kLogoFailedMessage);
    didFindNetLogo_ = false;
    continueScanning();
}

bool AVReaderViewController::exitZeraLogoSuccessController() {
    continueScanning();
    return true;
}

bool AVReaderViewController::exitZeraLogoFailedController() {
    continueScanning();
    return true;
}

std::string AVReaderViewController::getCurrentDateAndLocation() const {
    static const base::DateFormatter formatter("yyyy-MM-dd HH:mm", base::TimeZone::local(), "zh_CN");
    const std::string date = formatter.format(base::Date::now());
    return location.empty() ? date : date + " " + location;
}
