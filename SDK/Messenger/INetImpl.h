// The socket layer under the messenger transport: one registered TCP connection at a time,
// an event thread that polls it, writes buffered frames, reads bytes and cuts them into
// frames, and a queue of received messages and events that the transport takes from.
//
// Contract:
// - Init() starts the event thread; Stop() (or destruction) ends it cooperatively and joins
//   it. PostMsg, RegisterFd, UnRegisterFd and GetMsg may be called from any thread.
// - Lock order: the registry mutex may be held while a connection's mutex is taken, never the
//   other way round.
// - A frame posted to an idle line is written at once: asking for write interest that the
//   descriptor did not have wakes the event thread out of its poll.
// - Descriptors dropped from the registry wait in a closing list and are closed by the
//   periodic time-out sweep once older than closeDelay, so a reconnect leaks none.
// - Nothing of a frame's bytes reaches the log: only sizes, ids and codes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <netinet/in.h>

#include "SDK/Messenger/ProtoMsg.h"
#include "SDK/Messenger/SyncPrimitives.h"

namespace messenger {

// Monotonic seconds, the clock of every deadline in the transport.
double steadySeconds();

// A growable byte buffer with a consumed prefix.
class MemFile {
public:
    void append(const char* bytes, size_t n);
    const char* getReadableData(size_t& size) const;
    void writedSize(size_t n);  // marks n readable bytes consumed
    size_t size() const { return storage_.size() - begin_; }
    size_t beginOffset() const { return begin_; }

private:
    std::string storage_;
    size_t begin_ = 0;
};

class ProtoTcpConnect {
public:
    explicit ProtoTcpConnect(int fd) : fd(fd) {}
    const int fd;
    // Records the reply deadline of an ordinary request (time-out clamped to 1..100 s, counted
    // from `now` on the owner's deadline clock) and buffers the frame.
    void postData2Server(uint8_t type, uint32_t seqId, uint32_t timeout, const std::string& frame,
                         double now = steadySeconds());
    // Bytes written, 0 when nothing was waiting, -1 when the write failed; 1 when the socket
    // takes nothing now (it would block): the bytes wait for the next write.
    int handleWriteEvt();
    // Whether buffered bytes wait to be written.
    bool hasUnsent();
    // False when the connection is to be failed (end of stream, error, corrupt frame).
    bool handleReadEvt(char* buffer, size_t size, class INetImpl& owner);
    // Fails every pending request with `error`.
    void handleConnClosed(int error, INetImpl& owner);
    // Reports every pending request past its deadline with -2.
    void clearTimeoutSeq(INetImpl& owner, double now);
    size_t pendingCount();
    double pendingDeadline(uint32_t seqId);  // 0 when not pending

private:
    bool ProcessMsgData(INetImpl& owner);
    std::recursive_mutex mutex_;
    MemFile send_, receive_;
    std::map<uint32_t, double> pending_;  // sequence id -> deadline (steady seconds)
};

class INetImpl {
public:
    static std::shared_ptr<INetImpl> sharedInstance();
    INetImpl();
    ~INetImpl();

    // Seconds between a descriptor's leaving the registry and its closing.
    double closeDelay = 10;
    // The event thread's poll time-out, in milliseconds (tests lengthen it to show that
    // nothing waits for it).
    int pollMillis = 100;

    int Init();
    void Stop();
    bool running() const { return running_; }

    void RegisterFd(int fd);
    void UnRegisterFd(int fd);
    void UnRegisterFdNotNotify(int fd);
    bool setEvent(int fd, bool read, bool write);
    void PostMsg(uint8_t type, uint32_t cmdId, uint32_t seqId, const std::string& userId,
                 const std::string& body, bool encrypted, bool compressed, uint32_t timeout,
                 uint16_t checksum);
    void pushBufferedData();
    // Takes out the frames that wait for a line, in order, for the transport to build again.
    std::deque<std::shared_ptr<SProtoMsg>> takeBufferedData() { return deferred_.TakeAll(); }
    std::shared_ptr<SProtoMsg> GetMsg(int timeoutMs);
    // Wakes a reader blocked in GetMsg for good (at stop).
    void closeQueue() { received_.close(); }

    void SaveRspMsg(std::shared_ptr<SProtoMsg> msg);
    void NotifyConnLost(uint32_t seqId, int error);
    void NotifyNeedReconnect();
    std::shared_ptr<ProtoTcpConnect> GetConn();

    // For tests: descriptors waiting to be closed, requests waiting for a connection.
    size_t closingCount();
    size_t deferredCount() { return deferred_.size(); }
    // Runs one time-out sweep now (the event thread runs it on every pass from the tenth).
    void checkTimeoutDeferQ();
    // The clock the reply deadlines are set and checked on: the monotonic clock, moved on by
    // what tests advanced it.
    double deadlineClock() const { return steadySeconds() + deadlineClockOffset_.load(); }
    // For tests: moves the deadlines' clock on, as if `seconds` had passed, so that a test of a
    // time-out need not wait it out; the next sweep reports what is then due.
    void advanceDeadlineClock(double seconds) { deadlineClockOffset_.fetch_add(seconds); }

private:
    void RunEvent();
    // Ends the event thread's current poll at once (new write interest, a new line, stop).
    void wakeEventThread();
    void clearEvent(int fd);
    void failConnection(const std::shared_ptr<ProtoTcpConnect>& conn);
    void sweepClosing(bool all);
    void clearDeferMsgQ();

    struct ConnPollFD {
        std::shared_ptr<ProtoTcpConnect> conn;
        short events = 0;
    };
    std::recursive_mutex registryMutex_;
    std::map<int, ConnPollFD> registry_;
    std::map<int, double> closing_;
    SafeQueue<std::shared_ptr<SProtoMsg>> received_;
    SafeQueue<std::shared_ptr<SProtoMsg>> deferred_;
    std::atomic<double> deadlineClockOffset_{0};
    std::atomic<bool> running_{false};
    bool started_ = false;
    int wakeFd_ = -1;  // an eventfd polled beside the registered descriptors
    std::thread eventThread_;
};

// Socket helpers.
int set_address(const std::string& host, const std::string& port, sockaddr_in* address,
                const char* protocol);
int setnonblocking(int fd);
// Whether the phone is without a network (the simulated network switch): no connection is
// made and nothing written reaches the server.
bool PhoneHasNoNetwork();
long TcpSend(int fd, const char* bytes, size_t n);

}  // namespace messenger
