// The app bridge of the in-app web page: the calls a page makes, their commands and the
// replies run as script in the page; the share a page asks for (its picture downloaded, then
// the microblog composer, the first microblog's message or a web page sent to WeChat).
#include "UI/Web/ZDWebViewController.h"

#include <any>

#include "Assist/NSStringEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/ZOZEGetItemListRequestEX.h"
#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Microblog/ZDWeiBoShareController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Random.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "base/TextEncoding.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/Snapshot.h"

namespace {

enum Command : int32_t {
    kUnknown = 0,
    kLotteryDraw = 1,
    kUpdate = 2,
    kGetVersion = 3,
    kLogin = 4,
    kStatsTrace = 5,
    kVibrate = 6,
    kTriggerAction = 7,
    kScreenShot = 8,
    kItemSearch = 9,
    kShare = 10,
    kBannerDetail = 11,
    kSetTitle = 12,
    kShowProgress = 13,
    kHideProgress = 14,
    kGetStatisticData = 15,
    kSetStatisticData = 16,
    kCommitEvent = 17,
    kCtrlClicked = 18,
};

constexpr int64_t kTraceActionCode = 200001;
constexpr char kUnimplemented[] = R"({ret:{retCod:-1,retMsg:"Unimplemented method"},data:""})";
constexpr char kSetDone[] = R"({ret:{retCod:-1,retMsg:""},data:"set done"})";
constexpr char kScreenShotFolder[] = "照片/相机交卷/";
constexpr int kShareSheetTag = 1;
// The share platforms of the backflow tag and the share record.
constexpr int kPlatformSina = 1;
constexpr int kPlatformTencent = 2;
constexpr int kPlatformWeixin = 8;

std::string text(const char* key) { return base::Bundle::localizedString(key); }

// The login reply. No page is given the session id: whether the shopper is logged in (and
// whether a login went through) is told by the function called, success or fail, and the
// "sid" member is always empty.
std::string sidReply() { return ZDJSBridgeService::jsonText({{"sid", ""}}); }

std::shared_ptr<ZDJSBridge> callOf(const std::any& userInfo) {
    const auto* call = std::any_cast<std::shared_ptr<ZDJSBridge>>(&userInfo);
    return call ? *call : nullptr;
}

// The app's page in the store, from the package settings.
std::string appStorePage() {
    const base::Json settings = base::AppSettings::value("webBridge");
    if (!settings.is_object()) return "";
    auto found = settings.find("appStorePage");
    return found != settings.end() && found->is_string() ? found->get<std::string>() : "";
}

std::string productName() {
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        const base::Json value = base::Bundle::infoValue(key);
        if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
    }
    return "";
}

}  // namespace

// --- the gate --------------------------------------------------------------------------------

bool ZDWebViewController::darevJS2APPCall(const std::string& url) {
    ui::URLRequest request = ui::URLRequest::requestWithURL(url);
    request.mainDocumentURL = url;
    return darevJS2APPCall(request);
}

bool ZDWebViewController::darevJS2APPCall(const ui::URLRequest& request) {
    if (!canCallJS_) return false;
    // A frame's request, or one made while another document is shown (the approved one still
    // loading), is loaded as any other.
    const bool mainFrame = request.mainDocumentURL.empty() || request.mainDocumentURL == request.url;
    auto page = webView_ ? webView_->page() : nullptr;
    if (!mainFrame || approvedLoadPending_ || !page || page->url() != url()) return false;
    auto call = ZDJSBridgeService::parseRequest(request.url);
    call->document = page;
    jsBridge_ = call;
    performBridgeCall(call);
    return call->publicCMD != kUnknown;
}

// --- commands --------------------------------------------------------------------------------

void ZDWebViewController::performBridgeCall(const std::shared_ptr<ZDJSBridge>& call) {
    auto self = std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
    const ZDJSBridge& c = *call;
    switch (c.publicCMD) {
    case kLotteryDraw:
        ZDLogicEngine_Gift::sharedEngine()->sendGift(c.argument(0).value_or(nullptr), c.argument(1).value_or(nullptr),
                                                     c.textArgument(2).value_or(""), self, call);
        break;
    case kUpdate:
        if (ZDUIKits::modalMessageBox(text("Application.update_title"), "", text("Application.update_cancel"),
                                      text("Application.update_enter")) == 1) {
            const std::string page = appStorePage();
            if (!page.empty()) base::Application::shared()->openURL(page);
        }
        break;
    case kGetVersion:
        bridgeReply(c, true,
                    ZDJSBridgeService::jsonText({{"platform", "vEdoru"},
                                                 {"version", base::Bundle::shortVersion()},
                                                 {"string", ZDLogicEngine::getVersionString()}}));
        break;
    case kLogin:
        bridgeLogin(call);
        break;
    case kStatsTrace:
        ZDLogicEngine_Trace::sharedEngine()->sendStatsTrace(kTraceActionCode, c.textArgument(0), c.textArgument(1),
                                                            self, call);
        break;
    case kVibrate:
        base::playSystemSound(base::kSystemSoundIDVibrate);
        break;
    case kTriggerAction:
        if (auto action = c.textArgument(0)) {
            ZDShellServices::shared().doAction(std::static_pointer_cast<ActionProcessDelegate>(self), *action,
                                               navigationController(), base::Json());
        }
        break;
    case kScreenShot: {
        const std::string name = screenShot(c.textArgument(0));
        bridgeReply(c, true,
                    R"({ret:{retCod:0,retMsg:"成功"},data:{path:)" +
                        ZDJSBridgeService::jsonText(std::string(kScreenShotFolder) + name) + "}}");
        break;
    }
    case kItemSearch:
        requestItemList(call, c.textArgument(0), c.textArgument(1), c.textArgument(2));
        break;
    case kShare:
        handleShare(c.textArgument(0), c.textArgument(1), c.integerArgument(2), c.textArgument(3));
        break;
    case kBannerDetail:
        ZDLogicEngine_Banner::sharedEngine()->getBannerItem(c.integerArgument(0).value_or(0), self, call);
        break;
    case kSetTitle:
        setTitle(c.textArgument(0));
        break;
    case kShowProgress:
        ZDTipsManager::sharedManager()->postLoading("");
        break;
    case kHideProgress:
        ZDTipsManager::sharedManager()->cleanUp(true);
        break;
    case kGetStatisticData: {
        const base::Json record =
            userTrackRecordV2 ? userTrackRecordV2->convertToDictionary() : UserTrackRecordV2().convertToDictionary();
        bridgeReply(c, true, ZDJSBridgeService::jsonText(record));
        break;
    }
    case kSetStatisticData: {
        const auto dictionary = c.dictionaryArgument(0);
        const bool made = dictionary && UserTrackRecordV2::initWithDictionary(*dictionary);
        if (made) userTrackRecordV2 = UserTrackRecordV2::initWithDictionary(*dictionary);
        bridgeReply(c, made, kSetDone);
        break;
    }
    case kCommitEvent: {
        const auto dictionary = c.dictionaryArgument(1);
        UserTrackManagerV2::updatePageProperties(dictionary ? UserTrackRecordV2::initWithDictionary(*dictionary) : nullptr,
                                                 UTPage(*this));
        break;
    }
    case kCtrlClicked:
        if (auto args = c.dictionaryArgument(2))
            UserTrackManagerV2::ctrlClicked(c.textArgument(1), UTPage(*this), *args);
        else
            UserTrackManagerV2::ctrlClicked(c.textArgument(1), UTPage(*this));
        break;
    default:
        bridgeReply(c, false, kUnimplemented);
        break;
    }
}

void ZDWebViewController::bridgeReply(const ZDJSBridge& call, bool success, const std::optional<std::string>& argument,
                                      bool needsGrant) {
    auto script = ZDJSBridgeService::replyScript(success ? call.success : call.fail, argument);
    if (!script) return;
    std::weak_ptr<ZDWebViewController> weak = std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
    base::dispatchMain([weak, needsGrant, document = call.document, script = std::move(*script)] {
        auto self = weak.lock();
        auto web = self ? self->webView_ : nullptr;
        auto page = web ? web->page() : nullptr;
        if (!page || page != document.lock()) return;
        if (needsGrant && !self->canCallJS_) return;
        web->stringByEvaluatingJavaScriptFromString(script);
    });
}

// --- replies that come later -------------------------------------------------------------------

void ZDWebViewController::bridgeEngineSuccess(ZDURLRequest& request, const std::shared_ptr<ZDResponse>&) {
    auto call = callOf(request.userInfo);
    if (!call) return;
    // The server's reply goes on as JSON the serialiser writes, never as the text it sent.
    if (auto reply = base::parseJson(request.responseString().value_or("")))
        bridgeReply(*call, true, ZDJSBridgeService::jsonText(*reply));
    else
        bridgeReply(*call, false, std::nullopt);
}

void ZDWebViewController::bridgeEngineFail(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& data) {
    auto call = callOf(request.userInfo);
    if (!call) return;
    if (data && data->errorString == text("common_network_error")) {
        bridgeReply(*call, false, std::nullopt);
        return;
    }
    auto reply = base::parseJson(request.responseString().value_or(""));
    bridgeReply(*call, false, reply ? std::optional(ZDJSBridgeService::jsonText(*reply)) : std::nullopt);
}

void ZDWebViewController::bridgeLogin(const std::shared_ptr<ZDJSBridge>& call) {
    if (ZAPI::isLoggedIn()) {
        // The login is checked with the server: success while it is still valid.
        auto request = ZOZEGetUserInfoRequestEX::create();
        request->setDelegate(std::static_pointer_cast<VADODServerDelegate>(
            std::static_pointer_cast<ZDWebViewController>(sharedFromThis())));
        request->requestDidFinishSelector = [call](VADODServerDelegate& delegate, VADODServer&) {
            if (auto* page = dynamic_cast<ZDWebViewController*>(&delegate)) page->bridgeReply(*call, true, sidReply(), true);
        };
        request->requestDidFailedSelector = [call](VADODServerDelegate& delegate, VADODServer&) {
            if (auto* page = dynamic_cast<ZDWebViewController*>(&delegate)) page->bridgeReply(*call, false, sidReply(), true);
        };
        request->sendRequest();
        return;
    }
    bridgeReply(*call, true, sidReply(), true);
    if (!call->isTrue(0)) return;
    std::weak_ptr<ZDWebViewController> weak = std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
    base::dispatchMainAfter(kBridgeLoginDelay, [weak, call] {
        if (auto self = weak.lock()) self->showJSLoginBox(kBridgeLoginTag, call);
    });
}

void ZDWebViewController::showJSLoginBox(int32_t tag, const std::shared_ptr<ZDJSBridge>& call) {
    if (!jsPortableLogin_) jsPortableLogin_ = ZDPortableLogin::create();
    if (jsPortableLogin_->isShow) return;
    jsPortableLogin_->infoTag = tag;
    jsPortableLogin_->userInfo = call;
    jsPortableLogin_->delegate =
        std::static_pointer_cast<ZDPortableLoginDelegate>(std::static_pointer_cast<ZDWebViewController>(sharedFromThis()));
    jsPortableLogin_->showLoginBox();
}

void ZDWebViewController::bridgeLoginSucceeded(int32_t tag) {
    if (tag == kBridgeShareLoginTag) {
        publishToSinaWeibo();
        return;
    }
    auto call = jsPortableLogin_ ? std::static_pointer_cast<ZDJSBridge>(jsPortableLogin_->userInfo) : nullptr;
    if (tag == kBridgeLoginTag && call) bridgeReply(*call, true, sidReply(), true);
}

void ZDWebViewController::bridgeLoginCancelled(int32_t tag) {
    auto call = jsPortableLogin_ ? std::static_pointer_cast<ZDJSBridge>(jsPortableLogin_->userInfo) : nullptr;
    if (tag == kBridgeLoginTag && call) bridgeReply(*call, false, sidReply(), true);
}

void ZDWebViewController::requestItemList(const std::shared_ptr<ZDJSBridge>& call,
                                          const std::optional<std::string>& keyword,
                                          const std::optional<std::string>& category,
                                          const std::optional<std::string>& tag) {
    auto request = ZOZEGetItemListRequestEX::create();
    if (keyword && !keyword->empty()) request->keyWord = NSStringEX::escapedURLString(*keyword);
    request->categoryId = category;
    request->auctionTag = tag;
    request->setDelegate(std::static_pointer_cast<VADODServerDelegate>(
        std::static_pointer_cast<ZDWebViewController>(sharedFromThis())));
    request->requestDidFinishSelector = [call](VADODServerDelegate& delegate, VADODServer& finished) {
        auto* page = dynamic_cast<ZDWebViewController*>(&delegate);
        if (!page) return;
        ZDTipsManager::sharedManager()->cleanUp(true);
        base::Json items;
        if (auto reply = finished.responseJSON(); reply && reply->is_object()) {
            auto list = reply->find("item_list");
            if (list != reply->end() && list->is_object() && list->contains("darev_search_item"))
                items = (*list)["darev_search_item"];
        }
        page->bridgeReply(*call, true,
                          R"({ret:{retCod:0,retMsg:"成功"},data:{"darev_search_item":)" +
                              ZDJSBridgeService::jsonText(items) + "}}");
    };
    request->requestDidFailedSelector = [](VADODServerDelegate&, VADODServer&) {
        ZDTipsManager::sharedManager()->postMessage(text("common_network_error"));
    };
    request->sendRequest();
}

std::string ZDWebViewController::screenShot(const std::optional<std::string>& name) {
    const std::string file = name && !name->empty()
                                 ? *name + ".png"
                                 : "giftScreenShot-" + std::to_string(static_cast<int32_t>(base::Random::next32())) + ".png";
    auto navigation = navigationController();
    auto shown = navigation ? navigation->view() : view();
    const double scale = base::Device::current().screenScale;
    std::shared_ptr<ui::Image> picture;
    if (auto drawn = ui::snapshotView(*shown, scale))
        if (auto png = drawn->pngData()) picture = ui::Image::withData(*png, scale);
    ui::PhotoAlbum::saveImage(picture, [](const std::shared_ptr<ui::Image>&, const std::optional<std::string>&) {});
    return file;
}

// --- share -------------------------------------------------------------------------------------

void ZDWebViewController::handleShare(const std::optional<std::string>& text,
                                      const std::optional<std::string>& imageURL,
                                      const std::optional<int64_t>& type, const std::optional<std::string>& target) {
    sharedText_ = text;
    if (imageURL && !imageURL->empty()) {
        if (!downloader_) {
            downloader_ = VariableOrderDownloader::create();
            auto self = std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
            downloader_->delegate = self;
            std::weak_ptr<ZDWebViewController> weak = self;
            downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
                auto page = weak.lock();
                if (!page) return;
                std::shared_ptr<ui::Image> image;
                if (object.isImage()) image = object.image();
                else if (object.isData() && object.data()) image = ui::Image::withData(*object.data());
                if (image) page->sharePictureArrived(image);
            };
            // A picture that does not arrive ends the share quietly.
            downloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};
            downloader_->downloadCache = ZDURLCache::permanenceCache();
        } else {
            downloader_->removeAllTasks();
        }
        downloader_->addTask(base::percentEncode(*imageURL, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                            "0123456789-._~:/?#[]@!$&'()*+,;=%"));
        downloader_->startTaskAtIndex(0, *imageURL);
    }
    sharedType_ = type ? static_cast<int32_t>(*type) : -1;
    sharedTarget_ = target ? target : imageURL;
}

void ZDWebViewController::sharePictureArrived(const std::shared_ptr<ui::Image>& image) {
    sharedImage_ = image;
    switch (sharedType_) {
    case -1:
        shareSheet_ = ui::ActionSheet::create("", std::static_pointer_cast<ui::ActionSheetDelegate>(
                                                      std::static_pointer_cast<ZDWebViewController>(sharedFromThis())),
                                              text("common_cancel"), std::nullopt, {text("detail_share_sina")});
        shareSheet_->tag = kShareSheetTag;
        shareSheet_->showInView(view());
        break;
    case 0:
    case 1:
    case 2:
        // The page asked for this share: it starts now that its picture is here.
        shareWithType(sharedType_);
        break;
    default:
        break;
    }
}

void ZDWebViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (sheet.tag == kShareSheetTag && buttonIndex == sheet.firstOtherButtonIndex()) shareWithType(1);
}

void ZDWebViewController::shareWithType(int32_t type) {
    if (!sharedImage_) return;
    auto self = std::static_pointer_cast<ZDWebViewController>(sharedFromThis());
    auto track = UserTrackManagerV2::sharedInstance();
    const std::string target = sharedTarget_.value_or("");
    switch (type) {
    case 2: {
        auto wrapper = TXWeibo::shareInstance();
        wrapper->setWeiboDel(std::static_pointer_cast<TXWeiboDelegate>(self));
        if (!wrapper->isLoggedIn()) {
            wrapper->showLoginView(*this);
            return;
        }
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_腾讯微博", "", "", kShareControl,
                                                        UTPage(*this));
        pushShareComposer(1, UserTrackManagerV2::formatShareUrlForBackflow(target, kShareScene, kPlatformTencent));
        track->shareContent(sharedText_.value_or(""), target, kShareScene, kPlatformTencent);
        break;
    }
    case 1:
        if (!ZAPI::isLoggedIn()) {
            showJSLoginBox(kBridgeShareLoginTag, nullptr);
            return;
        }
        publishToSinaWeibo();
        break;
    case 0: {
        if (!sharedText_) return;
        if (!base::Application::shared()->canOpenURL("weixin://")) {
            auto alert = ui::AlertView::create(text("Weixin_Uninstalled"), text("Weixin_Install_Tips"), nullptr,
                                               text("common_cancel"), {text("Weicin_Immediately_Install")});
            alert->show();
            return;
        }
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_微信", "", "", kShareControl,
                                                        UTPage(*this));
        track->shareContent(*sharedText_, target, kShareScene, kPlatformWeixin);
        ZDShellServices::shared().sendWebPageToWeiXin(
            productName(), *sharedText_, sharedImage_.get(),
            UserTrackManagerV2::formatShareUrlForBackflow(target, kShareScene, kPlatformWeixin).value_or(target));
        break;
    }
    default:
        break;
    }
}

void ZDWebViewController::publishToSinaWeibo() {
    auto wrapper = SinaWeibo::shareInstance();
    wrapper->weiboDel = std::static_pointer_cast<SinaWeiboDelegate>(
        std::static_pointer_cast<ZDWebViewController>(sharedFromThis()));
    wrapper->publishWeibo(sharedText_, sharedImage_, 0, "");
    UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_新浪微博", "", "", kShareControl,
                                                    UTPage(*this));
    UserTrackManagerV2::sharedInstance()->shareContent(sharedText_.value_or(""), sharedTarget_.value_or(""),
                                                       kShareScene, kPlatformSina);
}

void ZDWebViewController::pushShareComposer(int32_t weiboType, const std::optional<std::string>& longUrl) {
    auto composer = ZDWeiBoShareController::create();
    composer->sharedImage = sharedImage_;
    composer->sharedImages = {sharedImage_};
    composer->sharedGoodName = sharedText_;
    composer->weiboType = weiboType;
    composer->longUrl = longUrl.value_or("");
    if (auto navigation = navigationController()) navigation->pushViewController(composer, true);
}

void ZDWebViewController::txWeiboLoginCompleted(const std::string& nick) {
    ZDSettingManager::setTXWeiboAccount(nick);
    pushShareComposer(1, std::nullopt);
    UserTrackManagerV2::sharedInstance()->shareContent(sharedText_.value_or(""), sharedTarget_.value_or(""),
                                                       kShareScene, kPlatformTencent);
}

void ZDWebViewController::sinaWeiboLoginCompleted(const std::string& accountName) {
    ZDSettingManager::setSinaWeiboAccount(accountName);
    pushShareComposer(0, std::nullopt);
    UserTrackManagerV2::sharedInstance()->shareContent(sharedText_.value_or(""), sharedTarget_.value_or(""),
                                                       kShareScene, kPlatformSina);
}
