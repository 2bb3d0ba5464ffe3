// The login thread of IosNet: server choice, connect, version check, login, keep-alive,
// relogin with back-off, and the operations that start and stop it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/IosNet.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/AppLog.h"

namespace messenger {

void IosNet::startLoginWithLoginId(const std::string& loginId, const std::string& password,
                                   int pwType, const std::vector<std::string>& lastServers,
                                   const std::string& checkCode, const std::string& authCodeUrl,
                                   const std::string& uuid) {
    // The login id is an account name: it is logged by its length only.
    base::appTracef("messenger: startLogin, loginId of %zu bytes", loginId.size());
    {
        std::lock_guard lock(glock);
        gTryLogin = true;
        g_bNeedAllot = true;
        g_UUID = uuid;
        g_LoginUid = loginId;
        g_Password = password;
        pwType_ = pwType;
        g_LastLoginSrvs = lastServers;
        if (!lastServers.empty()) bUseLastIp = true;
        g_CheckCode = checkCode;
        g_AuthCodeUrl = authCodeUrl;
        g_bLogout = false;
    }
    stopLoginThread();
    base::appTrace("messenger: start loginThreadFunc ....... from login");
    startLoginThread(false, false);
}

void IosNet::restartLogin(bool self) {
    base::appTracef("messenger: restartLogin, self=%d", self ? 1 : 0);
    {
        std::lock_guard lock(glock);
        gTryLogin = true;
        g_bLogout = false;
    }
    if (!self) stopLoginThread();
    base::appTrace("messenger: start loginThreadFunc ....... from restarlogin");
    startLoginThread(true, self);
}

void IosNet::startLoginThread(bool relogin, bool fromLoginThread) {
    std::lock_guard lock(loginThreadMutex_);
    if (!gRun) return;
    // A login thread being stopped hands over to no successor.
    if (fromLoginThread && gKillIsCalled) {
        loginThreadRunning_ = false;
        return;
    }
    // The thread that hands over to its successor ends right after; it is joined later.
    if (loginThread_.joinable()) retired_.push_back(std::move(loginThread_));
    gKillIsCalled = false;
    loginThreadRunning_ = true;
    loginThread_ = std::thread([this, relogin] { loginThreadFunc(relogin); });
}

void IosNet::stopLoginThread() {
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(loginThreadMutex_);
        if (loginThread_.joinable() && loginThread_.get_id() != std::this_thread::get_id())
            ending.push_back(std::move(loginThread_));
        for (auto& thread : retired_)
            if (thread.get_id() != std::this_thread::get_id()) ending.push_back(std::move(thread));
        retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                      [](const std::thread& t) { return !t.joinable(); }),
                       retired_.end());
        if (!ending.empty()) gKillIsCalled = true;
    }
    wake_.notify_all();
    for (auto& thread : ending) thread.join();
    std::lock_guard lock(loginThreadMutex_);
    if (!loginThread_.joinable()) loginThreadRunning_ = false;
}

bool IosNet::isLoginThreadExist() {
    std::lock_guard lock(loginThreadMutex_);
    return loginThreadRunning_;
}

bool IosNet::killed() { return gKillIsCalled || !gRun; }

bool IosNet::sleepTicks(double ticks) {
    std::unique_lock lock(wakeMutex_);
    wake_.wait_for(lock, std::chrono::duration<double>(ticks * timing.tick),
                   [this] { return killed(); });
    return !killed();
}

int IosNet::conntoServer(const char* host, unsigned short port, double minSeconds) {
    const double start = steadySeconds();
    sockaddr_in address;
    if (PhoneHasNoNetwork() || !set_address(host, std::to_string(port), &address, "tcp")) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int size = 131072;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0) {
        ::close(fd);
        return -1;
    }
    // A non-blocking connect waited for in slices, so that a stop is seen within a slice, and
    // for a bounded time: a server that does not answer is as gone as one that refuses.
    setnonblocking(fd);
    int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int error = result == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        error = ETIMEDOUT;
        while (!killed()) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) {
                error = errno;
                break;
            }
            if (ready == 0) {
                if (steadySeconds() - start > timing.connectSeconds) break;
                continue;
            }
            socklen_t length = sizeof error;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            break;
        }
    }
    if (error == 0) {
        base::appTracef("messenger: cost time=%ld seconds", long(steadySeconds() - start));
        return fd;
    }
    base::appLogf("messenger: conn to server port %u failed", port);
    ::close(fd);
    // A server that refused or reset the connection, or did not answer it within the bound,
    // is gone from there: the next server (or a fresh allot) is tried at once. Other failures
    // (no route, say) take at least the minimum, so that quick failures do not spin.
    if (error == ECONNREFUSED || error == ECONNRESET || error == ETIMEDOUT) return -1;
    const double spent = steadySeconds() - start;
    if (spent < minSeconds) {
        std::unique_lock lock(wakeMutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(minSeconds - spent),
                       [this] { return killed(); });
    }
    return -1;
}

void IosNet::doHealthCheck() {
    double lastSend;
    {
        std::lock_guard lock(glock);
        lastSend = g_LastSendTime;
    }
    if (steadySeconds() - lastSend < timing.healthInterval) return;
    CImHelthCheck check;
    std::string body;
    check.PackData(body);
    notifyCall(IM_REQ_HELTHCHECK, body);
    base::appTrace("messenger: IosNet::doHealthCheck()");
}

// One attempt on one server: 1 logged in, 0 try the next server; `refused` when the server
// said no (the round ends).
int IosNet::tryServer(const std::string& host, unsigned short port, bool& refused) {
    refused = false;
    base::appTracef("messenger: login to server port %u", port);
    const int fd = conntoServer(host.c_str(), port, timing.connectMinSeconds);
    if (fd < 0) return 0;
    {
        std::lock_guard lock(glock);
        if (!gTryLogin || killed()) {
            ::close(fd);
            return 0;
        }
        net_->RegisterFd(fd);
        g_fd = fd;
        g_SessionKey.clear();
        // A loss reported from here on is this line's. Cleared only once the login succeeded,
        // it would forget a line dropped between the login's reply and the keep-alive loop,
        // which would then wait for the silence limit to notice.
        g_ConnLost = false;
    }
    auto dropLine = [this] {
        int old;
        {
            std::lock_guard lock(glock);
            old = g_fd;
            g_fd = -1;
        }
        net_->UnRegisterFd(old);
    };

    CImReqCheckversion check;
    std::string checkBody;
    {
        std::lock_guard lock(glock);
        check.m_version = g_CliVersion;
    }
    // A field the server would refuse is refused here, with a clear reason.
    auto refuseLocally = [&](const std::string& what) {
        base::appLogf("messenger: login refused locally: the %s is too long", what.c_str());
        std::lock_guard lock(glock);
        g_LoginRet = kLoginFieldTooLong;
        refused = true;
        return 0;
    };
    if (!check.tooLong().empty()) return refuseLocally(check.tooLong());
    check.PackData(checkBody);
    std::string reply;
    try {
        base::appTrace("messenger: sending CheckVersion ");
        reply = syncCall(IM_REQ_CHECKVERSION, checkBody, timing.loginCallTimeout);
    } catch (const INetException& error) {
        base::appLogf("messenger: send CheckVersion Failed with exception: %s", error.what());
        dropLine();
        return 0;
    }
    {
        CImRspCheckversion rsp;
        const int code = rsp.UnpackData(reply);
        std::lock_guard lock(glock);
        if (code == PACK_RIGHT && rsp.m_retcode == 0) {
            g_SessionKey = rsp.m_sessionKey;
        } else {
            // An unreadable reply has no result of its own: it reports a code of ours.
            g_LoginRet = code == PACK_RIGHT ? static_cast<int>(rsp.m_retcode)
                                            : kLoginUnreadableReply;
            base::appLogf("messenger: send CheckVersion Rsp Failed, ret=%d,pkret=%d", g_LoginRet,
                          code);
            refused = true;
            return 0;
        }
    }

    CImReqLogin login;
    {
        std::lock_guard lock(glock);
        login.m_pwtype = static_cast<uint8_t>(pwType_.load());
        login.m_password = g_Password;
        login.m_version = g_CliVersion;
        login.m_checkcode = g_CheckCode;
        login.m_uuid = g_UUID;
        login.m_devtype = static_cast<uint8_t>(devtype_);
        login.m_osver = g_Osver;
        login.m_authCodeUrl = g_AuthCodeUrl;
        login.m_appId = static_cast<uint32_t>(appId_) & 0xFF;
    }
    if (!login.tooLong().empty()) return refuseLocally(login.tooLong());
    std::string loginBody;
    login.PackData(loginBody);
    try {
        base::appTrace("messenger: begin send LoginPw");
        reply = syncCall(IM_REQ_LOGIN, loginBody, timing.loginCallTimeout);
    } catch (const INetException& error) {
        base::appLogf("messenger: send LoginPw Failed with exception: %s", error.what());
        dropLine();
        return 0;
    }
    CImRspLogin rsp;
    const int code = rsp.UnpackData(reply);
    if (code != PACK_RIGHT) {
        base::appLogf("messenger: after send LoginPw,failed with unpack,ret=%d", code);
        dropLine();
        return 0;
    }
    std::lock_guard lock(glock);
    if (rsp.m_retcode != 0) {
        g_LoginRet = static_cast<int>(rsp.m_retcode);
        g_LoginExtra = rsp.m_extra;
        g_AuthCodeUrl = rsp.m_authCodeUrl;
        g_LoginToken = rsp.m_token;
        g_UserId = rsp.m_userId;
        g_Newver = rsp.m_newVersion;
        g_Newverurl = rsp.m_newVersionUrl;
        g_NewverDesc = rsp.m_newVersionDesc;
        base::appLogf("messenger: after send LoginPw,failed with errcode=%d,pwtype=%d,passwd=******",
                      g_LoginRet, pwType_.load());
        refused = true;
        return 0;
    }
    g_ServerTime = rsp.m_serverTime;
    g_LoginToken = rsp.m_token;
    g_Nickname = rsp.m_nickname;
    g_Newver = rsp.m_newVersion;
    g_Newverurl = rsp.m_newVersionUrl;
    g_NewverDesc = rsp.m_newVersionDesc;
    g_UserId = rsp.m_userId;
    g_SessionKey = rsp.m_sessionKey;
    g_bLogined = true;
    return 1;
}

void IosNet::replayDeferred() {
    std::lock_guard lock(glock);
    // What the socket layer held while there was no line was built before this login: in plain,
    // or under the key of the line before. Each request waiting for its answer is built again,
    // under this line's key, and posted under its own sequence id; a notification's frame (no
    // one waits for it) is not sent on the new line.
    for (auto& held : net_->takeBufferedData()) {
        auto it = gWaitCallRspMap.find(held->seqId);
        if (it == gWaitCallRspMap.end()) continue;
        std::string wire = it->second->reqParam;
        bool compressed = false, encrypted = false;
        uint16_t checksum = 0;
        prepareBody(wire, compressed, encrypted, checksum, true);
        post(held->cmdId, held->seqId, wire, encrypted, compressed, held->timeout, checksum);
    }
    const double now = net_->deadlineClock();
    for (auto& entry : gDeferMsgQ.TakeAll()) {
        if (entry->startTime + entry->timeout < now) {
            failDeferred(entry, -4);
        } else {
            // Whole seconds, at least one: a time-out of 0 would mean 100 seconds.
            const auto left = std::max(1u, static_cast<unsigned>(std::ceil(entry->startTime + entry->timeout - now)));
            asyncCall(entry->cmdId, entry->reqParam, *entry->callback, left);
        }
    }
}

void IosNet::loginThreadFunc(bool relogin) {
    bool direct;
    {
        std::lock_guard lock(glock);
        direct = !g_LastLoginSrvs.empty() && steadySeconds() - g_InitTime < timing.directDays;
    }
    unsigned retry = 0;
    bool firstRound = true;
    auto endThread = [this] {
        std::lock_guard lock(loginThreadMutex_);
        if (loginThread_.get_id() == std::this_thread::get_id()) loginThreadRunning_ = false;
    };
    while (true) {
        if (killed()) return endThread();
        IMNetAsyncNotifyBaseService* service;
        {
            std::lock_guard lock(glock);
            service = g_NotifyService;
        }
        if (service) service->Logining();
        {
            std::lock_guard lock(glock);
            if (!gRun || g_bLogout) return endThread();
        }
        base::appTrace("messenger: Before Login");
        const double roundStart = steadySeconds();
        g_bLogined = false;
        // Whether this round asks the allot service, or goes to the servers it remembers.
        bool asksAllot = false;
        if (!(firstRound && direct)) {
            {
                std::lock_guard lock(glock);
                asksAllot = !serversKnownLocked();
            }
            bAllotSuccess = loginAllot();
        }
        firstRound = false;
        int oldFd;
        std::vector<std::string> working;
        {
            std::lock_guard lock(glock);
            oldFd = g_fd;
            g_fd = -1;
            working = g_LastLoginSrvs;
            if (!bAllotSuccess && !bUseLastIp) {
                base::appTrace("messenger: add default ims ip.");
                working.push_back(servers.defaultLoginHost + ":443");
                working.push_back(servers.defaultLoginHost + ":80");
                if (bNeedDirectIp) {
                    working.push_back(servers.fixedAddress + ":443");
                    working.push_back(servers.fixedAddress + ":80");
                }
            }
        }
        if (oldFd >= 0) net_->UnRegisterFd(oldFd);
        base::appTracef("messenger: loginsrvs size:%zu", working.size());

        bool loggedIn = false, refused = false;
        size_t winner = 0;
        for (size_t i = 0; i < working.size() && gTryLogin && !killed(); ++i) {
            const auto colon = working[i].rfind(':');
            if (colon == std::string::npos) continue;
            const auto port = static_cast<unsigned short>(std::atoi(working[i].c_str() + colon + 1));
            if (tryServer(working[i].substr(0, colon), port, refused) == 1) {
                loggedIn = true;
                winner = i;
                break;
            }
            if (refused) break;
        }

        if (refused) {
            int fd;
            std::string userId, extra, token, newver, newverurl, newverDesc, authCodeUrl;
            int code;
            {
                std::lock_guard lock(glock);
                fd = g_fd;
                g_fd = -1;
                userId = g_UserId, extra = g_LoginExtra, token = g_LoginToken;
                newver = g_Newver, newverurl = g_Newverurl, newverDesc = g_NewverDesc;
                authCodeUrl = g_AuthCodeUrl, code = g_LoginRet;
                service = g_NotifyService;
            }
            net_->UnRegisterFd(fd);
            base::appLog("messenger: login with failed");
            if (service)
                service->LoginFail(userId, code, extra, token, newver, newverurl, newverDesc,
                                   authCodeUrl);
            return endThread();
        }

        if (loggedIn) {
            {
                std::lock_guard lock(glock);
                replayDeferred();
                if (winner > 0)
                    g_LastLoginSrvs.assign(working.begin() + static_cast<long>(winner),
                                           working.end());
                base::appTrace("messenger: After Login Success");
                g_bNeedAllot = false;
                if (!relogin && g_NotifyService)
                    g_NotifyService->LoginSuccess(g_LoginUid, g_UserId, g_LoginToken,
                                                  g_LastLoginSrvs, g_Newver,
                                                  static_cast<long>(g_ServerTime), g_Nickname,
                                                  g_Newverurl, g_NewverDesc);
                service = g_NotifyService;
            }
            wake_.notify_all();  // pushes held until login go now
            if (relogin && service) service->ReconnLoginSuccess();
            g_LastRcvTime = steadySeconds();
            healthLoopAndReconnect(relogin);
            return;
        }

        // No server worked. When they were the servers remembered from an earlier login, they
        // are forgotten (the service may have moved them, or started again elsewhere) and the
        // next round asks the allot service for the live ones at once. That round asks it in
        // any case, so a failing allot service is not asked again without the pause.
        {
            std::lock_guard lock(glock);
            g_bNeedAllot = true;
            if (bUseLastIp || !asksAllot) {
                bUseLastIp = false;
                g_LastLoginSrvs.clear();
            }
        }
        if (killed()) return endThread();
        if (!asksAllot) continue;
        if (steadySeconds() - roundStart > 4 * timing.tick) continue;
        const unsigned ticks = backOffTicks(retry);
        base::appTracef("messenger: sleep %u before try to login again.", ticks + 1);
        for (unsigned i = 0; i < ticks; ++i)
            if (!sleepTicks(1)) return endThread();
    }
}

unsigned IosNet::backOffTicks(unsigned& retry) {
    // The round itself took up to a tick of the pause.
    const unsigned delay = retry < 120 ? 5 : (retry - 119) * 5;
    retry = retry >= 127 ? 0 : retry + 1;
    return delay - 1;
}

void IosNet::healthLoopAndReconnect(bool) {
    auto endThread = [this] {
        std::lock_guard lock(loginThreadMutex_);
        if (loginThread_.get_id() == std::this_thread::get_id()) loginThreadRunning_ = false;
    };
    if (!sleepTicks(1) && killed()) return endThread();
    while (true) {
        {
            std::lock_guard lock(glock);
            if (!gRun || g_bLogout) {
                base::appTrace("messenger: HealthCheck THread Exit with gRun==false or Logouted");
                return endThread();
            }
        }
        bool reconnect = g_ConnLost;
        if (!reconnect) {
            doHealthCheck();
            sleepTicks(1);
            if (steadySeconds() - g_LastRcvTime.load() > timing.silenceLimit) {
                doHealthCheck();
                for (unsigned i = 0; i < timing.silenceRecheckTicks; ++i)
                    if (!sleepTicks(1)) return endThread();
                if (steadySeconds() - g_LastRcvTime.load() > timing.silenceLimit) {
                    base::appLog("messenger: HealthCheck Timeouted,maybe network is down already");
                    int fd;
                    {
                        std::lock_guard lock(glock);
                        fd = g_fd;
                        g_fd = -1;
                        g_bNeedAllot = false;
                    }
                    net_->UnRegisterFd(fd);
                    reconnect = true;
                }
            }
        }
        if (reconnect) {
            std::unique_lock lock(glock);
            if (gRun && !g_bLogout) {
                lock.unlock();
                base::appLog("messenger: connect with server failed, try restartlogin again");
                restartLogin(true);
                return;
            }
            lock.unlock();
            return endThread();
        }
        if (killed()) return endThread();
    }
}

}  // namespace messenger
