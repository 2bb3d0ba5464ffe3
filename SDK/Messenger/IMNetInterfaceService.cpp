#include "SDK/Messenger/IMNetInterfaceService.h"

#include <atomic>

#include "SDK/Messenger/IosNet.h"
#include "SDK/Messenger/PackData.h"
#include "base/AppLog.h"
#include "base/Device.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace messenger {

namespace {

std::atomic<int> gLiveCallbacks{0};

// Owns a reply wrapper on its way to the main thread: a delivery thrown away unrun (the main
// loop cleared) lets the wrapper go all the same.
struct ReleaseWrapper {
    void operator()(IMNetAsyncCallbackService4iOS* wrapper) const { wrapper->Release(); }
};
using OwnedWrapper = std::unique_ptr<IMNetAsyncCallbackService4iOS, ReleaseWrapper>;

base::Data toData(const std::string& bytes) { return base::Data(bytes.begin(), bytes.end()); }

std::string bytesOf(const std::optional<std::string>& text) { return text.value_or(""); }

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> textOf(const std::string& bytes) {
    if (!validUtf8(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

// Reply bridge ---------------------------------------------------------------------------------

IMNetAsyncCallbackService4iOS::IMNetAsyncCallbackService4iOS(std::shared_ptr<AsyncCallbackBase> object)
    : object_(std::move(object)) {
    ++gLiveCallbacks;
}

IMNetAsyncCallbackService4iOS::~IMNetAsyncCallbackService4iOS() { --gLiveCallbacks; }

IMNetAsyncCallbackService4iOS* IMNetAsyncCallbackService4iOS::CreateService(
    std::shared_ptr<AsyncCallbackBase> object) {
    return new IMNetAsyncCallbackService4iOS(std::move(object));
}

void IMNetAsyncCallbackService4iOS::Release() { delete this; }

int IMNetAsyncCallbackService4iOS::liveCount() { return gLiveCallbacks; }

void IMNetAsyncCallbackService4iOS::ResponseSuccess(unsigned cmdId, const std::string& reqParam,
                                                    const std::string& rspData) {
    base::dispatchMain([self = OwnedWrapper(this), cmdId, request = toData(reqParam),
                        reply = toData(rspData)] {
        if (self->object_) self->object_->ResponseSuccess(cmdId, request, reply);
    });
}

void IMNetAsyncCallbackService4iOS::ResponseFail(unsigned cmdId, const std::string& reqParam,
                                                 int code) {
    base::dispatchMain([self = OwnedWrapper(this), cmdId, request = toData(reqParam), code] {
        if (self->object_) self->object_->ResponseFail(cmdId, request, NetError{"", code});
    });
}

// Push and login-event bridge ------------------------------------------------------------------

IMNetAsyncNotifyService4iOS::IMNetAsyncNotifyService4iOS(
    std::shared_ptr<ClientAsyncNotifyServiceBase> receiver)
    : receiver_(std::move(receiver)) {}

void IMNetAsyncNotifyService4iOS::Notify(unsigned cmdId, const std::string& body) {
    base::dispatchMain([receiver = receiver_, cmdId, data = toData(body)] {
        if (receiver) receiver->Notify(cmdId, data);
    });
}

void IMNetAsyncNotifyService4iOS::LoginSuccess(const std::string& loginId,
                                               const std::string& userId,
                                               const std::string& token,
                                               const std::vector<std::string>&,
                                               const std::string& newestVersion, long serverTime,
                                               const std::string& nickname,
                                               const std::string& newestVersionUrl,
                                               const std::string& newestVersionDesc) {
    base::Json info = base::Json::object();
    info[kIOSNetKeyToken] = token;
    info[kIOSNetKeyBaseNumber] = static_cast<int64_t>(serverTime) * 10000;
    info[kIOSNetKeyLoginId] = loginId;
    info[kIOSNetKeyUserId] = userId;
    info[kIOSNetKeyNickname] = nickname;
    info[kIOSNetKeyNewestVersion] = newestVersion;
    info[kIOSNetKeyNewestVersionURL] = newestVersionUrl;
    info[kIOSNetKeyNewestVersionDesc] = newestVersionDesc;
    auto dictionary = std::make_shared<const base::Json>(std::move(info));
    base::dispatchMain([dictionary] {
        base::NotificationCenter::defaultCenter().postNotificationName("uiloginSuccess",
                                                                       dictionary);
    });
}

void IMNetAsyncNotifyService4iOS::LoginFail(const std::string&, int code, const std::string&,
                                            const std::string&, const std::string&,
                                            const std::string&, const std::string&,
                                            const std::string&) {
    auto error = std::make_shared<const NetError>(NetError{"", code});
    base::dispatchMain([error] {
        base::NotificationCenter::defaultCenter().postNotificationName("uiloginFail", error);
    });
}

void IMNetAsyncNotifyService4iOS::ReconnLoginSuccess() {
    base::dispatchMain(
        [] { base::NotificationCenter::defaultCenter().postNotificationName("uiReLoginSuccess"); });
}

void IMNetAsyncNotifyService4iOS::Logining() {
    base::dispatchMain(
        [] { base::NotificationCenter::defaultCenter().postNotificationName("uiloginIng"); });
}

// Facade ---------------------------------------------------------------------------------------

std::shared_ptr<IMNetInterfaceService> IMNetInterfaceService::sharedInstance() {
    static auto instance = std::make_shared<IMNetInterfaceService>(IosNet::sharedInstance());
    return instance;
}

IMNetInterfaceService::IMNetInterfaceService(std::shared_ptr<IosNet> net) : net_(std::move(net)) {}

bool IMNetInterfaceService::initNet(unsigned short sets) {
    net_->setOsver("VEDORU_" + base::Device::systemVersion());
    return net_->initNet(sets) != 0;
}

void IMNetInterfaceService::setDevtype(int devtype) { net_->setDevtype(devtype); }
void IMNetInterfaceService::setAppId(int appId) { net_->setAppId(appId); }
void IMNetInterfaceService::setCliVersion(const std::optional<std::string>& version) {
    net_->setCliVersion(bytesOf(version));
}
void IMNetInterfaceService::setAllotSrv(const std::optional<std::string>& server) {
    net_->setAllotSrv(bytesOf(server));
}
void IMNetInterfaceService::setIMNetAsyncNotifyService(IMNetAsyncNotifyBaseService* service) {
    net_->setIMNetAsyncNotifyService(service);
}

void IMNetInterfaceService::startLoginWithLoginId(
    const std::optional<std::string>& loginId, const std::optional<std::string>& password,
    int pwType, const std::vector<std::optional<std::string>>& lastServers,
    const std::optional<std::string>& checkCode, const std::optional<std::string>& authCodeUrl,
    const std::optional<std::string>& uuid) {
    std::vector<std::string> servers;
    for (const auto& server : lastServers) servers.push_back(bytesOf(server));
    net_->startLoginWithLoginId(bytesOf(loginId), bytesOf(password), pwType, servers,
                                bytesOf(checkCode), bytesOf(authCodeUrl), bytesOf(uuid));
}

void IMNetInterfaceService::restartLogin() { net_->restartLogin(false); }
bool IMNetInterfaceService::isLoginThreadExist() { return net_->isLoginThreadExist(); }
void IMNetInterfaceService::logout(int reason) { net_->logout(reason); }
void IMNetInterfaceService::enterBackLogout() { net_->enterBackLogout(); }
void IMNetInterfaceService::stop() { net_->stop(); }

uint32_t IMNetInterfaceService::asyncCall(unsigned cmdId, const base::Data* body,
                                          std::shared_ptr<AsyncCallbackBase> callback,
                                          unsigned timeout) {
    auto* wrapper = IMNetAsyncCallbackService4iOS::CreateService(std::move(callback));
    try {
        const std::string bytes = body ? std::string(body->begin(), body->end()) : "";
        return net_->asyncCall(cmdId, bytes, *wrapper, timeout);
    } catch (PACKRETCODE code) {
        base::appLogf("messenger: asyncCall-error:%d", static_cast<int>(code));
        wrapper->Release();
        return 0;
    }
}

std::string IMNetInterfaceService::syncCall(unsigned cmdId, const base::Data* body,
                                            unsigned timeout) {
    try {
        const std::string bytes = body ? std::string(body->begin(), body->end()) : "";
        return net_->syncCall(cmdId, bytes, timeout);
    } catch (PACKRETCODE code) {
        base::appLogf("messenger: syncCall-error:%d", static_cast<int>(code));
        return "";
    }
}

void IMNetInterfaceService::notifyCall(unsigned cmdId, const base::Data* body) {
    net_->notifyCall(cmdId, body ? std::string(body->begin(), body->end()) : "");
}

void IMNetInterfaceService::cancelAsyncCall(uint32_t seqId) {
    // A cancelled call is answered no more, and answering is what lets its wrapper go.
    if (auto* wrapper = dynamic_cast<IMNetAsyncCallbackService4iOS*>(net_->cancelAsyncCall(seqId)))
        wrapper->Release();
}
uint32_t IMNetInterfaceService::getNextSeqId() { return net_->getNextSeqId(); }

int IMNetInterfaceService::conntoServer(const std::optional<std::string>& host, uint16_t port,
                                        unsigned timeout) {
    return net_->conntoServer(bytesOf(host).c_str(), port, timeout);
}

void IMNetInterfaceService::doHealthCheck() { net_->doHealthCheck(); }
void IMNetInterfaceService::clearLastLoginServers() { net_->clearLastLoginServers(); }

std::vector<std::string> IMNetInterfaceService::getLastloginsrvs() {
    std::vector<std::string> servers;
    for (auto& server : net_->getLastloginsrvs())
        if (!server.empty()) {
            if (auto text = textOf(server)) servers.push_back(*text);
        }
    return servers;
}

std::optional<std::string> IMNetInterfaceService::getUserId() { return textOf(net_->getUserId()); }
std::optional<std::string> IMNetInterfaceService::getLoginUid() { return textOf(net_->getLoginUid()); }
std::optional<std::string> IMNetInterfaceService::getNickname() { return textOf(net_->getNickname()); }
std::optional<std::string> IMNetInterfaceService::getNewver() { return textOf(net_->getNewver()); }
std::optional<std::string> IMNetInterfaceService::getNewverurl() { return textOf(net_->getNewverurl()); }
std::optional<std::string> IMNetInterfaceService::getNewverDesc() { return textOf(net_->getNewverDesc()); }
std::optional<std::string> IMNetInterfaceService::getCheckCode() { return textOf(net_->getCheckCode()); }
std::optional<std::string> IMNetInterfaceService::getAuthCodeUrl() { return textOf(net_->getAuthCodeUrl()); }
std::optional<std::string> IMNetInterfaceService::getToken() { return textOf(net_->getToken()); }
int IMNetInterfaceService::getPwType() { return net_->getPwType(); }

}  // namespace messenger
