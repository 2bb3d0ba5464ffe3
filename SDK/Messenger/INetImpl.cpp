#include "SDK/Messenger/INetImpl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "SDK/Messenger/MscHead.h"
#include "base/AppLog.h"
#include "net/Reachability.h"

namespace messenger {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// MemFile -------------------------------------------------------------------------------------

void MemFile::append(const char* bytes, size_t n) {
    if (storage_.capacity() <= 255) storage_.reserve(storage_.size() + 256);
    storage_.append(bytes, n);
}

const char* MemFile::getReadableData(size_t& size) const {
    size = storage_.size() - begin_;
    return storage_.data() + begin_;
}

void MemFile::writedSize(size_t n) {
    if (n > size()) n = size();  // a caller fault; consume what there is
    begin_ += n;
    const size_t left = storage_.size() - begin_;
    if (left == 0 && begin_ > 1024) {
        storage_.clear();
        begin_ = 0;
    } else if (begin_ > 4096 && left < begin_) {
        storage_.erase(0, begin_);
        begin_ = 0;
    } else if (left == 0 && begin_ > 0 && storage_.size() <= 1024) {
        // Small buffers fully consumed start again at the front as well.
        storage_.clear();
        begin_ = 0;
    }
}

// ProtoTcpConnect -----------------------------------------------------------------------------

void ProtoTcpConnect::postData2Server(uint8_t type, uint32_t seqId, uint32_t timeout,
                                      const std::string& frame, double now) {
    std::lock_guard lock(mutex_);
    if (type == MSG_TYPE_NORMAL) {
        const uint32_t bounded = timeout == 0 ? 1 : (timeout > 100 ? 100 : timeout);
        pending_[seqId] = now + bounded;
    }
    send_.append(frame.data(), frame.size());
}

int ProtoTcpConnect::handleWriteEvt() {
    std::lock_guard lock(mutex_);
    size_t size;
    const char* data = send_.getReadableData(size);
    if (size == 0) return 0;
    const long written = TcpSend(fd, data, size);
    if (written <= 0) {
        // A non-blocking socket whose buffer is full (the peer reads slowly) would block: that
        // is no failure. The bytes wait and the write interest stays, so the answer is not 0
        // ("nothing waiting") nor -1 (which would drop a healthy line and its requests).
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 1;
        base::appLogf("messenger: TcpSended %ld, fd=%d, error=%d", written, fd, errno);
        return -1;
    }
    send_.writedSize(static_cast<size_t>(written));
    return static_cast<int>(written);
}

bool ProtoTcpConnect::handleReadEvt(char* buffer, size_t size, INetImpl& owner) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        std::lock_guard lock(mutex_);
        receive_.append(buffer, static_cast<size_t>(n));
        try {
            while (ProcessMsgData(owner)) {
            }
        } catch (const INetException& error) {
            base::appLogf("messenger: ProcessMsgData failed on fd=%d: %s", fd, error.what());
            return false;
        }
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    base::appTracef("messenger: handleReadEvt, fd=%d,read return n=%zd,errno=%d", fd, n,
                  n < 0 ? errno : 0);
    return false;
}

bool ProtoTcpConnect::ProcessMsgData(INetImpl& owner) {
    size_t size;
    const char* data = receive_.getReadableData(size);
    auto msg = std::make_shared<SProtoMsg>();
    size_t consumed = 0;
    switch (cutFrame(data, size, *msg, consumed)) {
    case CutResult::NeedMore: return false;
    case CutResult::Corrupt:
        // The bytes themselves stay out of the log: they may carry a session's secrets.
        base::appLogf("messenger: ProcessMsgData UnPackHead Failed, invalid pack, buffered=%zu",
                      size);
        throw INetException("invalid pack");
    case CutResult::Frame: break;
    }
    receive_.writedSize(consumed);
    pending_.erase(msg->seqId);
    owner.SaveRspMsg(std::move(msg));
    return true;
}

void ProtoTcpConnect::handleConnClosed(int error, INetImpl& owner) {
    std::lock_guard lock(mutex_);
    for (const auto& [seqId, deadline] : pending_) owner.NotifyConnLost(seqId, error);
    pending_.clear();
}

void ProtoTcpConnect::clearTimeoutSeq(INetImpl& owner, double now) {
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second < now) {
            owner.NotifyConnLost(it->first, kSocketTimedOut);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ProtoTcpConnect::hasUnsent() {
    std::lock_guard lock(mutex_);
    return send_.size() > 0;
}

size_t ProtoTcpConnect::pendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

double ProtoTcpConnect::pendingDeadline(uint32_t seqId) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(seqId);
    return it == pending_.end() ? 0 : it->second;
}

// INetImpl ------------------------------------------------------------------------------------

std::shared_ptr<INetImpl> INetImpl::sharedInstance() {
    static std::shared_ptr<INetImpl> instance = std::make_shared<INetImpl>();
    return instance;
}

INetImpl::INetImpl() = default;

INetImpl::~INetImpl() {
    Stop();
    sweepClosing(true);
    std::lock_guard lock(registryMutex_);
    for (auto& [fd, entry] : registry_) ::close(fd);
    registry_.clear();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

int INetImpl::Init() {
    if (started_) return 1;
    started_ = true;
    running_ = true;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    eventThread_ = std::thread([this] { RunEvent(); });
    return 1;
}

void INetImpl::Stop() {
    running_ = false;
    wakeEventThread();
    if (eventThread_.joinable()) eventThread_.join();
    received_.close();
}

void INetImpl::wakeEventThread() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    ssize_t n;
    do {
        n = ::write(wakeFd_, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
    // EAGAIN: the counter is full, so the event thread is woken already.
}

void INetImpl::RegisterFd(int fd) {
    setnonblocking(fd);
    std::lock_guard lock(registryMutex_);
    base::appTracef("messenger: RegisterFd,fd=%d", fd);
    const double now = steadySeconds();
    for (auto& [old, entry] : registry_) closing_[old] = now;
    registry_.clear();
    registry_[fd] = ConnPollFD{std::make_shared<ProtoTcpConnect>(fd), POLLIN | POLLPRI | POLLOUT};
    wakeEventThread();  // the poll under way does not know the new line
}

void INetImpl::UnRegisterFd(int fd) {
    if (fd < 0) return;
    std::lock_guard lock(registryMutex_);
    base::appTracef("messenger: UnRegisterFd,fd=%d", fd);
    auto it = registry_.find(fd);
    if (it == registry_.end()) return;
    closing_[fd] = steadySeconds();
    // Nothing more is read from it: the peer learns the line is gone now, not at the close a
    // sweep makes later (a server would otherwise hold the session of a line the client has
    // given up, and deliver pushes to it). The descriptor stays open until that sweep, so
    // its number is not reused under a late writer.
    ::shutdown(fd, SHUT_RDWR);
    it->second.conn->handleConnClosed(-5, *this);
    clearEvent(fd);
}

void INetImpl::UnRegisterFdNotNotify(int fd) {
    std::lock_guard lock(registryMutex_);
    base::appTracef("messenger: forceClose,fd=%d", fd);
    if (registry_.count(fd)) {
        clearEvent(fd);
        closing_.erase(fd);
        ::close(fd);
    }
}

void INetImpl::clearEvent(int fd) {
    std::lock_guard lock(registryMutex_);
    registry_.erase(fd);
}

bool INetImpl::setEvent(int fd, bool read, bool write) {
    if (!started_) return false;
    std::lock_guard lock(registryMutex_);
    auto it = registry_.find(fd);
    if (it == registry_.end()) return false;
    short events = POLLERR | POLLHUP;
    if (read) events |= POLLIN | POLLPRI;
    if (write) events |= POLLOUT;
    // The poll under way watches the old interest: a line that now has bytes to write would
    // otherwise wait for a reply or the poll's time-out before they go.
    const bool newWrite = write && !(it->second.events & POLLOUT);
    it->second.events = events;
    if (newWrite) wakeEventThread();
    return true;
}

std::shared_ptr<ProtoTcpConnect> INetImpl::GetConn() {
    std::lock_guard lock(registryMutex_);
    if (registry_.empty()) return nullptr;
    return registry_.begin()->second.conn;
}

void INetImpl::PostMsg(uint8_t type, uint32_t cmdId, uint32_t seqId, const std::string& userId,
                       const std::string& body, bool encrypted, bool compressed,
                       uint32_t timeout, uint16_t checksum) {
    if (auto conn = GetConn()) {
        conn->postData2Server(type, seqId, timeout,
                              buildFrame(type, cmdId, seqId, userId, body, encrypted,
                                         compressed, checksum),
                              deadlineClock());
        setEvent(conn->fd, true, true);
        return;
    }
    auto msg = std::make_shared<SProtoMsg>();
    msg->msgType = type;
    msg->cmdId = cmdId;
    msg->seqId = seqId;
    msg->userId = userId;
    msg->body = body;
    msg->encrypted = encrypted;
    msg->compressed = compressed;
    msg->timeout = timeout;
    msg->checksum = checksum;
    msg->postedAt = deadlineClock();
    deferred_.Put(msg, true);
}

void INetImpl::pushBufferedData() {
    for (auto& msg : deferred_.TakeAll())
        PostMsg(msg->msgType, msg->cmdId, msg->seqId, msg->userId, msg->body, msg->encrypted,
                msg->compressed, msg->timeout, msg->checksum);
}

std::shared_ptr<SProtoMsg> INetImpl::GetMsg(int timeoutMs) {
    std::shared_ptr<SProtoMsg> msg;
    received_.Get(timeoutMs, msg);
    return msg;
}

void INetImpl::SaveRspMsg(std::shared_ptr<SProtoMsg> msg) {
    msg->result = 0;
    received_.Put(msg, true);
}

void INetImpl::NotifyConnLost(uint32_t seqId, int error) {
    auto msg = std::make_shared<SProtoMsg>();
    msg->msgType = MSG_TYPE_CONN_LOST;
    msg->seqId = seqId;
    msg->result = error;
    received_.Put(msg, true);
}

void INetImpl::NotifyNeedReconnect() {
    auto msg = std::make_shared<SProtoMsg>();
    msg->msgType = MSG_TYPE_RECONNECT;
    msg->result = -2;
    received_.Put(msg, true);
}

size_t INetImpl::closingCount() {
    std::lock_guard lock(registryMutex_);
    return closing_.size();
}

void INetImpl::failConnection(const std::shared_ptr<ProtoTcpConnect>& conn) {
    UnRegisterFdNotNotify(conn->fd);
    conn->handleConnClosed(-5, *this);
    NotifyNeedReconnect();
}

void INetImpl::checkTimeoutDeferQ() {
    const double now = deadlineClock();
    std::vector<std::shared_ptr<ProtoTcpConnect>> conns;
    {
        std::lock_guard lock(registryMutex_);
        std::shared_ptr<SProtoMsg> msg;
        while (deferred_.Get(0, msg)) {
            if (msg->postedAt + msg->timeout < now) {
                msg->result = -3;
                received_.Put(msg, true);
            } else {
                deferred_.PutFront(msg);
                break;
            }
        }
        for (auto& [fd, entry] : registry_) conns.push_back(entry.conn);
    }
    for (auto& conn : conns) conn->clearTimeoutSeq(*this, now);
    sweepClosing(false);
}

void INetImpl::sweepClosing(bool all) {
    std::lock_guard lock(registryMutex_);
    const double now = steadySeconds();
    for (auto it = closing_.begin(); it != closing_.end();) {
        if (all || now - it->second > closeDelay) {
            base::appTracef("messenger: enter INetImpl::closeFd,fd=%d", it->first);
            ::close(it->first);
            it = closing_.erase(it);
        } else {
            ++it;
        }
    }
}

void INetImpl::clearDeferMsgQ() {
    for (auto& msg : deferred_.TakeAll()) {
        msg->result = -3;
        received_.Put(msg, true);
    }
    sweepClosing(true);
}

void INetImpl::RunEvent() {
    std::vector<char> buffer(128 * 1024);
    unsigned pass = 0;
    double lastSweep = 0;
    while (running_) {
        // Deadlines are whole seconds: under load, when passes follow each other quickly, one
        // sweep of the pending requests every 100 ms is enough.
        const double now = steadySeconds();
        if (++pass > 10 && now - lastSweep >= 0.1) {
            checkTimeoutDeferQ();
            lastSweep = now;
        }
        std::vector<pollfd> polls;
        {
            std::lock_guard lock(registryMutex_);
            for (auto& [fd, entry] : registry_) {
                if (polls.size() == 8) break;
                polls.push_back(pollfd{fd, entry.events, 0});
            }
        }
        const size_t lines = polls.size();
        if (wakeFd_ >= 0) polls.push_back(pollfd{wakeFd_, POLLIN, 0});
        int ready;
        do {
            ready = ::poll(polls.data(), polls.size(), pollMillis);
        } while (ready < 0 && errno == EINTR && running_);
        if (ready > 0 && wakeFd_ >= 0 && polls.back().revents) {
            uint64_t count;
            while (::read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
            }
            --ready;
        }
        polls.resize(lines);
        if (!running_) break;
        if (ready == 0 && polls.empty() && wakeFd_ >= 0) continue;  // the poll was the wait
        if (ready <= 0) {
            // A poll that timed out on descriptors has waited its 100 ms already: waiting as
            // long again would only delay the frames posted meanwhile, which the next pass
            // asks to write. A failed poll returns at once: then the loop waits, so that it
            // does not spin (as it does when there is nothing to poll).
            if (ready < 0 || polls.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        struct Ready {
            std::shared_ptr<ProtoTcpConnect> conn;
            bool readable, writable;
        };
        std::vector<Ready> work;
        {
            std::lock_guard lock(registryMutex_);
            for (const auto& p : polls) {
                if (!p.revents) continue;
                auto it = registry_.find(p.fd);
                if (it == registry_.end()) continue;
                bool readable = p.revents & (POLLIN | POLLPRI);
                bool writable = p.revents & POLLOUT;
                if ((p.revents & (POLLERR | POLLHUP)) && !readable && !writable)
                    readable = writable = true;
                work.push_back({it->second.conn, readable, writable});
            }
        }
        for (auto& item : work) {
            if (item.writable) {
                const int written = item.conn->handleWriteEvt();
                if (written < 0) {
                    failConnection(item.conn);
                    continue;
                }
                if (written == 0) {
                    setEvent(item.conn->fd, true, false);
                    // A frame posted after the empty write and before the line above asked for
                    // write interest that the line above took back: it would wait for the next
                    // post. The poster buffers before it asks, so looking once more after
                    // dropping the interest leaves no frame behind.
                    if (item.conn->hasUnsent()) setEvent(item.conn->fd, true, true);
                }
            }
            if (item.readable && !item.conn->handleReadEvt(buffer.data(), buffer.size(), *this))
                failConnection(item.conn);
        }
    }
    clearDeferMsgQ();
}

// Socket helpers ------------------------------------------------------------------------------

int set_address(const std::string& host, const std::string& port, sockaddr_in* address,
                const char* protocol) {
    std::memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    if (host.empty()) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (inet_pton(AF_INET, host.c_str(), &address->sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return 0;
        address->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    char* end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    if (!port.empty() && end && *end == '\0') {
        address->sin_port = htons(static_cast<uint16_t>(number));
    } else {
        servent* service = getservbyname(port.c_str(), protocol);
        if (!service) return 0;
        address->sin_port = static_cast<in_port_t>(service->s_port);
    }
    return 1;
}

int setnonblocking(int fd) {
    int flags;
    do {
        flags = fcntl(fd, F_GETFL);
    } while (flags < 0 && errno == EINTR);
    int result;
    do {
        result = fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    } while (result < 0 && errno == EINTR);
    return result;
}

bool PhoneHasNoNetwork() {
    return net::Reachability::simulatedNetwork() == net::NetworkStatus::NotReachable;
}

long TcpSend(int fd, const char* bytes, size_t n) {
    // Without a network the bytes leave the socket but never arrive, as on a link that went
    // down: the server's answers then time out.
    if (PhoneHasNoNetwork()) return static_cast<long>(n);
    ssize_t written;
    do {
        written = ::send(fd, bytes, n, MSG_NOSIGNAL);
    } while (written < 0 && errno == EINTR);
    return written;
}

}  // namespace messenger
