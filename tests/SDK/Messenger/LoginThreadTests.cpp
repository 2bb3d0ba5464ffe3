// The login thread's choice of servers against the sandbox's messenger server (its allot
// service and login server) and ports nothing listens on; the version check's refusals and
// the frames before and after login against a scripted login server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/IosNet.h"
#include "base/AppLog.h"
#include "sandbox/CallRecord.h"
#include "sandbox/MessengerWire.h"
#include "support/TcpServer.h"

using namespace messenger;
namespace im = sandbox::im;

namespace {

class LoginThreadTest : public test::MessengerSandboxTest {
protected:
    std::string loginServer() const { return "127.0.0.1:" + std::to_string(road_->messengerPort()); }
    // An address nothing listens on (the port of a server that has gone).
    static std::string deadServer() {
        int port;
        {
            test::TcpServer gone([](test::TcpConnection&) {});
            port = gone.port();
        }
        return "127.0.0.1:" + std::to_string(port);
    }
    size_t allotCalls() const {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls()) n += call.road == "messenger" && call.api == "allot";
        return n;
    }
    static void start(IosNet& net, const std::vector<std::string>& servers) {
        net.startLoginWithLoginId("alice", "alice-password", 1, servers, "", "", "device-1");
    }
};

TEST_F(LoginThreadTest, TheAllotStepIsSkippedOnlyWhenServersAreKnownAndTheStartIsUnderADayOld) {
    struct Case {
        const char* what;
        double directDays;
        bool known;
        size_t allots;
    } cases[] = {{"known servers, recent start", 86400, true, 0},
                 {"known servers, start over a day ago", 0, true, 1},
                 {"no known servers", 86400, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingNotify notify(events_);
        auto net = makeNet(notify);
        net->timing.directDays = c.directDays;
        const size_t before = allotCalls();
        start(*net, c.known ? std::vector<std::string>{loginServer()} : std::vector<std::string>{});
        ASSERT_TRUE(events_.waitFor([&] { return notify.successCount() == 1; }));
        EXPECT_EQ(allotCalls() - before, c.allots);
        net->stop();
    }
}

TEST_F(LoginThreadTest, ASuccessOnTheThirdServerKeepsItFirstAndDropsTheServersBefore) {
    auto net = makeNet(alice_);
    start(*net, {deadServer(), deadServer(), loginServer()});
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    EXPECT_EQ(allotCalls(), 0u);
    EXPECT_EQ(net->getLastloginsrvs(), std::vector<std::string>{loginServer()});
    EXPECT_EQ(alice_.read([&] { return alice_.lastServers; }), std::vector<std::string>{loginServer()});
}

TEST_F(LoginThreadTest, AFailedRoundForgetsTheLastServersForTheAllotAnswerOrTheDefaults) {
    // The allot service answers: the next round logs in through its servers only.
    const std::string dead = deadServer();
    auto net = makeNet(alice_);
    start(*net, {dead});
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    EXPECT_EQ(alice_.roundCount(), 2);
    EXPECT_EQ(allotCalls(), 1u);
    const auto servers = net->getLastloginsrvs();
    EXPECT_EQ(std::count(servers.begin(), servers.end(), dead), 0);
    EXPECT_EQ(std::count(servers.begin(), servers.end(), loginServer()), 1);
    net->stop();

    // The allot service is gone too: the next round tries the default servers, which the
    // first round (on the last servers) did not.
    base::AppLogCapture log;
    test::RecordingNotify notify(events_);
    auto lost = makeNet(notify);
    lost->setAllotSrv(deadServer());
    start(*lost, {dead});
    ASSERT_TRUE(events_.waitFor([&] { return notify.roundCount() >= 3; }));
    lost->stop();
    std::vector<std::string> rounds;
    for (const auto& line : log.lines())
        if (line == "messenger: add default ims ip." || line.rfind("messenger: loginsrvs size:", 0) == 0 ||
            line.rfind("messenger: LoginAllot connect", 0) == 0)
            rounds.push_back(line);
    ASSERT_GE(rounds.size(), 4u);
    EXPECT_EQ(rounds[0], "messenger: loginsrvs size:1");
    EXPECT_EQ(rounds[1].rfind("messenger: LoginAllot connect", 0), 0u);
    EXPECT_EQ(rounds[2], "messenger: add default ims ip.");
    EXPECT_EQ(rounds[3], "messenger: loginsrvs size:2");
    EXPECT_TRUE(notify.failureCodes().empty());  // failed rounds are no refusal
}

// A port that takes no connection: a listener whose queue is full, so that the kernel drops
// further connection requests unanswered (a server that has vanished from the network).
class UnansweringPort {
public:
    UnansweringPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Connections that complete fill the queue; the first that stays pending shows it full.
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0) return;
            address.sin_port = htons(static_cast<uint16_t>(port_));
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 300) == 0) {
                ::close(fd);
                full_ = true;
                return;
            }
            fillers_.push_back(fd);
        }
    }
    ~UnansweringPort() {
        for (int fd : fillers_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    bool ready() const { return full_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    bool full_ = false;
    std::vector<int> fillers_;
};

// The servers of the last login have gone (the service started again elsewhere): whether the
// port refuses, the server resets the line, says nothing after the connection or takes no
// connection at all, the round on them ends within its bounds and the next one asks the
// allot service at once, without the minimum time of a failed connect or the pause between
// rounds (both far past the bound here), and logs in on the server it names.
TEST_F(LoginThreadTest, GoneServersOfTheLastLoginLeadToAFreshAllotAtOnce) {
    test::TcpServer resetting([](test::TcpConnection& c) { c.reset(); });
    test::TcpServer silent([](test::TcpConnection& c) {
        while (!c.read(1).empty()) {
        }
    });
    UnansweringPort unanswering;
    ASSERT_TRUE(unanswering.ready());
    const struct {
        const char* what;
        std::string server;
    } cases[] = {{"refused", deadServer()},
                 {"reset", "127.0.0.1:" + std::to_string(resetting.port())},
                 {"no answer after the connection", "127.0.0.1:" + std::to_string(silent.port())},
                 {"no answer to the connection", unanswering.address()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingNotify notify(events_);
        auto net = makeNet(notify);
        net->timing.tick = 30;               // a pause between rounds of 2 minutes
        net->timing.connectMinSeconds = 30;  // a failed connect held for half a minute
        net->timing.connectSeconds = 1;
        const size_t allots = allotCalls();
        start(*net, {c.server});
        ASSERT_TRUE(events_.waitFor([&] { return notify.successCount() == 1; }, 10));
        EXPECT_EQ(notify.roundCount(), 2);
        EXPECT_EQ(allotCalls() - allots, 1u);
        EXPECT_EQ(net->getLastloginsrvs(), std::vector<std::string>{loginServer()});
        EXPECT_TRUE(notify.failureCodes().empty());
        net->stop();
    }
}

TEST(LoginThreadBackOff, FourTicksForTheFirst121RetriesThenFiveMoreEachUpTo39AndAgain) {
    unsigned retry = 0;
    std::vector<unsigned> waits;
    for (int i = 0; i < 130; ++i) waits.push_back(IosNet::backOffTicks(retry));
    for (int i = 0; i < 121; ++i) EXPECT_EQ(waits[i], 4u) << "retry " << i + 1;
    const std::vector<unsigned> rising(waits.begin() + 121, waits.begin() + 128);
    EXPECT_EQ(rising, (std::vector<unsigned>{9, 14, 19, 24, 29, 34, 39}));
    // The counter starts again after the 128th retry.
    EXPECT_EQ(waits[128], 4u);
    EXPECT_EQ(waits[129], 4u);
    EXPECT_EQ(retry, 2u);
}

// A login server that answers as its script says: every frame the client sends is kept, and
// the frames the script gives back for it are written to the client.
class ScriptedServer {
public:
    using Script = std::function<std::vector<im::Frame>(const im::Frame&)>;
    explicit ScriptedServer(Script script) : script_(std::move(script)), server_([this](test::TcpConnection& c) { serve(c); }) {}
    std::string address() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<im::Frame> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

    static im::Frame reply(const im::Frame& to, std::string body, bool compressed = false) {
        im::Frame frame;
        frame.seq = to.seq;
        frame.cmd = to.cmd;
        frame.compressed = compressed;
        frame.body = std::move(body);
        return frame;
    }
    // Accepted without a session key: what follows travels in plain.
    static std::string versionAccepted() { return im::Record().u32(0).str("").str("").bytes(); }
    static std::string loginAccepted() {
        return im::Record().u32(0).u32(0x7F000001).u32(1700000000).str("").str("token-1").str("").str("")
            .u32(0).str("").str("").str("").str("").str("rorivorualice").str("alice").bytes();
    }

private:
    void serve(test::TcpConnection& c) {
        for (;;) {
            std::string bytes = c.read(kHeadSize);
            if (bytes.size() < kHeadSize) return;
            const uint32_t length = uint32_t(uint8_t(bytes[12])) << 24 | uint32_t(uint8_t(bytes[13])) << 16 |
                                    uint32_t(uint8_t(bytes[14])) << 8 | uint32_t(uint8_t(bytes[15]));
            if (length > (1u << 20)) return;
            bytes += c.read(length);
            bool broken = false;
            const auto frame = im::takeFrame(bytes, broken);
            if (!frame) return;
            {
                std::lock_guard lock(mutex_);
                frames_.push_back(*frame);
            }
            for (const auto& answer : script_(*frame))
                if (!c.write(im::writeFrame(answer))) return;
        }
    }
    static constexpr size_t kHeadSize = 24;

    Script script_;
    std::mutex mutex_;
    std::vector<im::Frame> frames_;
    test::TcpServer server_;  // last: its sessions end before the rest goes
};

TEST_F(LoginThreadTest, ARefusedOrUnreadableVersionCheckEndsTheLoginWithItsCode) {
    struct Case {
        const char* what;
        std::string reply;
        int code;
    } cases[] = {{"refused by the server", im::Record().u32(7).str("too old").str("").bytes(), 7},
                 {"a reply that does not unpack", std::string("\x05", 1), kLoginUnreadableReply}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server([&](const im::Frame& frame) {
            return std::vector<im::Frame>{ScriptedServer::reply(frame, c.reply)};
        });
        test::RecordingNotify notify(events_);
        auto net = makeNet(notify);
        start(*net, {server.address(), loginServer()});
        ASSERT_TRUE(events_.waitFor([&] { return !notify.failureCodes().empty(); }));
        EXPECT_EQ(notify.failureCodes(), std::vector<int>{c.code});
        // Refused: the thread ends without trying the next server or another round.
        ASSERT_TRUE(events_.waitFor([&] { return !net->isLoginThreadExist(); }));
        EXPECT_EQ(notify.roundCount(), 1);
        EXPECT_EQ(notify.successCount(), 0);
        const auto frames = server.frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].cmd, unsigned(IM_REQ_CHECKVERSION));
        EXPECT_FALSE(frames[0].encrypted);  // no session key yet
        net->stop();
    }
}

TEST_F(LoginThreadTest, BodiesOver256BytesGoCompressedAndAReplyThatDoesNotInflateFails) {
    ScriptedServer server([](const im::Frame& frame) {
        if (frame.cmd == IM_REQ_CHECKVERSION)
            return std::vector<im::Frame>{ScriptedServer::reply(frame, ScriptedServer::versionAccepted())};
        if (frame.cmd == IM_REQ_LOGIN)
            return std::vector<im::Frame>{ScriptedServer::reply(frame, ScriptedServer::loginAccepted())};
        // Each call is answered: a plain echo for a plain one, a body flagged compressed that is
        // no compressed data for a compressed one.
        if (!frame.compressed) return std::vector<im::Frame>{ScriptedServer::reply(frame, "echo")};
        return std::vector<im::Frame>{ScriptedServer::reply(frame, "not zlib at all", true)};
    });
    auto net = makeNet(alice_);
    start(*net, {server.address()});
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    const std::string body256(256, 'a'), body257(257, 'a');
    ASSERT_NE(net->asyncCall(IM_REQ_GETTOKEN, body256, calls_, 10), 0u);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    ASSERT_NE(net->asyncCall(IM_REQ_CHGSTATUS, body257, calls_, 10), 0u);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 2; }));

    const auto frames = server.frames();
    ASSERT_EQ(frames.size(), 4u);
    for (const auto& frame : frames) EXPECT_FALSE(frame.encrypted) << frame.cmd;  // no session key given
    EXPECT_FALSE(frames[2].compressed);
    EXPECT_EQ(frames[2].body, body256);
    EXPECT_TRUE(frames[3].compressed);
    EXPECT_EQ(im::inflateBody(frames[3].body), std::optional<std::string>(body257));

    const auto results = calls_.list();
    EXPECT_EQ(results[0].cmd, unsigned(IM_REQ_GETTOKEN));
    EXPECT_EQ(results[0].code, 0);
    EXPECT_EQ(results[0].reply, "echo");
    EXPECT_EQ(results[1].cmd, unsigned(IM_REQ_CHGSTATUS));
    EXPECT_EQ(results[1].code, -1);
    EXPECT_EQ(results[1].request, body257);  // the caller's body, as given
}

// A server that vanishes under a logged-in line: the relogin goes to the allot service as soon
// as the remembered server refuses, and logs in again on the server it names.
TEST_F(LoginThreadTest, AServerThatVanishesUnderTheLineIsReplacedThroughAFreshAllot) {
    auto gone = std::make_unique<ScriptedServer>([](const im::Frame& frame) {
        if (frame.cmd == IM_REQ_CHECKVERSION)
            return std::vector<im::Frame>{ScriptedServer::reply(frame, ScriptedServer::versionAccepted())};
        if (frame.cmd == IM_REQ_LOGIN)
            return std::vector<im::Frame>{ScriptedServer::reply(frame, ScriptedServer::loginAccepted())};
        return std::vector<im::Frame>{};
    });
    auto net = makeNet(alice_);
    net->timing.connectMinSeconds = 30;
    start(*net, {gone->address()});
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    ASSERT_EQ(allotCalls(), 0u);
    gone.reset();
    ASSERT_TRUE(events_.waitFor([&] { return alice_.reloginCount() == 1; }, 10));
    EXPECT_EQ(allotCalls(), 1u);
    EXPECT_EQ(net->getLastloginsrvs(), std::vector<std::string>{loginServer()});
    EXPECT_TRUE(alice_.failureCodes().empty());
}

}  // namespace
