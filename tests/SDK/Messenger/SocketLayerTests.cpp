// The socket layer over a connected socket pair, the allot step against scripted loopback
// peers, and the locking primitives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Messenger/INetImpl.h"
#include "SDK/Messenger/IosNet.h"
#include "SDK/Messenger/MscHead.h"
#include "SDK/Messenger/SyncPrimitives.h"
#include "base/AppLog.h"
#include "support/TcpServer.h"

using namespace messenger;

namespace {

class SocketLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_), 0);
        net_.closeDelay = 0;
        net_.Init();
    }
    void TearDown() override {
        net_.Stop();
        if (pair_[1] >= 0) ::close(pair_[1]);
    }
    // The next record, waiting at most 5 s.
    std::shared_ptr<SProtoMsg> next() { return net_.GetMsg(5000); }
    std::string readFrame() {
        std::string got;
        char chunk[4096];
        SProtoMsg msg;
        size_t used;
        while (cutFrame(got.data(), got.size(), msg, used) != CutResult::Frame) {
            const ssize_t n = ::read(pair_[1], chunk, sizeof chunk);
            if (n <= 0) return "";
            got.append(chunk, size_t(n));
        }
        return got.substr(0, used);
    }

    INetImpl net_;
    int pair_[2] = {-1, -1};
};

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

TEST_F(SocketLayerTest, CutsJoinedAndSplitFramesInArrivalOrder) {
    net_.RegisterFd(pair_[0]);
    const std::string one = buildFrame(0, 0x01000021, 1, "", "first", false, false, 0);
    const std::string two = buildFrame(2, 0x01020010, 2, "", "second", false, false, 0);
    const std::string three = buildFrame(0, 0x01000021, 3, "", "third", false, false, 0);
    const std::string joined = one + two + three.substr(0, 30);
    ASSERT_EQ(::write(pair_[1], joined.data(), joined.size()), ssize_t(joined.size()));
    auto a = next();
    auto b = next();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->body, "first");
    EXPECT_EQ(b->body, "second");
    EXPECT_EQ(b->msgType, 2);
    EXPECT_EQ(net_.GetMsg(200), nullptr);
    ASSERT_EQ(::write(pair_[1], three.data() + 30, three.size() - 30), ssize_t(three.size() - 30));
    auto c = next();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->body, "third");
}

TEST_F(SocketLayerTest, DeferredRequestsGoOutAfterRegistrationOrExpire) {
    net_.PostMsg(0, 0x0100001D, 78, "me", "stale", false, false, 0, 0);
    net_.PostMsg(0, 0x01000021, 77, "me", "queued", false, false, 5, 0);
    EXPECT_EQ(net_.deferredCount(), 2u);
    // The sweep (every pass from the tenth) fails the one whose time-out has passed with -3.
    std::shared_ptr<SProtoMsg> expired;
    for (int i = 0; i < 150 && !expired; ++i) expired = net_.GetMsg(100);
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->seqId, 78u);
    EXPECT_EQ(expired->result, -3);
    net_.RegisterFd(pair_[0]);
    net_.pushBufferedData();
    const std::string frame = readFrame();
    SProtoMsg sent;
    size_t used;
    ASSERT_EQ(cutFrame(frame.data(), frame.size(), sent, used), CutResult::Frame);
    EXPECT_EQ(sent.seqId, 77u);
    EXPECT_EQ(sent.body, "queued");
    EXPECT_EQ(sent.userId, "me");
}

TEST_F(SocketLayerTest, PendingDeadlinesAreClampedAndExpireWithMinusTwo) {
    net_.RegisterFd(pair_[0]);
    auto conn = net_.GetConn();
    ASSERT_TRUE(conn);
    const double now = steadySeconds();
    conn->postData2Server(0, 1, 0, "");
    conn->postData2Server(0, 2, 300, "");
    conn->postData2Server(2, 3, 5, "");  // not an ordinary request: no deadline
    EXPECT_NEAR(conn->pendingDeadline(1) - now, 1, 0.5);
    EXPECT_NEAR(conn->pendingDeadline(2) - now, 100, 0.5);
    EXPECT_EQ(conn->pendingDeadline(3), 0);
    std::shared_ptr<SProtoMsg> lost;
    for (int i = 0; i < 150 && !lost; ++i) lost = net_.GetMsg(100);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->msgType, MSG_TYPE_CONN_LOST);
    EXPECT_EQ(lost->seqId, 1u);
    EXPECT_EQ(lost->result, -2);
}

TEST_F(SocketLayerTest, PeerCloseOrCorruptHeaderFailsPendingThenAsksForOneReconnect) {
    for (bool corrupt : {false, true}) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        net_.RegisterFd(pair[0]);
        net_.PostMsg(0, 0x01000021, 10, "", "a", false, false, 30, 0);
        net_.PostMsg(0, 0x01000021, 11, "", "b", false, false, 30, 0);
        if (corrupt) {
            std::string bad = buildFrame(0, 1, 1, "", "", false, false, 0);
            bad[3] = 9;  // the check byte no longer holds
            ASSERT_EQ(::write(pair[1], bad.data(), bad.size()), ssize_t(bad.size()));
        } else {
            ::close(pair[1]);
            pair[1] = -1;
        }
        std::vector<std::shared_ptr<SProtoMsg>> got;
        while (got.size() < 3)
            if (auto msg = next()) got.push_back(msg); else break;
        ASSERT_EQ(got.size(), 3u) << corrupt;
        EXPECT_EQ(got[0]->result, -5);
        EXPECT_EQ(got[1]->result, -5);
        EXPECT_EQ(got[0]->seqId + got[1]->seqId, 21u);
        EXPECT_EQ(got[2]->msgType, MSG_TYPE_RECONNECT);
        EXPECT_EQ(net_.GetMsg(300), nullptr);
        EXPECT_EQ(net_.GetConn(), nullptr);
        if (pair[1] >= 0) ::close(pair[1]);
    }
}

// Tests of time-outs move the deadline clock on instead of waiting: a request expires once the
// clock passes its time-out, not before, and a later one counts its time-out from the moved clock.
TEST_F(SocketLayerTest, TheDeadlineClockMovedOnExpiresOnlyWhatIsDue) {
    net_.RegisterFd(pair_[0]);
    net_.PostMsg(0, 0x01000021, 1, "", "x", false, false, 100, 0);
    auto conn = net_.GetConn();
    ASSERT_TRUE(conn);
    net_.advanceDeadlineClock(50);
    net_.checkTimeoutDeferQ();
    EXPECT_EQ(conn->pendingCount(), 1u);
    net_.advanceDeadlineClock(51);
    net_.checkTimeoutDeferQ();
    auto lost = next();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->msgType, MSG_TYPE_CONN_LOST);
    EXPECT_EQ(lost->seqId, 1u);
    EXPECT_EQ(lost->result, -2);
    const double before = net_.deadlineClock();
    net_.PostMsg(0, 0x01000021, 2, "", "y", false, false, 30, 0);
    const double after = net_.deadlineClock();
    EXPECT_GE(conn->pendingDeadline(2), before + 30);
    EXPECT_LE(conn->pendingDeadline(2), after + 30);
}

TEST_F(SocketLayerTest, ReplacedDescriptorIsDroppedQuietlyAndClosedBySweep) {
    net_.RegisterFd(pair_[0]);
    net_.PostMsg(0, 0x01000021, 5, "", "x", false, false, 30, 0);
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
    net_.RegisterFd(other[0]);
    EXPECT_EQ(net_.GetConn()->fd, other[0]);
    EXPECT_EQ(net_.closingCount(), 1u);
    net_.checkTimeoutDeferQ();
    EXPECT_EQ(net_.closingCount(), 0u);
    EXPECT_FALSE(isOpen(pair_[0]));
    // Its request was not failed.
    EXPECT_EQ(net_.GetMsg(200), nullptr);
    net_.UnRegisterFd(other[0]);
    ::close(other[1]);
}

// A non-blocking socket that cannot take more bytes now is full, not failed: the frame waits
// for the peer to read, and the connection, with its requests, stays.
TEST_F(SocketLayerTest, AWriteTheSocketCannotTakeNowKeepsTheConnection) {
    ASSERT_EQ(setnonblocking(pair_[0]), 0);
    ProtoTcpConnect conn(pair_[0]);  // not registered: the test drives its writes
    const std::string frame = buildFrame(0, 0x01000021, 1, "", std::string(8 << 20, 'x'), false, false, 0);
    conn.postData2Server(MSG_TYPE_NORMAL, 1, 30, frame);
    EXPECT_GT(conn.handleWriteEvt(), 0);  // the socket's buffer took a part
    EXPECT_GT(conn.handleWriteEvt(), 0);  // it takes nothing more until the peer reads
    EXPECT_TRUE(conn.hasUnsent());
    EXPECT_EQ(conn.pendingCount(), 1u);
    // Once the peer reads, the rest goes out: the frame arrives whole.
    std::string got;
    char chunk[65536];
    while (got.size() < frame.size()) {
        const ssize_t n = ::read(pair_[1], chunk, sizeof chunk);
        ASSERT_GT(n, 0);
        got.append(chunk, size_t(n));
        if (conn.hasUnsent()) {
            ASSERT_GE(conn.handleWriteEvt(), 0);
        }
    }
    EXPECT_EQ(got, frame);
    EXPECT_EQ(conn.handleWriteEvt(), 0);
    ::close(pair_[0]);
}

// Unregistering fails the line's requests and ends the stream for the peer at once; the
// descriptor itself is closed only by a later sweep, so that no late writer of its number
// reaches a socket opened since.
TEST(MessengerSocketLayer, UnregisteringEndsTheStreamForThePeerAtOnceAndClosesLater) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ASSERT_EQ(setnonblocking(pair[1]), 0);  // a read finds the end or nothing: it never waits
    INetImpl net;
    net.closeDelay = 3600;
    net.Init();
    net.RegisterFd(pair[0]);
    net.PostMsg(0, 0x01000021, 7, "", "x", false, false, 30, 0);
    net.UnRegisterFd(pair[0]);
    const auto lost = net.GetMsg(5000);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->seqId, 7u);
    EXPECT_EQ(lost->result, -5);
    char byte;
    ssize_t n;
    do n = ::read(pair[1], &byte, 1);  // the posted frame may have gone out before
    while (n > 0);
    EXPECT_EQ(n, 0);  // the end of the stream, not "nothing yet"
    EXPECT_TRUE(isOpen(pair[0]));
    EXPECT_EQ(net.closingCount(), 1u);
    net.Stop();
    ::close(pair[1]);
}

// A frame posted to an idle line goes out at once, not when the event thread's poll times
// out: asking for write interest wakes it. The poll here would wait an hour, so a frame left
// for it makes the peer's read time out; and stopping wakes the thread as well.
TEST(MessengerSocketLayer, AFramePostedToAnIdleLineIsWrittenWithoutWaitingForThePoll) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const timeval limit{20, 0};
    ASSERT_EQ(::setsockopt(pair[1], SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
    INetImpl net;
    net.pollMillis = 3'600'000;
    net.Init();
    net.RegisterFd(pair[0]);
    auto readFrame = [&] {
        std::string got;
        char chunk[4096];
        SProtoMsg msg;
        size_t used;
        while (cutFrame(got.data(), got.size(), msg, used) != CutResult::Frame) {
            const ssize_t n = ::read(pair[1], chunk, sizeof chunk);
            if (n <= 0) return std::optional<SProtoMsg>();
            got.append(chunk, size_t(n));
        }
        return std::optional<SProtoMsg>(msg);
    };
    for (uint32_t seq = 1; seq <= 3; ++seq) {
        // The reply to the previous request has been taken: the line is idle, its write
        // interest dropped, and the event thread is back in its poll.
        net.PostMsg(0, 0x01000021, seq, "", "message " + std::to_string(seq), false, false, 30, 0);
        const auto sent = readFrame();
        ASSERT_TRUE(sent) << "frame " << seq << " was not written";
        EXPECT_EQ(sent->seqId, seq);
        const std::string reply = buildFrame(0, 0x01000021, seq, "", "ok", false, false, 0);
        ASSERT_EQ(::write(pair[1], reply.data(), reply.size()), ssize_t(reply.size()));
        const auto answer = net.GetMsg(20000);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->seqId, seq);
    }
    net.Stop();
    ::close(pair[1]);
}

// The allot step --------------------------------------------------------------------------------

namespace {

struct AllotPeer {
    explicit AllotPeer(std::string answer, bool keepOpen = false)
        : server([this, answer, keepOpen](test::TcpConnection& c) {
              const std::string request = c.readUntil("\r\n\r\n");
              {
                  std::lock_guard lock(mutex);
                  requests.push_back(request);
              }
              c.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + answer);
              if (keepOpen) c.read(1);
              c.close();
          }) {}
    std::mutex mutex;
    std::vector<std::string> requests;
    test::TcpServer server;
};

std::shared_ptr<IosNet> allotNet(int port, std::vector<std::string> known = {}) {
    auto net = std::make_shared<IosNet>();
    net->timing.allotConnectSeconds = 2;
    net->timing.allotReadSeconds = 0.5;
    net->servers.defaultAllotHost = "allot.example.invalid";
    net->setAllotSrv("127.0.0.1:" + std::to_string(port));
    net->setOsver("VEDORU_7.0 beta");
    net->setCliVersion("1.0&x");
    net->stop();  // no login thread: the state is set and the step is run by hand
    net->startLoginWithLoginId("bob smith\r\nX: y", "", 1, known, "", "", "");
    return net;
}

}  // namespace

TEST(MessengerAllot, RequestIsEscapedAndAsksToClose) {
    AllotPeer peer("1.2.3.4:443,5.6.7.8:80");
    auto net = allotNet(peer.server.port());
    EXPECT_TRUE(net->loginAllot());
    EXPECT_EQ(net->getLastloginsrvs(), (std::vector<std::string>{"1.2.3.4:443", "5.6.7.8:80"}));
    std::lock_guard lock(peer.mutex);
    ASSERT_EQ(peer.requests.size(), 1u);
    EXPECT_EQ(peer.requests[0],
              "GET /imlogingw/tcp60login?loginId=bob%20smith%0D%0AX%3A%20y&ostype=&osver=VEDORU_7.0%20beta"
              "&ver=1.0%26x HTTP/1.1\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
              "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, "
              "application/x-ms-application, application/x-ms-xbap, application/vnd.ms-xpsdocument, "
              "application/xaml+xml, */* \n"
              "Accept-Language: zh-cn\nUser-Agent: Mozilla/4.0\nHost:allot.example.invalid;\n"
              "Connection: close\r\n\r\n");
}

TEST(MessengerAllot, AnswersAreParsedStrictlyAndNotDuplicated) {
    struct Case {
        const char* body;
        bool ok;
        std::vector<std::string> servers;
    };
    const Case cases[] = {
        {"1.2.3.4:443,name:80", false, {"1.2.3.4:443"}},
        {"1.2.3.4:443,", false, {"1.2.3.4:443"}},
        {"", false, {}},
        {"9.9.9.9:1", true, {"9.9.9.9:1"}},
    };
    for (const auto& c : cases) {
        AllotPeer peer(c.body);
        auto net = allotNet(peer.server.port());
        EXPECT_EQ(net->loginAllot(), c.ok) << c.body;
        EXPECT_EQ(net->getLastloginsrvs(), c.servers) << c.body;
    }
    // Servers already known are not added again by a later answer.
    AllotPeer peer("1.2.3.4:443,5.6.7.8:80");
    auto net = allotNet(peer.server.port(), {"5.6.7.8:80"});
    EXPECT_TRUE(net->loginAllot());
    EXPECT_EQ(net->getLastloginsrvs(), (std::vector<std::string>{"5.6.7.8:80", "1.2.3.4:443"}));
}

TEST(MessengerAllot, ServerThatKeepsTheLineOpenOrIsAbsentFails) {
    AllotPeer peer("1.2.3.4:443", true);
    auto net = allotNet(peer.server.port());
    EXPECT_FALSE(net->loginAllot());
    int closed;
    {
        test::TcpServer gone([](test::TcpConnection&) {});
        closed = gone.port();
    }
    auto absent = allotNet(closed);
    EXPECT_FALSE(absent->loginAllot());
}

// The allot text without a port means 443, and a failed attempt there is made once more on
// port 80; on any other port it is not.
TEST(MessengerAllot, OnlyPort443FallsBackToPort80) {
    int closed;
    {
        test::TcpServer gone([](test::TcpConnection&) {});
        closed = gone.port();
    }
    struct Case {
        std::string server;
        std::vector<std::string> ports;
    } cases[] = {{"127.0.0.1", {"443", "80"}}, {"127.0.0.1:" + std::to_string(closed), {std::to_string(closed)}}};
    for (const auto& c : cases) {
        auto net = allotNet(closed);
        net->timing.allotConnectSeconds = 0.5;  // whatever may listen on 443 or 80 here
        net->setAllotSrv(c.server);
        base::AppLogCapture log;
        EXPECT_FALSE(net->loginAllot()) << c.server;
        std::vector<std::string> ports;
        const std::string prefix = "messenger: LoginAllot connect port ";
        for (const auto& line : log.lines())
            if (line.rfind(prefix, 0) == 0) ports.push_back(line.substr(prefix.size()));
        EXPECT_EQ(ports, c.ports) << c.server;
    }
}

// An allot server that floods its answer, or trickles it on without end, gives no answer: the
// login step ends within its bounds instead of reading on.
TEST(MessengerAllot, AnAnswerPastItsSizeOrTimeIsNoAnswer) {
    test::TcpServer flood([](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        c.write("HTTP/1.1 200 OK\r\n\r\n");
        const std::string entries = [] {
            std::string text;
            for (int i = 0; i < 100; ++i) text += "10.0.0." + std::to_string(i % 250) + ":80,";
            return text;
        }();
        for (int i = 0; i < 400 && c.write(entries); ++i) {
        }
        c.close();
    });
    EXPECT_FALSE(allotNet(flood.port())->loginAllot());

    test::TcpServer trickle([](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        c.write("HTTP/1.1 200 OK\r\n\r\n1.2.3.4:80");
        // One byte now and then, each within the client's read time-out, until it hangs up
        // (bounded, should it never).
        for (int i = 0; i < 400 && c.write(","); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        c.close();
    });
    auto net = allotNet(trickle.port());
    EXPECT_FALSE(net->loginAllot());
    EXPECT_TRUE(net->getLastloginsrvs().empty());
}

// Locking primitives ----------------------------------------------------------------------------

TEST(MessengerPrimitives, QueueCapacityFrontAndTimedGet) {
    SafeQueue<std::shared_ptr<int>> queue(2);
    EXPECT_TRUE(queue.Put(std::make_shared<int>(1)));
    EXPECT_TRUE(queue.Put(std::make_shared<int>(2)));
    EXPECT_FALSE(queue.Put(std::make_shared<int>(3)));
    EXPECT_TRUE(queue.Put(std::make_shared<int>(4), true));
    queue.PutFront(std::make_shared<int>(0));
    std::shared_ptr<int> item;
    ASSERT_TRUE(queue.Get(item));
    EXPECT_EQ(*item, 0);
    EXPECT_EQ(queue.count, 3u);
    for (int expected : {1, 2, 4}) {
        ASSERT_TRUE(queue.Get(100, item));
        EXPECT_EQ(*item, expected);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.Get(200, item));
    EXPECT_EQ(item, nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    // A closed queue wakes a blocked reader.
    std::thread closer([&] { queue.close(); });
    EXPECT_FALSE(queue.Get(item));
    closer.join();
}

TEST(MessengerPrimitives, WaitObjectIsOneShotAndKeepsEarlySignals) {
    WaitObject early;
    early.Signal();
    EXPECT_EQ(early.TimedWait(10000), 0);
    EXPECT_EQ(early.TimedWait(10000), 0);
    WaitObject late;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(late.TimedWait(150), kWaitTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(145));
    for (long long unlimited : {0LL, -1LL}) {
        WaitObject object;
        std::thread signaller([&] { object.Signal(); });
        EXPECT_EQ(object.TimedWait(unlimited), 0);
        signaller.join();
    }
}

// The layer's routine steps are trace lines: off the terminal unless tracing is asked for, and
// a type in a log line reads as its source names it.
TEST_F(SocketLayerTest, RoutineStepsAreTracedOnlyWhenAsked) {
    const bool before = base::appTraceEnabled();
    std::mutex lock;
    std::vector<std::string> written;  // the lines that reached standard error
    base::setAppLogObserver([&](std::string_view line) {
        std::lock_guard guard(lock);
        if (line.find("UnRegisterFd,fd=") != std::string_view::npos) written.emplace_back(line);
    });
    constexpr int kUnknownFd = 99999;  // nothing registered: the call only traces
    auto registerOnce = [&] { net_.UnRegisterFd(kUnknownFd); };
    base::setAppTraceEnabled(false);
    registerOnce();
    {
        base::AppLogCapture capture;  // a test's capture still sees it
        registerOnce();
        EXPECT_TRUE(capture.contains("messenger: UnRegisterFd,fd=" + std::to_string(kUnknownFd)));
    }
    {
        std::lock_guard guard(lock);
        EXPECT_TRUE(written.empty()) << written.front();
    }
    base::setAppTraceEnabled(true);
    registerOnce();
    base::setAppTraceEnabled(before);
    base::setAppLogObserver(nullptr);
    std::lock_guard guard(lock);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(base::readableTypeName(typeid(INetImpl)), "messenger::INetImpl");
}
