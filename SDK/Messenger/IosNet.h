// The messenger transport core: session state, the table of requests awaiting replies, the
// queues its worker threads carry messages through, the calls (async, sync, notify, cancel),
// the login thread with its allot step, keep-alive and relogin, and log-out and stop.
//
// Contract:
// - One lock, glock (recursive), guards the session state, the flags and the pending table;
//   the queues have their own locks and are taken inside glock, never around it.
// - Receivers are called without glock held, from the reply and push threads.
// - Every thread stops cooperatively: stop() ends the workers and the login thread and joins
//   them; logout() ends the login thread within a tick. Nothing is cancelled asynchronously.
// - stop() (and so destruction) fails the async calls still waiting for a reply or a login
//   with kCallDropped, after the workers ended, so no callback is left held and unanswered.
// - A request waiting for login, or queued again after its line dropped under it, expires
//   with -4 once its time-out has passed since it was first sent or queued, counted on the
//   socket layer's deadline clock (which tests move on).
// - syncCall throws "call timeouted " when its time runs out, whether its own wait or the
//   socket layer's deadline for the request (-2) sees it first; "connlost or connfailed rspret
//   not 0" only for another failure code.
// - Passwords, tokens, session keys and frame bytes never reach the log.
// - The process has one instance (sharedInstance()); tests make their own, each with its own
//   socket layer, and give it short timings.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Messenger/IMNetServices.h"
#include "SDK/Messenger/INetImpl.h"
#include "SDK/Messenger/ProtoMsg.h"
#include "SDK/Messenger/SyncPrimitives.h"

namespace messenger {

struct SRpcActionResponse {
    uint32_t seqId = 0;
    uint32_t cmdId = 0;
    std::string reqParam;
    double startTime = steadySeconds();
    uint32_t timeout = 0;
    IMNetAsyncCallbackBaseService* callback = nullptr;
    std::shared_ptr<WaitObject> waitObject;
    int rspRet = 0;
    std::string rspData;
};

// Times of the login thread and the workers, in seconds. Tests shorten them.
struct IosNetTiming {
    double tick = 1;                // the login thread's sleep unit (health loop, back-off)
    double healthInterval = 120;    // keep-alive after this much sending silence
    double silenceLimit = 145;      // receiving silence that makes the line suspect
    unsigned silenceRecheckTicks = 10;
    double connectMinSeconds = 10;  // a failed login-server connect takes at least this long,
                                    // unless the server refused, reset or did not answer it
    double connectSeconds = 10;     // a login-server connect not answered by then has failed
    unsigned loginCallTimeout = 5;  // version check and login, seconds
    double deferSweep = 2;          // the time-out thread's period
    double pushRetry = 0.1;         // pushes held before login are tried again after this
    double allotConnectSeconds = 5;
    double allotReadSeconds = 3;
    double directDays = 86400;      // a recent start with known servers skips the allot step
};

// Servers the service names when nothing better is known (configuration, not protocol).
struct IosNetServers {
    std::string defaultLoginHost = "login.messenger.invalid";
    std::string fixedAddress = "192.0.2.1";  // used when the allot host cannot be resolved
    std::string defaultAllotHost = "allot.messenger.invalid";  // the allot request's Host line
};

// Codes a login failure reports that do not come from the server.
inline constexpr int kLoginUnreadableReply = -1;  // the version check's reply did not unpack
inline constexpr int kLoginFieldTooLong = -6;     // refused locally: a field exceeds its limit

class IosNet {
public:
    static std::shared_ptr<IosNet> sharedInstance();
    explicit IosNet(std::shared_ptr<INetImpl> socketLayer = nullptr);
    ~IosNet();
    IosNet(const IosNet&) = delete;
    IosNet& operator=(const IosNet&) = delete;

    IosNetTiming timing;
    IosNetServers servers;

    // Starts the socket layer and the worker threads (n sets, 0 meaning 1, at most 8).
    int initNet(unsigned short n);
    uint32_t getNextSeqId();
    uint32_t asyncCall(unsigned cmdId, const std::string& body,
                       IMNetAsyncCallbackBaseService& callback, unsigned timeout);
    std::string syncCall(unsigned cmdId, const std::string& body, unsigned timeout);
    void notifyCall(unsigned cmdId, const std::string& body);
    uint32_t deferAsyncMsg(unsigned cmdId, const std::string& body,
                           IMNetAsyncCallbackBaseService& callback, unsigned timeout);
    // The same, for a request whose time-out is counted from `startTime` (deadline clock).
    uint32_t deferAsyncMsg(unsigned cmdId, const std::string& body,
                           IMNetAsyncCallbackBaseService& callback, unsigned timeout,
                           double startTime);
    // Drops the call: its callback, which is called no more, goes back to the caller, who
    // owns it (null when the call had none or is not waiting).
    IMNetAsyncCallbackBaseService* cancelAsyncCall(uint32_t seqId);
    void logout(int reason);
    void enterBackLogout();
    void stop();

    void startLoginWithLoginId(const std::string& loginId, const std::string& password,
                               int pwType, const std::vector<std::string>& lastServers,
                               const std::string& checkCode, const std::string& authCodeUrl,
                               const std::string& uuid);
    void restartLogin(bool self);
    int conntoServer(const char* host, unsigned short port, double minSeconds);
    void doHealthCheck();
    // The allot step of a login round (true: servers known or accepted).
    bool loginAllot();
    // The wait after a quick round in which no server worked, in ticks, for the retry counter
    // `retry`, which it advances: 4 for the first 121 retries, then 5 more for each further
    // one, up to 39; after 128 retries the counter starts again.
    static unsigned backOffTicks(unsigned& retry);

    void setDevtype(int devtype) { devtype_ = devtype; }
    void setAppId(int appId) { appId_ = appId; }
    void setOsver(const std::string& osver);
    void setAllotSrv(const std::string& server);
    void setCliVersion(const std::string& version);
    void setIMNetAsyncNotifyService(IMNetAsyncNotifyBaseService* service);

    std::string getUserId();
    std::string getLoginUid();
    std::string getCheckCode();
    std::string getToken();
    std::string getAuthCodeUrl();
    std::string getNickname();
    std::string getNewver();
    std::string getNewverurl();
    std::string getNewverDesc();
    std::vector<std::string> getLastloginsrvs();
    int getPwType() { return pwType_; }
    bool isLoginThreadExist();
    void clearLastLoginServers();

    // Observers for tests.
    bool isLogined();
    std::string sessionKeyForTesting();
    size_t deferredCount();
    size_t pendingCount();
    INetImpl& socketLayer() { return *net_; }

private:
    struct LoginAttempt;
    void prepareBody(std::string& body, bool& compressed, bool& encrypted, uint16_t& checksum,
                     bool compressUnderLock);
    void post(uint32_t cmdId, uint32_t seqId, const std::string& body, bool encrypted,
              bool compressed, uint32_t timeout, uint16_t checksum);
    void failDeferred(const std::shared_ptr<SRpcActionResponse>& entry, int code);
    bool decodeBody(const SProtoMsg& msg, std::string& body);

    void dispatcherThread();
    void replyThread();
    void pushThread();
    void timeoutThread();
    void handleForcedDisconnect(const std::shared_ptr<SProtoMsg>& msg, bool& latch);

    void loginThreadFunc(bool relogin);
    void startLoginThread(bool relogin, bool fromLoginThread);
    void stopLoginThread();
    bool sleepTicks(double ticks);  // false when the thread is told to end
    bool killed();
    int tryServer(const std::string& host, unsigned short port, bool& refused);
    // Whether a round may go to the servers of the last login without asking the allot
    // service: they are known and no round has failed on them since. glock held.
    bool serversKnownLocked() const { return !g_bNeedAllot && !g_LastLoginSrvs.empty(); }
    void healthLoopAndReconnect(bool relogin);
    void replayDeferred();

    std::shared_ptr<INetImpl> net_;
    std::recursive_mutex glock;
    std::mutex wakeMutex_;
    std::condition_variable wake_;  // interrupts the login thread's sleeps

    int devtype_ = 0;
    int appId_ = 0;
    std::string g_LoginUid, g_Password, g_UUID, g_CheckCode, g_AuthCodeUrl, g_SessionKey;
    std::string g_AllotSrv, g_CliVersion, g_Osver, g_Ostype;
    std::string g_UserId, g_Nickname, g_Newver, g_Newverurl, g_NewverDesc, g_LoginExtra;
    std::string g_LoginToken;
    int g_LoginRet = 0;
    int64_t g_ServerTime = 0;
    std::atomic<int> pwType_{0};
    std::vector<std::string> g_LastLoginSrvs;
    std::atomic<double> g_LastRcvTime{steadySeconds()};
    double g_LastSendTime = 0;
    double g_InitTime = steadySeconds();
    uint32_t g_SeqId = 0;
    IMNetAsyncNotifyBaseService* g_NotifyService = nullptr;
    int g_fd = -1;

    std::atomic<bool> gRun{true};
    std::atomic<bool> g_bLogined{false};
    std::atomic<bool> g_bLogout{false};
    std::atomic<bool> gKillIsCalled{false};
    std::atomic<bool> gTryLogin{true};
    std::atomic<bool> g_ConnLost{true};
    bool g_bNeedAllot = true;
    bool bUseLastIp = false, bAllotSuccess = false, bNeedDirectIp = false;

    std::map<uint32_t, std::shared_ptr<SRpcActionResponse>> gWaitCallRspMap;
    SafeQueue<std::shared_ptr<SProtoMsg>> gMsgRspQ;
    SafeQueue<std::shared_ptr<SProtoMsg>> gNotyfyQ;
    SafeQueue<std::shared_ptr<SRpcActionResponse>> gDeferMsgQ;

    std::vector<std::thread> workers_;
    std::mutex loginThreadMutex_;  // guards the login thread's handle and the retired ones
    std::thread loginThread_;
    std::thread::id loginThreadId_;
    bool loginThreadRunning_ = false;
    std::vector<std::thread> retired_;
    bool inited_ = false;
};

}  // namespace messenger
