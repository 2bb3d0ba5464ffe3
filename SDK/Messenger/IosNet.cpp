#include "SDK/Messenger/IosNet.h"

#include <algorithm>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/DesEncrypt.h"
#include "SDK/Messenger/MscHead.h"
#include "SDK/Messenger/PackData.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/AppLog.h"

namespace messenger {

namespace {
constexpr size_t kMaxDeferred = 512;  // more queued before login drops the oldest
constexpr size_t kCompressAbove = 256;
}  // namespace

std::shared_ptr<IosNet> IosNet::sharedInstance() {
    static std::shared_ptr<IosNet> instance = std::make_shared<IosNet>(INetImpl::sharedInstance());
    return instance;
}

IosNet::IosNet(std::shared_ptr<INetImpl> socketLayer)
    : net_(socketLayer ? std::move(socketLayer) : std::make_shared<INetImpl>()) {}

IosNet::~IosNet() { stop(); }

int IosNet::initNet(unsigned short n) {
    std::lock_guard lock(glock);
    if (inited_ || !gRun) return 1;
    inited_ = true;
    net_->Init();
    g_InitTime = steadySeconds();
    const unsigned sets = n == 0 ? 1 : (n > 8 ? 8 : n);
    for (unsigned i = 0; i < sets; ++i) {
        workers_.emplace_back([this] { pushThread(); });
        workers_.emplace_back([this] { replyThread(); });
        workers_.emplace_back([this] { dispatcherThread(); });
    }
    workers_.emplace_back([this] { timeoutThread(); });
    return 1;
}

uint32_t IosNet::getNextSeqId() {
    std::lock_guard lock(glock);
    return ++g_SeqId;
}

void IosNet::prepareBody(std::string& body, bool& compressed, bool& encrypted,
                         uint16_t& checksum, bool compressUnderLock) {
    auto compress = [&] {
        compressed = body.size() > kCompressAbove && CPackData::CompressData2(body, 0) == 1;
    };
    if (!compressUnderLock) compress();
    std::lock_guard lock(glock);
    if (compressUnderLock) compress();
    checksum = bodyChecksum(body);
    encrypted = !g_SessionKey.empty();
    if (encrypted) {
        DesEncrypt cipher;
        cipher.SetKey(g_SessionKey);
        body = cipher.Encrypt(body);
    }
    g_LastSendTime = steadySeconds();
}

void IosNet::post(uint32_t cmdId, uint32_t seqId, const std::string& body, bool encrypted,
                  bool compressed, uint32_t timeout, uint16_t checksum) {
    net_->PostMsg(MSG_TYPE_NORMAL, cmdId, seqId, g_LoginUid, body, encrypted, compressed,
                  timeout, checksum);
}

uint32_t IosNet::asyncCall(unsigned cmdId, const std::string& body,
                           IMNetAsyncCallbackBaseService& callback, unsigned timeout) {
    if (timeout == 0) timeout = 100;
    std::lock_guard lock(glock);
    if (!g_bLogined) return deferAsyncMsg(cmdId, body, callback, timeout);
    const uint32_t seqId = getNextSeqId();
    std::string wire = body;
    bool compressed = false, encrypted = false;
    uint16_t checksum = 0;
    prepareBody(wire, compressed, encrypted, checksum, true);
    auto entry = std::make_shared<SRpcActionResponse>();
    entry->seqId = seqId;
    entry->cmdId = cmdId;
    entry->reqParam = body;
    entry->timeout = timeout;
    entry->callback = &callback;
    entry->startTime = net_->deadlineClock();
    gWaitCallRspMap[seqId] = entry;
    post(cmdId, seqId, wire, encrypted, compressed, timeout, checksum);
    return seqId;
}

uint32_t IosNet::deferAsyncMsg(unsigned cmdId, const std::string& body,
                               IMNetAsyncCallbackBaseService& callback, unsigned timeout) {
    return deferAsyncMsg(cmdId, body, callback, timeout, net_->deadlineClock());
}

uint32_t IosNet::deferAsyncMsg(unsigned cmdId, const std::string& body,
                               IMNetAsyncCallbackBaseService& callback, unsigned timeout,
                               double startTime) {
    std::lock_guard lock(glock);
    auto entry = std::make_shared<SRpcActionResponse>();
    entry->cmdId = cmdId;
    entry->reqParam = body;
    entry->callback = &callback;
    entry->timeout = timeout;
    entry->startTime = startTime;
    entry->seqId = getNextSeqId();
    const bool full = gDeferMsgQ.count > kMaxDeferred;
    gDeferMsgQ.Put(entry, true);
    if (full) {
        std::shared_ptr<SRpcActionResponse> oldest;
        if (gDeferMsgQ.Get(0, oldest)) failDeferred(oldest, -1);
    }
    return entry->seqId;
}

void IosNet::failDeferred(const std::shared_ptr<SRpcActionResponse>& entry, int code) {
    std::lock_guard lock(glock);
    gWaitCallRspMap[entry->seqId] = entry;
    auto msg = std::make_shared<SProtoMsg>();
    msg->result = code;
    msg->cmdId = entry->cmdId;
    msg->seqId = entry->seqId;
    gMsgRspQ.Put(msg, true);
}

std::string IosNet::syncCall(unsigned cmdId, const std::string& body, unsigned timeout) {
    const uint32_t seqId = getNextSeqId();
    auto waitObject = std::make_shared<WaitObject>();
    if (timeout == 0) timeout = 100;
    std::string wire = body;
    bool compressed = false, encrypted = false;
    uint16_t checksum = 0;
    prepareBody(wire, compressed, encrypted, checksum, false);
    {
        std::lock_guard lock(glock);
        auto entry = std::make_shared<SRpcActionResponse>();
        entry->seqId = seqId;
        entry->cmdId = cmdId;
        entry->reqParam = body;
        entry->timeout = timeout;
        entry->waitObject = waitObject;
        entry->startTime = g_LastSendTime;
        gWaitCallRspMap[seqId] = entry;
        post(cmdId, seqId, wire, encrypted, compressed, timeout, checksum);
    }
    const int waited = waitObject->TimedWait(static_cast<long long>(timeout) * 1000);
    std::lock_guard lock(glock);
    auto it = gWaitCallRspMap.find(seqId);
    // The socket layer keeps the same time-out for the request (from its posting, a moment
    // before this wait began) and reports it passed with -2: whichever clock sees the time run
    // out first, the call timed out; the line was not lost.
    const bool timedOutBelow = it != gWaitCallRspMap.end() && it->second->rspRet == kSocketTimedOut;
    if (waited != 0 || timedOutBelow) {
        if (it != gWaitCallRspMap.end()) gWaitCallRspMap.erase(it);
        base::appLogf("messenger: synccall calltimeout ,seqid=%u", seqId);
        throw INetException("call timeouted ");
    }
    if (it == gWaitCallRspMap.end()) {
        base::appLogf("messenger: synccall server has bug ,seqid is wrong ,seqid=%u", seqId);
        throw INetException("server has bug , seqid is wrong");
    }
    auto entry = it->second;
    gWaitCallRspMap.erase(it);
    if (entry->rspRet != 0) {
        base::appLogf("messenger: synccall connlost or connfailed rspret not 0 ,seqid=%u", seqId);
        throw INetException("connlost or connfailed rspret not 0");
    }
    return entry->rspData;
}

void IosNet::notifyCall(unsigned cmdId, const std::string& body) {
    std::lock_guard lock(glock);
    if (!g_bLogined) return;
    const uint32_t seqId = getNextSeqId();
    std::string wire = body;
    bool compressed = false, encrypted = false;
    uint16_t checksum = 0;
    prepareBody(wire, compressed, encrypted, checksum, true);
    post(cmdId, seqId, wire, encrypted, compressed, 5, checksum);
}

IMNetAsyncCallbackBaseService* IosNet::cancelAsyncCall(uint32_t seqId) {
    std::lock_guard lock(glock);
    auto it = gWaitCallRspMap.find(seqId);
    if (it != gWaitCallRspMap.end()) {
        auto entry = it->second;
        gWaitCallRspMap.erase(it);
        if (entry->waitObject) entry->waitObject->Signal();
        return entry->callback;
    }
    IMNetAsyncCallbackBaseService* dropped = nullptr;
    for (auto& entry : gDeferMsgQ.TakeAll()) {
        if (entry->seqId != seqId)
            gDeferMsgQ.Put(entry, true);
        else
            dropped = entry->callback;
    }
    return dropped;
}

void IosNet::logout(int reason) {
    {
        std::lock_guard lock(glock);
        g_bLogout = true;
        if (!g_LoginUid.empty()) {
            CImReqLogoff logoff;
            logoff.m_loginId = g_LoginUid;
            logoff.m_reason = static_cast<uint32_t>(reason);
            std::string body;
            logoff.PackData(body);
            notifyCall(IM_REQ_LOGOFF, body);
            base::appTrace("messenger: logouted");
        }
    }
    wake_.notify_all();
    // The logoff frame goes out before the line is dropped.
    if (auto conn = net_->GetConn()) {
        for (int i = 0; i < 30 && conn->handleWriteEvt() > 0; ++i) {
        }
    }
    int fd;
    {
        std::lock_guard lock(glock);
        fd = g_fd;
        g_fd = -1;
        g_bLogined = false;
    }
    net_->UnRegisterFd(fd);
    stopLoginThread();
}

void IosNet::enterBackLogout() {
    std::lock_guard lock(glock);
    g_bLogout = true;
    if (g_LoginUid.empty()) return;
    CImReqLogoff logoff;
    logoff.m_loginId = g_LoginUid;
    logoff.m_reason = 0;
    std::string body;
    logoff.PackData(body);
    notifyCall(IM_REQ_LOGOFF, body);
}

void IosNet::stop() {
    gTryLogin = false;
    gRun = false;
    wake_.notify_all();
    stopLoginThread();
    gMsgRspQ.close();
    gNotyfyQ.close();
    net_->closeQueue();
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
    std::vector<std::shared_ptr<SRpcActionResponse>> unanswered;
    {
        std::lock_guard lock(glock);
        if (g_fd >= 0) net_->UnRegisterFd(g_fd);
        g_fd = -1;
        for (auto it = gWaitCallRspMap.begin(); it != gWaitCallRspMap.end();) {
            if (it->second->callback) {
                unanswered.push_back(it->second);
                it = gWaitCallRspMap.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& entry : gDeferMsgQ.TakeAll()) unanswered.push_back(std::move(entry));
    }
    // The socket layer ends with its transport: the process's one has no other user.
    net_->Stop();
    // No worker is left to answer the calls still waiting: each hears now that it failed, in
    // the order made, rather than waiting (and holding its receiver) for ever.
    std::sort(unanswered.begin(), unanswered.end(),
              [](const auto& a, const auto& b) { return a->seqId < b->seqId; });
    for (const auto& entry : unanswered) {
        try {
            entry->callback->ResponseFail(entry->cmdId, entry->reqParam, kCallDropped);
        } catch (...) {
            // A receiver's failure does not keep the others from hearing.
        }
    }
}

void IosNet::setOsver(const std::string& osver) { std::lock_guard lock(glock); g_Osver = osver; }
void IosNet::setAllotSrv(const std::string& server) {
    std::lock_guard lock(glock);
    g_AllotSrv = server;
}
void IosNet::setCliVersion(const std::string& version) {
    std::lock_guard lock(glock);
    g_CliVersion = version;
}
void IosNet::setIMNetAsyncNotifyService(IMNetAsyncNotifyBaseService* service) {
    std::lock_guard lock(glock);
    if (!g_NotifyService) g_NotifyService = service;
}

#define DAREV_MSG_GETTER(name, field)  \
    std::string IosNet::name() {       \
        std::lock_guard lock(glock);   \
        return field;                  \
    }
DAREV_MSG_GETTER(getUserId, g_UserId)
DAREV_MSG_GETTER(getLoginUid, g_LoginUid)
DAREV_MSG_GETTER(getCheckCode, g_CheckCode)
DAREV_MSG_GETTER(getToken, g_LoginToken)
DAREV_MSG_GETTER(getAuthCodeUrl, g_AuthCodeUrl)
DAREV_MSG_GETTER(getNickname, g_Nickname)
DAREV_MSG_GETTER(getNewver, g_Newver)
DAREV_MSG_GETTER(getNewverurl, g_Newverurl)
DAREV_MSG_GETTER(getNewverDesc, g_NewverDesc)
DAREV_MSG_GETTER(sessionKeyForTesting, g_SessionKey)
#undef DAREV_MSG_GETTER

std::vector<std::string> IosNet::getLastloginsrvs() {
    std::lock_guard lock(glock);
    return g_LastLoginSrvs;
}

void IosNet::clearLastLoginServers() {
    std::lock_guard lock(glock);
    g_LastLoginSrvs.clear();
}

bool IosNet::isLogined() { return g_bLogined; }

size_t IosNet::deferredCount() {
    std::lock_guard lock(glock);
    return gDeferMsgQ.count;
}

size_t IosNet::pendingCount() {
    std::lock_guard lock(glock);
    return gWaitCallRspMap.size();
}

// Worker threads ------------------------------------------------------------------------------

bool IosNet::decodeBody(const SProtoMsg& msg, std::string& body) {
    std::lock_guard lock(glock);
    body = msg.body;
    if (msg.encrypted) {
        DesEncrypt cipher;
        cipher.SetKey(g_SessionKey);
        body = cipher.Decrypt(body);
    }
    if (msg.compressed) return CPackData::UncompressData2(body, 0) == 1;
    return true;
}

void IosNet::dispatcherThread() {
    bool latch = false;
    while (gRun) {
        const double t = steadySeconds();
        auto msg = net_->GetMsg(1000);
        if (!msg) continue;
        if (msg->result == 0) g_LastRcvTime = t;
        if (msg->cmdId == IM_NTF_FORCEDISCONNECT) {
            msg->msgType = MSG_TYPE_NOTIFY;
            handleForcedDisconnect(msg, latch);
            continue;
        }
        if (msg->cmdId & kPushBit) {
            msg->msgType = MSG_TYPE_NOTIFY;
            gNotyfyQ.Put(msg, true);
            latch = false;
            continue;
        }
        switch (msg->msgType) {
        case MSG_TYPE_NOTIFY: gNotyfyQ.Put(msg, true); latch = false; break;
        case MSG_TYPE_RECONNECT: {
            if (latch) break;
            latch = true;
            int fd;
            {
                std::lock_guard lock(glock);
                g_ConnLost = true;
                fd = g_fd;
                g_fd = -1;
                g_bNeedAllot = false;
            }
            net_->UnRegisterFd(fd);
            wake_.notify_all();
            break;
        }
        default: gMsgRspQ.Put(msg, true); latch = false; break;
        }
    }
}

void IosNet::handleForcedDisconnect(const std::shared_ptr<SProtoMsg>& msg, bool& latch) {
    {
        std::string body;
        if (!decodeBody(*msg, body)) return;
        CImNtfForcedisconnect notice;
        if (notice.UnpackData(body) != PACK_RIGHT) return;
        std::lock_guard lock(glock);
        if (!notice.m_uuid.empty() && notice.m_uuid == g_UUID) return;
    }
    gNotyfyQ.Put(msg, true);
    g_bLogout = true;
    latch = true;
    wake_.notify_all();
}

void IosNet::replyThread() {
    while (gRun) {
        std::shared_ptr<SProtoMsg> msg;
        if (!gMsgRspQ.Get(msg)) break;
        std::shared_ptr<SRpcActionResponse> entry;
        {
            std::lock_guard lock(glock);
            auto it = gWaitCallRspMap.find(msg->seqId);
            if (it == gWaitCallRspMap.end()) continue;
            entry = it->second;
            entry->rspRet = msg->result;
            if (msg->result == -5 && entry->callback && isResentAfterLoss(entry->cmdId)) {
                base::appLogf("messenger: clientAsyncCallbackThrFunc: IoError, resend protocol "
                              "package,cmdid=%x, seqid=%u", entry->cmdId, entry->seqId);
                gWaitCallRspMap.erase(it);
                // Its time keeps running from its first sending: a line that drops again and
                // again cannot keep a message waiting past its time-out.
                deferAsyncMsg(entry->cmdId, entry->reqParam, *entry->callback, entry->timeout,
                              entry->startTime);
                continue;
            }
            std::string body;
            if (msg->result == 0) {
                if (!decodeBody(*msg, body)) entry->rspRet = -1;
            }
            if (entry->callback || !entry->waitObject) {
                gWaitCallRspMap.erase(it);
            } else {
                entry->rspData = std::move(body);
                entry->waitObject->Signal();
                continue;
            }
            if (!entry->callback) continue;
            entry->rspData = std::move(body);
        }
        try {
            if (entry->rspRet == 0)
                entry->callback->ResponseSuccess(entry->cmdId, entry->reqParam, entry->rspData);
            else
                entry->callback->ResponseFail(entry->cmdId, entry->reqParam, entry->rspRet);
        } catch (...) {
            // A receiver's failure does not stop the replies of others.
        }
    }
}

void IosNet::pushThread() {
    while (gRun) {
        std::shared_ptr<SProtoMsg> msg;
        if (!gNotyfyQ.Get(msg)) break;
        if (!g_bLogined) {
            gNotyfyQ.PutFront(msg);
            std::unique_lock lock(wakeMutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(timing.pushRetry),
                           [this] { return !gRun || g_bLogined; });
            continue;
        }
        std::string body;
        if (!decodeBody(*msg, body)) continue;
        IMNetAsyncNotifyBaseService* service;
        {
            std::lock_guard lock(glock);
            service = g_NotifyService;
        }
        if (service) service->Notify(msg->cmdId, body);
    }
}

void IosNet::timeoutThread() {
    bool first = true;
    while (gRun) {
        {
            std::unique_lock lock(wakeMutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(timing.deferSweep),
                           [this] { return !gRun; });
        }
        if (!gRun) break;
        if (first) {
            first = false;
            continue;
        }
        std::lock_guard lock(glock);
        const double now = net_->deadlineClock();
        for (auto& entry : gDeferMsgQ.TakeAll()) {
            if (entry->startTime + entry->timeout < now)
                failDeferred(entry, -4);
            else
                gDeferMsgQ.Put(entry, true);
        }
    }
}

}  // namespace messenger
