#include "SDK/Messenger/Core/Messenger.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNRoamingKit.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/AppLog.h"
#include "base/Application.h"
#include "base/AppSettings.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<Messenger> g_shared;

void post(const char* name, std::shared_ptr<const void> object = {}) {
    base::NotificationCenter::defaultCenter().postNotificationName(name, std::move(object));
}

// Hands pushes to the core while it lives, without keeping it alive.
class PushForwarder final : public ClientAsyncNotifyServiceBase {
public:
    explicit PushForwarder(std::weak_ptr<Messenger> core) : core_(std::move(core)) {}
    void Notify(unsigned cmdId, const base::Data& body) override {
        if (auto core = core_.lock()) core->Notify(cmdId, body);
    }

private:
    std::weak_ptr<Messenger> core_;
};

template <class T>
const T* objectAs(const base::Notification& notice) {
    return static_cast<const T*>(notice.object.get());
}

}  // namespace

Messenger& Messenger::sharedMessenger() { return *shared(); }

std::shared_ptr<Messenger> Messenger::shared() {
    {
        std::lock_guard lock(g_sharedMutex);
        if (g_shared) return g_shared;
    }
    return installShared(IMNetInterfaceService::sharedInstance());
}

std::shared_ptr<Messenger> Messenger::installShared(std::shared_ptr<IMNetInterfaceService> transport) {
    std::shared_ptr<Messenger> core(new Messenger(std::move(transport)));
    core->setup();
    std::shared_ptr<Messenger> previous;
    {
        std::lock_guard lock(g_sharedMutex);
        previous = std::exchange(g_shared, core);
    }
    if (previous) previous->stop();
    return core;
}

void Messenger::resetShared() {
    std::shared_ptr<Messenger> previous;
    {
        std::lock_guard lock(g_sharedMutex);
        previous = std::exchange(g_shared, nullptr);
    }
    if (previous) previous->stop();
    PNRoamingKit::resetShared();
}

Messenger::Messenger(std::shared_ptr<IMNetInterfaceService> transport) : transport_(std::move(transport)) {}

Messenger::~Messenger() {
    if (ncTimer_) ncTimer_->invalidate();
}

void Messenger::setup() {
    MessengerUtil::shareInstance();
    Transmitter::shareInstance();
    getTribeListTime.reset();
    needAutoLogin_ = false;
    ZividorKitConfig::initConfigWithType(4);
    auto& environment = DataEnvironment::sharedDataEnvironment();
    transport_->setDevtype(ZividorKitConfig::deviceType());
    transport_->setAppId(ZividorKitConfig::appIdType());
    transport_->setCliVersion(environment.getCurrentAppVer());
    pushReceiver_ = std::make_unique<IMNetAsyncNotifyService4iOS>(std::make_shared<PushForwarder>(weak_from_this()));
    transport_->setIMNetAsyncNotifyService(pushReceiver_.get());
    transport_->initNet(1);
    needAutoLogin_ = false;

    auto self = shared_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<Messenger> weak = self;
    center.addObserver(self, "uiloginSuccess", nullptr, [weak](const base::Notification& notice) {
        auto core = weak.lock();
        const auto* info = objectAs<base::Json>(notice);
        if (core) core->onLoginSuccess(info ? *info : base::Json::object());
    });
    center.addObserver(self, "uiReLoginSuccess", nullptr, [weak](const base::Notification&) {
        if (auto core = weak.lock()) core->onReLoginSuccess();
    });
    center.addObserver(self, "uiloginSuccessByVirivo", nullptr, [weak](const base::Notification& notice) {
        if (auto core = weak.lock()) {
            core->needAutoLogin_ = false;
            post(kMessengerLoginSuccessByVirivo, notice.object);
        }
    });
    center.addObserver(self, "uiloginFail", nullptr, [weak](const base::Notification& notice) {
        auto core = weak.lock();
        const auto* error = objectAs<NetError>(notice);
        if (core) core->onLoginFailed(error ? *error : NetError{});
    });
    center.addObserver(self, "uiloginIng", nullptr, [](const base::Notification&) { post(kPNNotificationLogining); });

    // The cloud-history token goes to the cloud history.
    roamingServiceTokenReceiver = [](const std::optional<base::Json>& info) {
        PNRoamingKit::shareRoamingService()->setRoamingServiceTokeInfo(info);
    };
    setAutoLogin(true);
    workThread_ = base::DispatchQueue::create("messenger.work");
}

void Messenger::stop() {
    setAutoLogin(false);
    base::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    transport_->setIMNetAsyncNotifyService(nullptr);
    transport_->stop();
}

void Messenger::performOnWorkThread(std::function<void()> operation) {
    workThread_->async([operation = std::move(operation)] { operation(); });
}

// --- login and logout ------------------------------------------------------------------------

void Messenger::loginToServer(const std::optional<std::string>& allotServer, const std::optional<std::string>& userId,
                              const std::optional<std::string>& password, const std::optional<std::string>& site,
                              const std::optional<std::string>& checkCode,
                              const std::optional<std::string>& authCodeUrl, int pwType) {
    if (!site || !userId) return;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    // Given none, the allot service of the host's servers when the app runs against its own
    // (the settings' "sandboxEndpoints"), else the deployment's default.
    std::string allot = allotServer ? *allotServer : std::string();
    if (allot.empty()) allot = base::jsonString(base::AppSettings::value("sandboxEndpoints"), "messengerAllot");
    if (allot.empty()) allot = kDefaultAllotServer;
    environment.setAllotSrv(allot);
    transport_->setAllotSrv(allot);
    const std::string loginId = ZividorKitConfig::accountDomainPrefix() + *userId;
    const std::string uuid = environment.getClientUUID();
    post(kPNNotificationBeginLoginToServier);
    std::vector<std::optional<std::string>> servers;
    for (const auto& server : environment.getLastLoginSrvs()) servers.emplace_back(server);
    transport_->startLoginWithLoginId(loginId, password, pwType, servers, checkCode, authCodeUrl, uuid);
}

void Messenger::onLoginSuccess(const base::Json& info) {
    needAutoLogin_ = true;
    setAutoLogin(true);
    setNeedAbandonBackGroundTask(false);
    auto text = [&](const char* key) { return info.contains(key) && info[key].is_string() ? info[key].get<std::string>() : std::string(); };
    const int64_t baseNumber = info.contains(kIOSNetKeyBaseNumber) && info[kIOSNetKeyBaseNumber].is_number()
                                   ? info[kIOSNetKeyBaseNumber].get<int64_t>()
                                   : 0;
    const std::string loginId = text(kIOSNetKeyLoginId), userId = text(kIOSNetKeyUserId),
                      nick = text(kIOSNetKeyNickname), token = text(kIOSNetKeyToken);
    const auto servers = transport_->getLastloginsrvs();

    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.saveVersionInfo(text(kIOSNetKeyNewestVersion), text(kIOSNetKeyNewestVersionURL),
                                text(kIOSNetKeyNewestVersionDesc));
    const int64_t deviceSeconds = int64_t(std::floor(base::Date::now().timeIntervalSince1970()));
    const int32_t serverSeconds = static_cast<int32_t>(baseNumber / 10000);
    environment.setServerTimeInterval(deviceSeconds - serverSeconds);
    environment.saveLoginedUserInfo(loginId, userId, nick, token, servers);
    if (!environment.IsSameDatabaseUserId(userId)) environment.resetCoreDataObjects();
    environment.updateUserInfo();

    // The daily and once-per-installation requests, each deciding by itself whether it is due.
    auto main = base::DispatchQueue::main();
    main->async([] { DataEnvironment::sharedDataEnvironment().syncUserProfileInfoIfNeed(false); });
    main->async([] { PluginUtils::sharedInstance()->updatePluginsInfoIfNeed(); });
    main->async([] { DataEnvironment::sharedDataEnvironment().syncUserSettingInfoIfNeed(); });
    main->async([] { DataEnvironment::sharedDataEnvironment().updateKivZoneItemUseableStatuIfNeed(); });
    main->async([] { DataEnvironment::sharedDataEnvironment().updatePrizeTreeRewardTypeListIfNeed(); });
    main->async([] { DataEnvironment::sharedDataEnvironment().submitClientInfoToPNServerIfNeed(); });

    // The contact list is asked for before the screens hear of the login, and the offline
    // messages last, so that the server answers the list first and stored messages find
    // their senders among the contacts.
    BuddyBizLogic::sharedInstance()->asyncUpdateDoderedContactListFromServer(nullptr);
    auto payload = std::make_shared<base::Json>(base::Json::object());
    if (!userId.empty()) {
        (*payload)["user_id"] = userId;
        if (!nick.empty()) (*payload)["nick_name"] = nick;
    }
    post(kPNNotificationLoginSuccess, payload);
    getTribeListTime.reset();
    getOfflineMessageWithLastTime(0, kOfflinePageSize);
    reloadAddressBook();
}

void Messenger::onReLoginSuccess() {
    needAutoLogin_ = true;
    post(kPNNotificationLoginSuccess);
}

void Messenger::onLoginFailed(const NetError& error) {
    needAutoLogin_ = false;
    auto defaults = base::UserDefaults::standard();
    const bool wasLoggedIn = defaults->boolForKey(DataEnvironment::kLoginedKey);
    defaults->setBool(false, DataEnvironment::kLoginedKey);
    defaults->synchronize();
    if (error.code == kLoginNeedCheckCode || error.code == kLoginWrongCheckCode) {
        // Built up to the first missing value, as the screens expect.
        auto payload = std::make_shared<base::Json>(base::Json::object());
        const auto url = transport_->getAuthCodeUrl();
        if (url && !url->empty()) {
            (*payload)[kQueryKeyAuthCodeUrl] = *url;
            (*payload)[kQueryKeyErrorInfo] = {{"domain", error.domain}, {"code", error.code}};
        }
        post(error.code == kLoginNeedCheckCode ? kPNNotificationLoginNeedCheckCode : kPNNotificationLoginWrongCheckCode,
             payload);
    } else {
        post(kPNNotificationLoginFailed, std::make_shared<NetError>(error));
    }
    if (wasLoggedIn) {
        manualLogout();
        base::Application::shared()->unregisterForRemoteNotifications();
        DataEnvironment::sharedDataEnvironment().setDeviceToken(std::nullopt);
    }
}

void Messenger::logout() {
    setAutoLogin(false);
    if (needAutoLogin_) transport_->logout(0);
}

void Messenger::abortLogin() {
    setAutoLogin(false);
    transport_->logout(0);
}

void Messenger::enterBackLogout() {
    if (needAutoLogin_) transport_->enterBackLogout();
}

void Messenger::manualLogout() {
    setNeedAbandonBackGroundTask(true);
    // The cloud history forgets the user; the query-password token leaves the keychain too, so
    // no secret of this user stays on the device after a logout by hand.
    auto roaming = PNRoamingKit::shareRoamingService();
    roaming->resetRoamingService();
    roaming->removeStoredQueryPwdToken();
    onlineList_.clear();
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.clearOpenUrlLauch();
    setAutoLogin(false);
    needAutoLogin_ = false;
    transport_->logout(1);
    post(kPNNotificationLogout);
    environment.saveCoreData();
    environment.manualLogout();
    MessengerUtil::shareInstance().resetIndexCounters();
    std::lock_guard lock(tribeMutex_);
    dicTribeProc.clear();  // a later user's operations are not held up by this one's
}

void Messenger::setAutoLogin(bool on) {
    if (on && !ncTimer_) {
        std::weak_ptr<Messenger> weak = weak_from_this();
        ncTimer_ = base::Timer::scheduled(
            kAutoLoginPeriod, true,
            [weak](base::Timer&) {
                if (auto core = weak.lock()) core->onCheckLoginThreadTimer();
            },
            base::Receiver(weak_from_this()));
    } else if (!on && ncTimer_) {
        ncTimer_->invalidate();
        ncTimer_.reset();
    }
}

void Messenger::onCheckLoginThreadTimer() {
    if (transport_->isLoginThreadExist()) return;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    if (!environment.hasLastLogined()) return;
    const auto allot = environment.getAllotSrv();
    const auto userId = environment.getUserIdWithoutSite();
    const auto token = environment.getToken();
    environment.setUrlRequestHost(environment.getWebServerHost().value_or(""));
    loginToServer(allot, userId, token, std::string(kAutoLoginSite), std::nullopt, std::nullopt, 1);
}

// --- status, online list, open session ---------------------------------------------------------

void Messenger::ChangeStatus(std::optional<int> status, int preStatus) {
    CImReqChgstatus request;
    request.status = static_cast<uint8_t>(status.value_or(1));
    request.previousStatus = static_cast<uint8_t>(preStatus);
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    transport_->asyncCall(IM_REQ_CHGSTATUS, &body, shared_from_this(), kStatusTimeout);
}

void Messenger::setDoderedOnline(const std::string& userId, const std::string& status) { onlineList_[userId] = status; }

bool Messenger::isDoderedOnline(const std::string& userId) const {
    const auto found = onlineList_.find(userId);
    if (found == onlineList_.end() || found->second.empty()) return true;
    return std::atoi(found->second.c_str()) == 1;
}

void Messenger::setCurrentDoderedSession(const std::shared_ptr<store::ManagedObject>& session) {
    if (session == currentDoderedSession_) return;
    currentDoderedSession_ = session;
    setCurDoderedSessionId(session ? std::optional<std::string>(session->stringForKey("sessionId")) : std::nullopt);
    if (session && session->valueForKey("unreadCount").toInt64() != 0) {
        session->setValueForKey("unreadCount", store::Value(0));
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    }
}

std::optional<std::string> Messenger::curDoderedSessionId() const {
    std::lock_guard lock(sessionIdMutex_);
    return curDoderedSessionId_;
}

void Messenger::setCurDoderedSessionId(const std::optional<std::string>& id) {
    std::lock_guard lock(sessionIdMutex_);
    curDoderedSessionId_ = id;
}

// --- the transport's receivers ----------------------------------------------------------------

void Messenger::Notify(unsigned cmdId, const base::Data& body) {
    switch (cmdId) {
        case IM_NTF_FORCEDISCONNECT:
            doIMNotifyCmdForcedDisconnect(body);
            return;
        case IM_NTF_IMMESSAGE:
            doIMNotifyCmdIMMessage(body);
            return;
        case IM_NTF_OPERATIONTIP:
            doIMNotifyCmdOperationTip(body);
            return;
        case IM_NTF_TRIBE:
            doIMNotifyCmdTribeMessage(body);
            return;
        case MPCS_NTF_CREATEROOM:
            doMPCSNotifyCmdCreateRoom(body);
            return;
        case MPCS_NTF_MESSAGE:
            doMPCSNotifyCmdMessage(body);
            return;
        case MPCS_NTF_USERSTS:
            doMPCSNotifyCmdUsersts(body);
            return;
        case IM_NTF_STATUS:       // status pushes and check-code pushes ask nothing of the core
        case IM_NTF_NEEDAUTHCODE:
        default:
            return;
    }
}

void Messenger::doIMNotifyCmdForcedDisconnect(const base::Data& body) {
    CImNtfForcedisconnect notice;
    if (notice.UnpackData(std::string(body.begin(), body.end())) != 0) return;
    manualLogout();
    post(kPNNotificationDisConnected);
}
void Messenger::ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) {
    switch (cmdId) {
        case IM_REQ_GETTOKEN: return doResponseGetToken(true, reqParam, rspData);
        case IM_REQ_OFFLINEMSG: return doResponseReqOfflineMessages(true, rspData);
        case IM_REQ_DELOFFLINEMSG: return doResponseImReqDeleteOfflineMessage(true, reqParam);
        case IM_REQ_TRIBE: return doResponseGetTribeInfo(true, reqParam, rspData);
        default: return;  // the status change's reply among others
    }
}

void Messenger::ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError&) {
    switch (cmdId) {
        case IM_REQ_GETTOKEN: return doResponseGetToken(false, reqParam, {});
        case IM_REQ_OFFLINEMSG: return doResponseReqOfflineMessages(false, {});
        case IM_REQ_TRIBE: return doResponseGetTribeInfo(false, reqParam, {});
        case IM_REQ_DELOFFLINEMSG: return doResponseImReqDeleteOfflineMessage(false, reqParam);
        default: return;
    }
}

}  // namespace messenger
