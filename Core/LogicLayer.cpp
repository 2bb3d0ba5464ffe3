#include "Core/LogicLayer.h"

#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/LocationManager.h"
#include "Core/TestingReset.h"
#include "Core/UILayer.h"
#include "Core/ZDAppDelegate.h"
#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine_Autoupdate.h"
#include "Logic/Engine/ZDLogicEngine_DarevChannel.h"
#include "Logic/Engine/ZDLogicEngine_StartApp.h"
#include "Logic/Engine/ZDResponse.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ZDSinaWeiboBinding.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/Web/Browser/ZDBrowserDataManager.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/UserDefaults.h"
#include "ui/NavigationController.h"

namespace {

// The UTF-16 position of a byte offset of `text`.
std::size_t unitsBefore(const std::string& text, std::size_t byteOffset) {
    return base::utf16Length(std::string_view(text).substr(0, byteOffset));
}

// The range from the byte offset `from` up to (not including) the first `until` after it;
// none when `until` does not follow.
std::optional<ui::TextRange> rangeUntil(const std::string& text, std::size_t from, const std::string& until) {
    const std::size_t end = text.find(until, from);
    if (end == std::string::npos)
        return std::nullopt;
    const std::size_t start = unitsBefore(text, from);
    return ui::TextRange{start, unitsBefore(text, end) - start};
}

// The UI layer of the running application's delegate; null before launch.
std::shared_ptr<UILayer> appUILayer() {
    auto delegate = std::dynamic_pointer_cast<ZDAppDelegate>(base::Application::shared()->delegate());
    return delegate ? delegate->objUILayer : nullptr;
}

// Days from 1 January 1970 to the date's day, in the device's zone.
int dayNumber(base::Date date) { return base::daysBetween(base::Date(0), date); }

}  // namespace

namespace {
base::SharedInstance<LogicLayer>& sharedLogicLayer() {
    static auto* slot = new base::SharedInstance<LogicLayer>();
    return *slot;
}
}  // namespace

std::shared_ptr<LogicLayer> LogicLayer::sharedInstance() {
    // Never destroyed: a box still up at exit must not outlive what it talks to.
    return sharedLogicLayer().get([] { return std::shared_ptr<LogicLayer>(BaseLogicLayer::create<LogicLayer>()); });
}

void resetLogicLayerForTesting() { sharedLogicLayer().resetForTesting(); }

LogicLayer::~LogicLayer() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    ZDSQLiteHelper::setSharedDB(nullptr);
}

void LogicLayer::init() {
    BaseLogicLayer::init();
    countNotification = CountNotification::create();
    pnLogic = ZividorLogic::create();
    locationManager = LocationManager::create();
    auto& center = base::NotificationCenter::defaultCenter();
    const auto weak = std::weak_ptr<LogicLayer>(self());
    center.addObserver(self(), KV_NOTIFICATION_USER_LOGGED_IN, nullptr,
                       base::bindWeak(weak, [](LogicLayer& layer, const base::Notification& n) { layer.onSessionLogin(n); }));
    center.addObserver(self(), KV_NOTIFICATION_USER_LOGGED_OUT, nullptr,
                       base::bindWeak(weak, [](LogicLayer& layer, const base::Notification& n) { layer.onSessionLogout(n); }));
    center.addObserver(self(), kVADODNetworkSDKAutoLoginIsFail, nullptr,
                       base::bindWeak(weak, [](LogicLayer& layer, const base::Notification& n) { layer.handleNeedRelogin(n); }));

    varDownloader_ = VariableOrderDownloader::create(2);
    varDownloader_->delegate = weak;
    varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any&) {
        if (auto layer = weak.lock())
            layer->loadImageFinished();
    };
    varDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
    varDownloader_->useMemoryCache = false;
}

// --- databases -------------------------------------------------------------------------------

void LogicLayer::updateDatabase() {
    ZDSQLiteHelper helper(kDatabaseName, static_cast<int>(ZDConfig::integerValue("ZP_DB_VERSION")));
    helper.delegate = std::make_shared<DatabaseHelperDelegate>();
    ZDSQLiteHelper::setSharedDB(helper.getWritableDatabase());
}

void LogicLayer::purgeDatabase() {
    if (auto database = ZDSQLiteHelper::sharedDB())
        ZDBrowserDataManager(database).purgeBrowserData();
}

void LogicLayer::initUserDatabase(const std::string& nick) {
    if (nick.empty() || (userDatabase_ && nick == lastLoginUser_))
        return;
    const auto folder = UserDBHelperDelegate::userFolderName(nick);
    const auto name = UserDBHelperDelegate::databaseName(nick);
    if (!folder || !name)
        return;
    const std::string path = base::appendPath(ZDProjectConfiguration::docDir(), *folder);
    if (!base::isDirectory(path))
        base::createDirectories(path);
    ZDSQLiteHelper helper(*name, static_cast<int>(ZDConfig::integerValue("ZP_USER_DB_VERSION")));
    helper.delegate = std::make_shared<UserDBHelperDelegate>();
    auto database = helper.getWritableDatabase();
    if (!database)
        return;
    userDatabase_ = std::move(database);
    lastLoginUser_ = nick;
    base::NotificationCenter::defaultCenter().postNotificationName(kUserDatabaseOpenNotification, self());
}

// --- app updates ------------------------------------------------------------------------------

void LogicLayer::loadAutoUpdateInfo() {
    ZDLogicEngine_Autoupdate::sharedEngine()->getAutoupdateInfoWithApp(
        ZDConfig::stringValue("ZP_AUTOUPDATE_APP_NAME").value_or(""),
        static_cast<int32_t>(ZDConfig::integerValue("ZP_AUTOUPDATE_APP_CODE")), self());
}

bool LogicLayer::needRemindAutoupdate() const {
    const auto last = base::UserDefaults::standard()->dateForKey(kAutoupdateRemindKey);
    return !last || dayNumber(base::Date::now()) > dayNumber(*last);
}

void LogicLayer::compulsionUpdate() { offerUpdate(true); }

void LogicLayer::offerUpdate(bool forced) {
    if (!autoupdateResponse)
        return;
    std::string title = base::Bundle::localizedString("autoupdate_title_fmt");
    if (const std::size_t at = title.find("%@"); at != std::string::npos)
        title.replace(at, 2, autoupdateResponse->ver);
    const std::string go = base::Bundle::localizedString("autoupdate_go");
    const unsigned answer =
        forced ? ZDUIKits::modalMessageBox(autoupdateResponse->appDeclare, title, go, std::nullopt)
               : ZDUIKits::modalMessageBox(autoupdateResponse->appDeclare, title,
                                           base::Bundle::localizedString("autoupdate_later"), go);
    if (answer == (forced ? 0u : 1u) && autoupdateResponse)
        if (auto address = NSURLEX::URLWithStringAddingPercentEscapes(autoupdateResponse->theNewVerUrl()))
            base::Application::shared()->openURL(*address);
}

// --- splash picture ---------------------------------------------------------------------------

void LogicLayer::loadFlashPicInfo() { ZDLogicEngine_StartApp::sharedEngine()->getFlashPicInfoWithDelegate(self()); }

void LogicLayer::loadImageFinished() { varDownloader_->removeAllTasks(); }

// --- channel configuration --------------------------------------------------------------------

void LogicLayer::prepareAndRequestDarevChannelCellData() {
    ZDDarevChannelResponse::copyPackageDefaults();
    ZDLogicEngine_DarevChannel::sharedEngine()->getDarevChannelConfig(self());
}

// --- engine replies ---------------------------------------------------------------------------

void LogicLayer::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data)
        return;
    switch (data->publicCMDID) {
    case kAutoupdateCommand:
        if (auto update = std::dynamic_pointer_cast<ZDAutoupdateResponse>(data)) {
            autoupdateResponse = update;
            if (update->lastest == 0 && update->strict != 0) {
                compulsionUpdate();
            } else if (update->lastest == 0 && needRemindAutoupdate()) {
                base::UserDefaults::standard()->setObject(base::jsonFromDate(base::Date::now()), kAutoupdateRemindKey);
                offerUpdate(false);
            }
        }
        break;
    case kFlashPicCommand:
        if (auto splash = std::dynamic_pointer_cast<ZDFlashPicInfoResponse>(data)) {
            const auto address = NSURLEX::URLWithStringAddingPercentEscapes(splash->imageUrl);
            if (!address)
                break;
            varDownloader_->addTask(*address);
            varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, {});
        }
        break;
    case kChannelConfigCommand:
        if (auto channel = std::dynamic_pointer_cast<ZDDarevChannelResponse>(data))
            channel->writeCachedResponse();
        isRequestDarevChannelCellSuccess = true;
        break;
    case kSupermarketListCommand:
        handleUpdateSupermarketList(data->responseData);
        break;
    default:
        break;
    }
}

void LogicLayer::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (data && data->publicCMDID == kChannelConfigCommand)
        isRequestDarevChannelCellSuccess = false;
}

// --- login and logout -------------------------------------------------------------------------

void LogicLayer::onSessionLogin(const base::Notification&) {
    initUserDatabase(ZAPI::userNick());
    Vantel::login(ZAPI::wapSID());
    if (auto ui = appUILayer())
        ui->uploadNewTokenString(std::nullopt);
}

void LogicLayer::onSessionLogout(const base::Notification&) {
    if (auto ui = appUILayer())
        ui->uploadNewTokenString(std::nullopt);
}

void LogicLayer::handleNeedRelogin(const base::Notification&) {
    if (loginBox_)
        return;  // our box is up: one is enough
    KVLoginEngine::sharedInstance()->logout();
    ZDTipsManager::sharedManager()->mute = true;
    base::RunLoop::main().postDelayed(kTipsMuteSeconds, std::weak_ptr<LogicLayer>(self()),
                                      [weak = std::weak_ptr<LogicLayer>(self())] {
                                          if (auto layer = weak.lock())
                                              layer->unmuteTipsManager();
                                      });
    loginBox_ = ZDPortableLogin::create();
    loginBox_->delegate = self();
    loginBox_->showLoginBox();
}

void LogicLayer::unmuteTipsManager() { ZDTipsManager::sharedManager()->mute = false; }

void LogicLayer::zdPortableLoginSuccess(ZDPortableLogin& box) { forget(box); }

void LogicLayer::zdPortableLoginCancelled(ZDPortableLogin& box) { forget(box); }

void LogicLayer::forget(ZDPortableLogin& box) {
    // The box keeps itself alive until its callback has returned.
    if (loginBox_.get() == &box)
        loginBox_.reset();
}

// --- microblog --------------------------------------------------------------------------------

void LogicLayer::didReceiveWeiboResponse(const share::WBBaseResponse& response) {
    if (response.kind == share::WBBaseResponse::Kind::Authorize) {
        // A binding the settings screen started: it fetches the bound account's name.
        if (response.statusCode != 0)
            return;
        if (auto binding = std::dynamic_pointer_cast<ZDSinaWeiboBinding>(curShareController.lock()))
            binding->loadSinaWeiboInfo(response.userID, response.accessToken);
        return;
    }
    if (base::jsonInt(response.requestUserInfo, "From") == 4)
        return;
    std::string text;
    switch (response.statusCode) {
    case 0: text = "分享成功"; break;
    case -1:
    case -4: text = "分享取消"; break;
    case -2:
    case -100: text = "分享失败"; break;
    case -3: text = "授权失败"; break;
    case -99: text = "请安装最新版本的微博客户端"; break;
    default: break;
    }
    ZDTipsManager::sharedManager()->postSuccess(text);
}

// --- pages ------------------------------------------------------------------------------------

void LogicLayer::jumpToDetail(const std::string& itemId, const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!navigation)
        return;
    auto detail = DetailController::create();
    detail->setItemID(itemId);
    navigation->pushViewController(detail, true);
}

void LogicLayer::jumpToWebView(const std::string&, const std::string&, const std::string&, const std::string& url,
                               const std::shared_ptr<ui::NavigationController>& navigation) {
    if (navigation)
        navigation->pushViewController(ZDWebViewController::initWithSecurityUrl(url, false), true);
}

void LogicLayer::jumpToGiftView(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& url) {
    if (navigation)
        navigation->pushViewController(ZDWebViewController::initWithSecurityUrl(url, true), true);
}

// --- supermarket hint -------------------------------------------------------------------------

ui::AttributedString LogicLayer::getSupermarketLogisticHintForShop(const std::string& shopId, double weight,
                                                                   double price, bool attributed) {
    ui::TextAttributes plain;
    plain.font = ui::Font::systemFont(12);
    plain.foregroundColor = ui::Color::hex(kHintTextColor);
    ui::ParagraphStyle paragraph;
    paragraph.alignment = ui::TextAlignment::Left;
    paragraph.lineBreakMode = ui::LineBreakMode::TruncateTail;
    plain.paragraphStyle = paragraph;
    if (!attributed)
        return ui::AttributedString(BaseLogicLayer::getSupermarketLogisticHintForShop(shopId, weight, price));
    const auto step = stepForShop(shopId, weight, price);
    if (!step)
        return {};
    std::string text;
    std::vector<std::optional<ui::TextRange>> amounts;
    if (step->price <= price) {
        text = formatHint("您可以享受\"商品总价超过%.2f元\"免运费优惠", step->price);
        const std::size_t after = text.find("过");
        if (after != std::string::npos)
            amounts.push_back(rangeUntil(text, after + std::string("过").size(), "元"));
    } else {
        text = formatHint("再买%.2f元，总重少于%.1fkg，即可免运费", step->price - price, step->weight);
        amounts.push_back(rangeUntil(text, std::string("再买").size(), "元"));
        const std::size_t after = text.find("于");
        if (after != std::string::npos)
            amounts.push_back(rangeUntil(text, after + std::string("于").size(), "，即"));
    }
    ui::AttributedString hint(text, plain);
    ui::TextAttributes coloured;
    coloured.foregroundColor = ui::Color::hex(kHintColor);
    for (const auto& range : amounts)
        if (range)
            hint.addAttributes(coloured, *range);
    return hint;
}
