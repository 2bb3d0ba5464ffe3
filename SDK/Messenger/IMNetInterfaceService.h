// The messenger core's front of the transport, and the bridges that carry replies, pushes and
// login events from the transport's threads to the main thread.
//
// Contract:
// - IMNetInterfaceService forwards to one IosNet (the process's, or one given for tests);
//   strings cross as UTF-8 bytes, a missing string counts as empty, a byte result that is not
//   valid UTF-8 comes back as nullopt.
// - IMNetAsyncCallbackService4iOS carries one reply: it holds its receiver until it has
//   delivered, on the main thread, exactly once, and then deletes itself (also when the
//   delivery is thrown away unrun). A transport that stops fails the calls still waiting, so
//   every wrapper goes.
// - IMNetAsyncNotifyService4iOS delivers pushes to its receiver and posts the login notices
//   "uiloginSuccess", "uiloginFail", "uiReLoginSuccess" and "uiloginIng" on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/IMNetServices.h"
#include "base/Data.h"

namespace messenger {

class IosNet;

// The error of a failed reply or login: domain "" and the transport's or server's code.
struct NetError {
    std::string domain;
    int code = 0;
};

// What a reply receiver of the messenger core answers.
class AsyncCallbackBase {
public:
    virtual ~AsyncCallbackBase() = default;
    virtual void ResponseSuccess(unsigned cmdId, const base::Data& reqParam,
                                 const base::Data& rspData) = 0;
    virtual void ResponseFail(unsigned cmdId, const base::Data& reqParam,
                              const NetError& error) = 0;
};

// What the push receiver of the messenger core answers.
class ClientAsyncNotifyServiceBase {
public:
    virtual ~ClientAsyncNotifyServiceBase() = default;
    virtual void Notify(unsigned cmdId, const base::Data& body) = 0;
};

class IMNetAsyncCallbackService4iOS final : public IMNetAsyncCallbackBaseService {
public:
    static IMNetAsyncCallbackService4iOS* CreateService(std::shared_ptr<AsyncCallbackBase> object);
    void Release();
    void ResponseSuccess(unsigned cmdId, const std::string& reqParam,
                         const std::string& rspData) override;
    void ResponseFail(unsigned cmdId, const std::string& reqParam, int code) override;
    // Wrappers alive (made and not yet delivered), for tests.
    static int liveCount();

private:
    explicit IMNetAsyncCallbackService4iOS(std::shared_ptr<AsyncCallbackBase> object);
    ~IMNetAsyncCallbackService4iOS() override;
    std::shared_ptr<AsyncCallbackBase> object_;
};

// Keys of the "uiloginSuccess" dictionary.
inline constexpr char kIOSNetKeyToken[] = "kIOSNetKeyToken";
inline constexpr char kIOSNetKeyBaseNumber[] = "kIOSNetKeyBaseNumber";
inline constexpr char kIOSNetKeyLoginId[] = "kIOSNetKeyLoginId";
inline constexpr char kIOSNetKeyUserId[] = "kIOSNetKeyUserId";
inline constexpr char kIOSNetKeyNickname[] = "kIOSNetKeyNickname";
inline constexpr char kIOSNetKeyNewestVersion[] = "kIOSNetKeyNewestVersion";
inline constexpr char kIOSNetKeyNewestVersionURL[] = "kIOSNetKeyNewestVersionURL";
inline constexpr char kIOSNetKeyNewestVersionDesc[] = "kIOSNetKeyNewestVersionDesc";

class IMNetAsyncNotifyService4iOS final : public IMNetAsyncNotifyBaseService {
public:
    explicit IMNetAsyncNotifyService4iOS(std::shared_ptr<ClientAsyncNotifyServiceBase> receiver);
    void Notify(unsigned cmdId, const std::string& body) override;
    void LoginSuccess(const std::string& loginId, const std::string& userId,
                      const std::string& token, const std::vector<std::string>& servers,
                      const std::string& newestVersion, long serverTime,
                      const std::string& nickname, const std::string& newestVersionUrl,
                      const std::string& newestVersionDesc) override;
    void LoginFail(const std::string& userId, int code, const std::string& extra,
                   const std::string& token, const std::string& newestVersion,
                   const std::string& newestVersionUrl, const std::string& newestVersionDesc,
                   const std::string& authCodeUrl) override;
    void ReconnLoginSuccess() override;
    void Logining() override;

private:
    std::shared_ptr<ClientAsyncNotifyServiceBase> receiver_;
};

class IMNetInterfaceService final {
public:
    static std::shared_ptr<IMNetInterfaceService> sharedInstance();
    explicit IMNetInterfaceService(std::shared_ptr<IosNet> net);
    IosNet& net() { return *net_; }

    bool initNet(unsigned short sets);
    void setDevtype(int devtype);
    void setAppId(int appId);
    void setCliVersion(const std::optional<std::string>& version);
    void setAllotSrv(const std::optional<std::string>& server);
    void setIMNetAsyncNotifyService(IMNetAsyncNotifyBaseService* service);
    void startLoginWithLoginId(const std::optional<std::string>& loginId,
                               const std::optional<std::string>& password, int pwType,
                               const std::vector<std::optional<std::string>>& lastServers,
                               const std::optional<std::string>& checkCode,
                               const std::optional<std::string>& authCodeUrl,
                               const std::optional<std::string>& uuid);
    void restartLogin();
    bool isLoginThreadExist();
    void logout(int reason);
    void enterBackLogout();
    void stop();
    // 0 when the body cannot be sent (logged as "asyncCall-error:%d").
    uint32_t asyncCall(unsigned cmdId, const base::Data* body,
                       std::shared_ptr<AsyncCallbackBase> callback, unsigned timeout);
    std::string syncCall(unsigned cmdId, const base::Data* body, unsigned timeout);
    void notifyCall(unsigned cmdId, const base::Data* body);
    void cancelAsyncCall(uint32_t seqId);
    uint32_t getNextSeqId();
    int conntoServer(const std::optional<std::string>& host, uint16_t port, unsigned timeout);
    void doHealthCheck();
    void clearLastLoginServers();
    std::vector<std::string> getLastloginsrvs();
    std::optional<std::string> getUserId();
    std::optional<std::string> getLoginUid();
    std::optional<std::string> getNickname();
    std::optional<std::string> getNewver();
    std::optional<std::string> getNewverurl();
    std::optional<std::string> getNewverDesc();
    std::optional<std::string> getCheckCode();
    std::optional<std::string> getAuthCodeUrl();
    std::optional<std::string> getToken();
    int getPwType();

private:
    std::shared_ptr<IosNet> net_;
};

}  // namespace messenger
