// The sandbox messenger server is as strict as a real one, met by a client of raw frames: a
// frame whose checksum fails closes its connection unanswered; a request whose fields are not
// its command's (count, types, the records packed in its strings) is answered with a result of
// its own and nothing in it is done; a command it does not serve with another. No chat text
// and no request that fails ends the server. Frames in plain after the key, a login before the
// version check and bodies that do not inflate are refused. Lines cannot hold it or bloat it:
// idle lines are let go, and frames too large for their moment close their lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/CallRecord.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWire.h"
#include "MessengerRawClient.h"
#include "support/MemoryWatch.h"
#include "support/Sanitizers.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

namespace im = sandbox::im;
using sandbox::MessengerRoad;
using namespace messenger_raw;

class MessengerStrictServerTest : public ::testing::Test {
protected:
    // How far a line has come when a case sends its frame.
    enum Stage { Connected, VersionChecked, LoggedIn };
    // Brings a connected line to `stage`, logging `nick` in for LoggedIn.
    bool reach(RawClient& client, Stage stage, const std::string& nick = "tester",
               const std::string& password = "tester-password") {
        if (stage == VersionChecked) return client.checkVersion();
        return stage != LoggedIn || messenger_raw::logIn(client, nick, password);
    }
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<MessengerRoad*>(server_.road("messenger"));
        ASSERT_NE(road_, nullptr);
        road_->addAccount("tester", "tester-password");
    }
    // Checks the version and logs the tester in, its key kept for what follows.
    bool logIn(RawClient& client) { return messenger_raw::logIn(client, "tester", "tester-password"); }
    size_t noted(const std::string& api) {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls()) n += call.road == "messenger" && call.api == api;
        return n;
    }

    sandbox::MarketplaceSandbox server_{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    MessengerRoad* road_ = nullptr;
};

TEST_F(MessengerStrictServerTest, AFrameWhoseChecksumFailsClosesItsConnectionUnanswered) {
    // In plain (the version check) and enciphered (a login summed over the cipher bytes).
    {
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(0x01000002, im::Record().str("1.0").bytes(), 1));
        EXPECT_TRUE(client.closedByServer());
    }
    {
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.checkVersion());
        client.loginId = "tester";
        ASSERT_TRUE(client.send(0x01000003, loginFields("tester-password").bytes(), 0, true));
        EXPECT_TRUE(client.closedByServer());
    }
    EXPECT_EQ(noted("badChecksum"), 2u);
    EXPECT_FALSE(road_->isOnline("tester"));

    // The same frames with their checksums right are answered and log in (the login's body,
    // enciphered, ends in the cipher's zero padding).
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.checkVersion());
    client.loginId = "tester";
    ASSERT_TRUE(client.send(0x01000003, loginFields("tester-password").bytes()));
    auto reply = client.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(resultOf(*reply), 0u);
    EXPECT_TRUE(road_->isOnline("tester"));
    EXPECT_EQ(noted("badChecksum"), 2u);
}

TEST_F(MessengerStrictServerTest, RequestsOfTheWrongShapeAreAnsweredWithTheirOwnResult) {
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.checkVersion());
    client.loginId = "tester";

    // Logins off by one field, or with one field of another type, log nobody in.
    const im::Record full = loginFields("tester-password");
    const struct {
        const char* name;
        std::string body;
    } logins[] = {
        {"eleven fields", im::Record().u8(0).str("tester-password").str("1.0").u32(0).str("").str("device-1").u8(1)
                              .str("VEDORU_17.0").dbl(0).dbl(0).str("").bytes()},
        {"thirteen fields", loginFields("tester-password").u32(0).bytes()},
        {"device type as a u32", im::Record().u8(0).str("tester-password").str("1.0").u32(0).str("").str("device-1")
                                     .u32(1).str("VEDORU_17.0").dbl(0).dbl(0).str("").u32(8).bytes()},
        {"a double as an i64", im::Record().u8(0).str("tester-password").str("1.0").u32(0).str("").str("device-1")
                                   .u8(1).str("VEDORU_17.0").i64(0).dbl(0).str("").u32(8).bytes()},
        // The password with the one-byte length form (tag 0x41) a client never writes.
        {"short string form", [&] {
             std::string body = full.bytes();
             const std::string password = "tester-password";
             const size_t at = body.find(password) - 5;
             body.replace(at, 5, std::string{char(0x41), char(password.size())});
             return body;
         }()},
        {"trailing bytes", full.bytes() + std::string(9, '\0')},
    };
    for (const auto& c : logins) {
        ASSERT_TRUE(client.send(0x01000003, c.body)) << c.name;
        auto reply = client.receive();
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->cmd, 0x01000003u) << c.name;
        im::Reader reader(reply->body);
        EXPECT_EQ(reader.count(), 14) << c.name;  // a whole login reply, so that a client reads it
        EXPECT_EQ(reader.u32(), MessengerRoad::kBadRequest) << c.name;
        EXPECT_FALSE(road_->isOnline("tester")) << c.name;
    }
    ASSERT_TRUE(client.send(0x01000003, full.bytes()));
    auto loggedIn = client.receive();
    ASSERT_TRUE(loggedIn);
    ASSERT_EQ(resultOf(*loggedIn), 0u);
    im::Reader login(loggedIn->body);
    login.u32();
    login.u32();
    login.u32();
    client.key = login.str();  // what follows goes under the login's key

    // Other requests: their fields, and the records packed in their strings.
    auto message = [](uint8_t kind, const std::string& payload) {
        return im::Record().str("bob").u8(kind == 0).u8(kind).i64(kind == 2 ? 7 : 0).str("").str(payload).u32(8).bytes();
    };
    const struct {
        const char* name;
        uint32_t cmd;
        std::string body;
        bool byteResult;
    } requests[] = {
        {"token kind as a u32", 0x01000006, im::Record().u32(1).str("code").bytes(), false},
        {"offline messages without their parameters", 0x0100001D, im::Record().str("get").bytes(), false},
        {"a chat message carrying an input status", 0x01000021, message(0, im::Record().u8(1).bytes()), false},
        {"a message item of four fields", 0x01000021,
         message(0, im::Record().records({im::Record().u8(0).str("你好").str("").u32(0)}).bytes()), false},
        {"a receipt carrying a message body", 0x01000021, message(2, im::Record().records({}).bytes()), false},
        {"a message of a kind no client sends", 0x01000021, message(5, im::Record().u32(2).bytes()), false},
        {"group parameters that are not JSON", 0x01000101, im::Record().str("getTribeList").str("{tid").str("").bytes(),
         false},
        {"a contact record of four fields", 0x02000002,
         im::Record().record(im::Record().str("bob").str("bob").str("").str("")).u8(0).str("").u32(1).bytes(), false},
        {"contact ids as one string", 0x02000004, im::Record().str("bob").bytes(), false},
        {"a room message without its id", 0x0D000005,
         im::Record().str("room").u8(0).str(im::Record().records({}).bytes()).str("bob").bytes(), true},
        {"an empty body", 0x02000001, "", false},
    };
    for (const auto& c : requests) {
        ASSERT_TRUE(client.send(c.cmd, c.body)) << c.name;
        auto reply = client.receive();
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->cmd, c.cmd) << c.name;
        EXPECT_EQ(resultOf(*reply, c.byteResult), MessengerRoad::kBadRequest) << c.name;
    }
    EXPECT_EQ(road_->messagesReceived(), 0u);
    EXPECT_EQ(noted("badRequest"), std::size(logins) + std::size(requests));

    // A well-formed message is taken, and a command no client sends has a result of its own.
    ASSERT_TRUE(client.send(0x01000021, message(0, im::Record().records({im::Record().u8(0).str("你好").str("")
                                                                            .u32(0).u32(0)}).bytes())));
    auto taken = client.receive();
    ASSERT_TRUE(taken);
    EXPECT_EQ(resultOf(*taken), 0u);
    EXPECT_EQ(road_->messagesReceived(), 1u);
    ASSERT_TRUE(client.send(0x01000077, im::Record().u32(1).bytes()));
    auto unknown = client.receive();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(resultOf(*unknown), MessengerRoad::kUnsupported);
}

// What a shopper types to a seller is read without trusting it: numbers too long to be ids,
// and text of any length, get the seller's answer or none, and the server goes on.
TEST_F(MessengerStrictServerTest, NoChatTextToASellerEndsTheServer) {
    const std::string seller = sandbox::Catalogue::shared().shops.front().nick;
    const std::string ask = "您问的是哪件宝贝呢？发个链接给我吧";
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(logIn(client));
    const struct {
        const char* name;
        std::string text;
        bool asked;  // the seller asks which item is meant
    } cases[] = {
        {"a price and twenty digits", "价格 12345678901234567890", true},
        {"a link with a 25-digit id", "http://detail.darev.example/item.htm?id=1234567890123456789012345", true},
        {"a price and 100,000 digits", "多少钱" + std::string(100000, '7'), true},
        {"100,000 digits alone", std::string(100000, '9'), false},
        {"a stock question and a 19-digit id", "有货吗 9999999999999999999", true},
    };
    int64_t id = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(client.send(0x01000021, chatMessage(seller, c.text, ++id))) << c.name;
        // The message is taken; then the seller's answer, if any, comes before the next one's.
        bool taken = false, asked = false;
        while (!taken || (c.asked && !asked)) {
            auto frame = client.receive();
            ASSERT_TRUE(frame) << c.name << ": the server stopped answering";
            if (frame->cmd == 0x01000021) taken = resultOf(*frame) == 0;
            if (auto pushed = pushedText(*frame)) {
                EXPECT_EQ(pushed->first, seller) << c.name;
                asked = asked || pushed->second == ask;
                EXPECT_TRUE(pushed->second == ask || pushed->second.find("欢迎光临") != std::string::npos)
                    << c.name << ": " << pushed->second;
            }
        }
    }
    EXPECT_EQ(noted("requestFailed"), 0u);
    // The server still serves, this connection and a new one.
    ASSERT_TRUE(client.send(0x01000021, chatMessage(seller, "你好", ++id)));
    auto reply = client.receive();
    ASSERT_TRUE(reply);
    RawClient next(road_->messengerPort());
    EXPECT_TRUE(next.connected() && next.checkVersion());
}

// A request whose handling throws is noted and ends neither its connection nor the server.
TEST_F(MessengerStrictServerTest, ARequestThatThrowsEndsOnlyItself) {
    road_->addAccount("away", "away-password");
    road_->setAwayNotifier([](const std::string&, const std::string&, const std::string&) {
        throw std::runtime_error("the push service failed");
    });
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(logIn(client));
    ASSERT_TRUE(client.send(0x01000021, chatMessage("away", "你好", 1)));
    auto taken = client.receive();
    ASSERT_TRUE(taken);
    EXPECT_EQ(resultOf(*taken), 0u) << "answered before the failure";
    ASSERT_TRUE(client.send(0x01000001, ""));  // a keep-alive, answered as ever
    auto alive = client.receive();
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->cmd, 0x01000001u);
    EXPECT_EQ(noted("requestFailed"), 1u);
    EXPECT_EQ(road_->messagesReceived(), 1u);
}

// The line's cipher and its order are kept: each of these is refused in the request's own form
// and nothing in it is done, and the line goes on.
TEST_F(MessengerStrictServerTest, FramesOutOfTheLinesCipherOrOrderAreRefused) {
    const struct {
        const char* name;
        Stage stage;
        uint32_t cmd;
        std::string body;
        void (*spoil)(RawClient&);
        const char* note;
    } cases[] = {
        {"a login in plain after the key", VersionChecked, 0x01000003, loginFields("tester-password").bytes(),
         [](RawClient& c) { c.sendPlain = true; }, "notEnciphered"},
        {"a chat message in plain after login", LoggedIn, 0x01000021, chatMessage("bob", "你好", 1),
         [](RawClient& c) { c.sendPlain = true; }, "notEnciphered"},
        {"a login on a line with no version check", Connected, 0x01000003, loginFields("tester-password").bytes(),
         [](RawClient&) {}, "noVersionCheck"},
        {"an enciphered frame before any key", Connected, 0x01000002, im::Record().str("1.0").bytes(),
         [](RawClient& c) { c.key = "1234abcd"; }, "noKey"},
        {"a login whose compressed body does not inflate", VersionChecked, 0x01000003,
         std::string("\0\0\1\0", 4) + "not zlib at all", [](RawClient& c) { c.sendCompressed = true; }, "badCompression"},
        {"a chat message whose compressed body does not inflate", LoggedIn, 0x01000021,
         std::string("\0\0\0\x40", 4) + std::string(40, 'x'), [](RawClient& c) { c.sendCompressed = true; },
         "badCompression"},
    };
    test::TestEnvironment env;
    for (const auto& c : cases) {
        // The line of the case before is gone (its account offline) first.
        ASSERT_TRUE(env.runUntil([&] { return !road_->isOnline("tester"); })) << c.name;
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(client.connected()) << c.name;
        ASSERT_TRUE(reach(client, c.stage)) << c.name;
        client.loginId = "tester";
        const size_t before = noted(c.note);
        c.spoil(client);
        ASSERT_TRUE(client.send(c.cmd, c.body)) << c.name;
        client.sendPlain = client.sendCompressed = false;
        auto reply = client.receive();
        ASSERT_TRUE(reply) << c.name << ": unanswered";
        EXPECT_EQ(reply->cmd, c.cmd) << c.name;
        im::Reader reader(reply->body);
        if (c.cmd == 0x01000003) {
            EXPECT_EQ(reader.count(), 14) << c.name;  // a whole login reply
        }
        EXPECT_EQ(reader.u32(), MessengerRoad::kBadRequest) << c.name;
        EXPECT_EQ(noted(c.note), before + 1) << c.name;
        EXPECT_EQ(road_->isOnline("tester"), c.stage == LoggedIn) << c.name;
        EXPECT_EQ(road_->messagesReceived(), 0u) << c.name;
        // The line goes on: a keep-alive is answered.
        if (c.stage != Connected) {
            ASSERT_TRUE(client.send(0x01000001, "")) << c.name;
            auto alive = client.receive();
            ASSERT_TRUE(alive) << c.name;
            EXPECT_EQ(alive->cmd, 0x01000001u) << c.name;
        }
    }
}

class MessengerLimitsTest : public MessengerStrictServerTest {
protected:
    bool closedWithin(RawClient& client, double seconds = 10) { return client.closedByServer(seconds); }
    test::TestEnvironment env_;
};

// Lines that do nothing are let go (messenger lines before and after login, allot lines), so
// that a full house of them does not lock out later logins; a logged-in line that keeps alive
// stays.
TEST_F(MessengerLimitsTest, IdleLinesAreLetGoAndLaterLoginsGetIn) {
    // A full house first, with time limits long enough that every line is still there when the
    // last one's thread starts (a thread a line: on a loaded machine, or under the thread
    // checker, 256 take a while).
    road_->setLimits({.loginWithinMs = 120000, .sessionIdleMs = 120000, .allotWithinMs = 120000});
    const size_t slots = 256;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (size_t i = 0; i < slots; ++i) {
        idle.push_back(std::make_unique<RawClient>(i % 4 ? road_->messengerPort() : road_->allotPort()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    ASSERT_TRUE(env_.runUntil([&] { return road_->connectionThreads() >= slots; }, 60))
        << road_->connectionThreads();
    // Every slot is held: one more line takes the place of the oldest, which is closed.
    {
        RawClient late(road_->messengerPort());
        ASSERT_TRUE(late.connected());
        EXPECT_TRUE(late.checkVersion());
        EXPECT_TRUE(idle.front()->closedByServer());
    }
    idle.clear();

    // Lines that stay silent past their limits are let go: before login, and on the allot port.
    road_->setLimits({.loginWithinMs = 3000, .sessionIdleMs = 1500, .allotWithinMs = 3000});
    RawClient beforeLogin(road_->messengerPort()), allot(road_->allotPort());
    ASSERT_TRUE(beforeLogin.connected() && allot.connected());
    EXPECT_TRUE(beforeLogin.checkVersion());
    EXPECT_TRUE(beforeLogin.closedByServer());
    EXPECT_TRUE(allot.closedByServer());
    EXPECT_GT(noted("idleClosed"), 0u);  // the call record keeps the latest only

    // Now a login gets in; logged in, a line that keeps alive stays past the silence limit and
    // a silent one is let go.
    RawClient alive(road_->messengerPort()), silent(road_->messengerPort());
    ASSERT_TRUE(logIn(alive));
    road_->addAccount("quiet", "quiet-password");
    ASSERT_TRUE(silent.connected() && silent.checkVersion());
    silent.loginId = "quiet";
    ASSERT_TRUE(silent.send(0x01000003, loginFields("quiet-password").bytes()));
    auto loggedIn = silent.receive();
    ASSERT_TRUE(loggedIn && resultOf(*loggedIn) == 0);
    ASSERT_TRUE(road_->isOnline("quiet"));
    ASSERT_TRUE(env_.runUntil([&] {
        // A keep-alive every 300 ms, each answered, until the silent line is gone.
        if (!alive.send(0x01000001, "")) return true;
        const auto answer = alive.receive(0.3);
        return !road_->isOnline("quiet") || !answer;
    }, 20));
    EXPECT_FALSE(road_->isOnline("quiet"));
    EXPECT_TRUE(road_->isOnline("tester"));
    EXPECT_TRUE(silent.closedByServer());
}

// Before login a frame longer than a login needs closes its line unread; after login a frame
// past the buffer budget does; a large frame within it is taken, and its room given back.
TEST_F(MessengerLimitsTest, LargeFramesAreBoundedAndTheirMemoryGivenBack) {
    road_->setLimits({.loginFrameLimit = 16 * 1024, .bufferBudget = 8u << 20});
    auto header = [](uint32_t cmd, uint32_t length) {
        im::Frame frame;
        frame.cmd = cmd;
        frame.seq = 1;
        frame.body = std::string(length - 4, '\0');
        std::string bytes = im::writeFrame(frame);  // its header and extension, then a part of the body
        return bytes.substr(0, 24 + 4 + 1000);
    };
    {
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.sendBytes(header(0x01000003, 1u << 20)));
        EXPECT_TRUE(client.closedByServer());
        EXPECT_EQ(noted("frameTooLarge"), 1u);
    }
    // A login-sized frame before login is read as ever.
    RawClient small(road_->messengerPort());
    ASSERT_TRUE(small.connected());
    ASSERT_TRUE(small.send(0x01000077, im::Record().str(std::string(8000, 'a')).bytes()));
    auto unknown = small.receive();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(resultOf(*unknown), MessengerRoad::kUnsupported);

    // Logged in: a 12 MiB frame holds only what came of it, and closes its line once that
    // passes the 8 MiB budget.
    {
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(logIn(client));
        ASSERT_TRUE(client.sendBytes(header(0x01000077, 12u << 20)));
        client.sendBytes(std::string(9u << 20, 'x'));  // fails once the server has closed the line
        EXPECT_TRUE(client.closedByServer());
        EXPECT_EQ(noted("overBudget"), 1u);
    }
    ASSERT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() == 0; })) << road_->bufferedBytes();

    // A 4 MiB frame holds room for what came of it while it comes, is answered whole, and that
    // room is given back.
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(logIn(client));
    const std::string body = im::Record().str(std::string(4u << 20, 'b')).bytes();
    im::Frame frame;
    frame.cmd = 0x01000077;
    frame.seq = 9;
    frame.userId = "tester";
    frame.checksum = im::byteSum(body);
    frame.body = im::desEcb(true, client.key, body);
    frame.encrypted = true;
    const std::string bytes = im::writeFrame(frame);
    ASSERT_TRUE(client.sendBytes(bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() >= bytes.size() / 2; })) << road_->bufferedBytes();
    ASSERT_TRUE(client.sendBytes(bytes.substr(bytes.size() / 2)));
    auto reply = client.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->seq, 9u);
    EXPECT_EQ(resultOf(*reply), MessengerRoad::kUnsupported);
    EXPECT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() == 0; })) << road_->bufferedBytes();
}

// A compressed body inflates no further than its moment allows: before login what a login
// needs, after login what it states within the buffer budget. Bodies that claim 16 MiB, or
// inflate to it, are refused in their request's form and their lines go on; a hundred and
// more of them, eight lines at once, leave the server's memory where it was.
TEST_F(MessengerLimitsTest, CompressedBodiesInflateOnlyWithinTheirBound) {
    road_->setLimits({.loginFrameLimit = 16 * 1024, .bufferBudget = 8u << 20});
    // A compressed body stating `stated` bytes (its real length when 0).
    auto packed = [](const std::string& plain, uint32_t stated = 0) {
        std::string body = im::deflateBody(plain);
        EXPECT_LT(body.size(), plain.size()) << "compressed";
        if (stated)
            for (int i = 0; i < 4; ++i) body[size_t(i)] = char(stated >> (24 - 8 * i));
        return body;
    };
    const std::string version = im::Record().str("1.0." + std::string(2000, '0')).bytes();
    const std::string chat = chatMessage("bob", std::string(2000, 'a'), 1);
    const struct {
        const char* name;
        Stage stage;
        uint32_t cmd;
        std::string body;
    } cases[] = {
        {"a version check stating 16 MiB", Connected, 0x01000002, packed(version, 16u << 20)},
        {"a version check that inflates to 15 MiB", Connected, 0x01000002, packed(std::string(15u << 20, '\0'))},
        {"a login stating 1 KiB that inflates to 15 MiB", VersionChecked, 0x01000003,
         packed(std::string(15u << 20, '\0'), 1024)},
        {"a chat message stating 16 MiB", LoggedIn, 0x01000021, packed(chat, 16u << 20)},
        {"a chat message that inflates to 16 MiB", LoggedIn, 0x01000021, packed(std::string(16u << 20, '\0'))},
        {"a chat message stating more than a frame holds", LoggedIn, 0x01000021, packed(chat, (16u << 20) + 1)},
    };
    for (const auto& c : cases) {
        if (c.stage != LoggedIn) {
            ASSERT_LT(c.body.size(), 16u * 1024 - 100) << c.name << ": within a login's frame";
        }
    }
    constexpr int kLines = 8, kRounds = 3;
    for (int i = 0; i < kLines; ++i) road_->addAccount("bomber" + std::to_string(i), "bomber-password");

    test::MemoryWatch memory;
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<RawClient>> lines;
        for (int i = 0; i < kLines; ++i) {
            lines.push_back(std::make_unique<RawClient>(road_->messengerPort()));
            RawClient& line = *lines.back();
            ASSERT_TRUE(line.connected()) << c.name;
            ASSERT_TRUE(reach(line, c.stage, "bomber" + std::to_string(i), "bomber-password")) << c.name;
        }
        for (int round = 0; round < kRounds; ++round) {
            // Each line sends before any reads, so the server takes them at once.
            for (auto& line : lines) {
                line->sendCompressed = true;
                ASSERT_TRUE(line->send(c.cmd, c.body)) << c.name;
                line->sendCompressed = false;
            }
            for (auto& line : lines) {
                auto reply = line->receive();
                ASSERT_TRUE(reply) << c.name << ": unanswered";
                EXPECT_EQ(reply->cmd, c.cmd) << c.name;
                EXPECT_EQ(resultOf(*reply), MessengerRoad::kBadRequest) << c.name;
            }
        }
        // The lines go on: a keep-alive is answered (before the version check, any request).
        for (auto& line : lines) {
            ASSERT_TRUE(line->send(0x01000001, "")) << c.name;
            auto alive = line->receive();
            ASSERT_TRUE(alive) << c.name;
            EXPECT_EQ(alive->cmd, 0x01000001u) << c.name;
        }
        memory.sample();
    }
    EXPECT_EQ(road_->messagesReceived(), 0u);
    EXPECT_GT(noted("badCompression"), 0u);
    EXPECT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() == 0; })) << road_->bufferedBytes();
    // Each inflation stopped at its bound: far below one body's claim, let alone eight.
    EXPECT_LT(memory.grownKiB(), 12 * 1024);

    // Compressed requests within their bounds are taken as ever, before login and after.
    RawClient early(road_->messengerPort());
    ASSERT_TRUE(early.connected());
    early.sendCompressed = true;
    ASSERT_TRUE(early.send(0x01000002, packed(version)));
    auto checked = early.receive();
    ASSERT_TRUE(checked);
    EXPECT_EQ(resultOf(*checked), 0u);
    RawClient client(road_->messengerPort());
    ASSERT_TRUE(logIn(client));
    client.sendCompressed = true;
    ASSERT_TRUE(client.send(0x01000021, packed(chatMessage("bob", std::string(3000, 'a'), 2))));
    auto taken = client.receive();
    ASSERT_TRUE(taken);
    EXPECT_EQ(resultOf(*taken), 0u);
    EXPECT_EQ(road_->messagesReceived(), 1u);
}

// Logged-in lines that each send most of a 16 MiB frame and drop leave no memory behind: the
// buffers grow with what comes and are given back to the system when their lines end.
TEST_F(MessengerLimitsTest, LinesThatDropLargeFramesLeaveNoMemoryBehind) {
    constexpr int kLines = 3, kRounds = 20;
    for (int i = 0; i < kLines; ++i) road_->addAccount("dropper" + std::to_string(i), "dropper-password");
    // A frame of 16 MiB, the most a frame states, and the first 12 MiB of it.
    im::Frame frame;
    frame.cmd = 0x01000077;
    frame.body = std::string(im::kMaxFrameLength - 4, 'x');
    const std::string large = im::writeFrame(frame).substr(0, 12u << 20);
    frame.body.clear();
    frame.body.shrink_to_fit();
    // kLines lines log in, send `sent` and drop once the server holds it all.
    auto round = [&](const std::string& sent) {
        std::vector<std::unique_ptr<RawClient>> lines;
        for (int i = 0; i < kLines; ++i) {
            lines.push_back(std::make_unique<RawClient>(road_->messengerPort()));
            if (!messenger_raw::logIn(*lines.back(), "dropper" + std::to_string(i), "dropper-password")) return false;
        }
        for (auto& line : lines)
            if (!line->sendBytes(sent)) return false;
        if (!env_.runUntil([&] { return road_->bufferedBytes() >= kLines * sent.size(); }, 60)) return false;
        lines.clear();
        return env_.runUntil([&] { return road_->bufferedBytes() == 0 && !road_->isOnline("dropper0"); }, 60);
    };
    // The lines' threads, their stacks and the heap settle in with small frames first.
    ASSERT_TRUE(round(large.substr(0, 1000))) << "small frames";
    const long before = test::heldKiB();
    ASSERT_GT(before, 0);
    for (int i = 0; i < kRounds; ++i) ASSERT_TRUE(round(large)) << "round " << i << ", " << road_->bufferedBytes();
    // A few megabytes move; one buffer kept per line would be 48 MiB, one per round far more.
    EXPECT_LT(test::heldKiB() - before, 24 * 1024);

    // The server gives its room back by itself and changes nothing of the process's heap: a
    // large block the app allocates, fills and frees again and again is the heap's to keep,
    // not mapped afresh each time (a mapping threshold set for the whole process made every
    // round fault in each of its pages anew). A sanitizer's allocator keeps its own rules.
    if (!test::underSanitizer()) {
        const auto faults = [] {
            rusage usage{};
            ::getrusage(RUSAGE_THREAD, &usage);
            return usage.ru_minflt;
        };
        constexpr size_t kBlock = 11u << 20;
        constexpr long kBlockRounds = 40;
        const long faultsBefore = faults();
        for (long i = 0; i < kBlockRounds; ++i) {
            std::unique_ptr<char[]> block(new char[kBlock]);
            std::memset(block.get(), static_cast<int>(i), kBlock);
            asm volatile("" : : "r"(block.get()) : "memory");
        }
        EXPECT_LT(faults() - faultsBefore, kBlockRounds * long(kBlock / 4096) / 4);
    }
}

// A client that holds more lines than the server serves, re-opening each one the server
// closes, does not keep logins out: a new line takes the place of the oldest line that has
// said nothing, and a logged-in line keeps its place.
TEST_F(MessengerLimitsTest, LinesThatNeverLogInGiveWayToLogins) {
    // Lines not logged in would be let go only after two minutes: the slots must do it.
    road_->setLimits({.loginWithinMs = 120000});
    road_->addAccount("keeper", "keeper-password");
    RawClient keeper(road_->messengerPort());
    ASSERT_TRUE(messenger_raw::logIn(keeper, "keeper", "keeper-password"));

    // The holding client, on a thread of its own: 300 lines, each re-opened once closed, for
    // at most 90 seconds.
    constexpr size_t kHeld = 300;
    std::atomic<bool> stop{false};
    std::atomic<size_t> open{0}, reopened{0};
    const int port = road_->messengerPort();
    std::thread holder([&] {
        std::vector<pollfd> lines;
        for (size_t i = 0; i < kHeld; ++i) lines.push_back({test::connectToLoopback(port), POLLIN, 0});
        open = kHeld;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!stop && std::chrono::steady_clock::now() < until) {
            if (::poll(lines.data(), lines.size(), 50) <= 0) continue;
            for (auto& line : lines) {
                char byte[512];
                if (!line.revents || (line.fd >= 0 && ::read(line.fd, byte, sizeof byte) > 0)) continue;
                if (line.fd >= 0) ::close(line.fd);
                line.fd = test::connectToLoopback(port);
                ++reopened;
            }
        }
        for (auto& line : lines)
            if (line.fd >= 0) ::close(line.fd);
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop = true;
            thread.join();
        }
    } join{stop, holder};
    ASSERT_TRUE(env_.runUntil([&] { return open == kHeld && road_->connectionThreads() >= 256; }, 60))
        << road_->connectionThreads();

    // 25 logins, each on a new line, all within seconds while the holder goes on.
    const auto start = std::chrono::steady_clock::now();
    int loggedIn = 0, tries = 0;
    while (loggedIn < 25 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        ++tries;
        RawClient client(road_->messengerPort());
        loggedIn += logIn(client);
    }
    EXPECT_EQ(loggedIn, 25) << tries << " tries";
    // Each on its first line: a line is never closed for threads of cut lines still ending.
    EXPECT_EQ(tries, 25);
    EXPECT_GT(reopened.load(), 0u) << "the holder's lines gave way";
    EXPECT_TRUE(road_->isOnline("keeper"));
    ASSERT_TRUE(keeper.send(0x01000001, ""));
    auto alive = keeper.receive();
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->cmd, 0x01000001u);
}

}  // namespace
