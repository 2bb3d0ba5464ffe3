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
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/CallRecord.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWire.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

namespace im = sandbox::im;
using sandbox::MessengerRoad;

// One TCP connection to the messenger server, writing and reading frames as a client does.
class RawClient {
public:
    explicit RawClient(int port) : fd_(test::connectToLoopback(port)), connected_(fd_ >= 0) {}
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    std::string key;  // enciphers what is sent once set
    std::string loginId;
    bool sendPlain = false;  // sends in plain even with a key
    bool sendCompressed = false;  // flags the body compressed (it is sent as it is)

    // Sends a request; `checksumDelta` spoils the checksum, `checksumOfCipher` sums the
    // enciphered bytes instead of those before enciphering.
    bool send(uint32_t cmd, const std::string& body, int checksumDelta = 0, bool checksumOfCipher = false) {
        im::Frame frame;
        frame.cmd = cmd;
        frame.seq = ++seq_;
        frame.userId = loginId;
        frame.body = body;
        frame.compressed = sendCompressed;
        frame.checksum = uint16_t(im::byteSum(body) + checksumDelta);
        if (!key.empty() && !sendPlain) {
            frame.body = im::desEcb(true, key, body);
            frame.encrypted = true;
            if (checksumOfCipher) frame.checksum = im::byteSum(frame.body);
        }
        const std::string bytes = im::writeFrame(frame);
        return sendBytes(bytes);
    }
    bool sendBytes(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }
    // The next frame, its body deciphered with the key current when it is read; nullopt when
    // the server closed the connection or sent nothing within the bound.
    std::optional<im::Frame> receive(double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            bool broken = false;
            if (auto frame = im::takeFrame(buffer_, broken)) {
                if (frame->encrypted) frame->body = im::desEcb(false, key, frame->body);
                return frame;
            }
            if (broken || closed_) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) closed_ = true;
            else buffer_.append(chunk, size_t(n));
        }
    }
    // Whether the server closed the connection (within the bound).
    bool closedByServer(double seconds = 10) {
        // Whatever still comes is read past (frames or not) until the end of the stream.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            closed_ = ::read(fd_, chunk, sizeof chunk) <= 0;
        }
        return true;
    }
    // The version check, keeping the key it hands out.
    bool checkVersion() {
        if (!send(0x01000002, im::Record().str("1.0").bytes())) return false;
        auto reply = receive();
        if (!reply) return false;
        im::Reader reader(reply->body);
        const uint32_t result = reader.u32();
        reader.str();
        key = reader.str();
        return !reader.failed() && result == 0 && !key.empty();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    uint32_t seq_ = 0;
    std::string buffer_;
};

// A login request's twelve fields, as a client sends them.
im::Record loginFields(const std::string& password) {
    return im::Record().u8(0).str(password).str("1.0").u32(0).str("").str("device-1").u8(1).str("VEDORU_17.0")
        .dbl(0).dbl(0).str("").u32(8);
}

// A chat message's body with one text item.
std::string textPayload(const std::string& text) {
    return im::Record().records({im::Record().u8(0).str(text).str("").u32(0).u32(0)}).bytes();
}

// A one-to-one text message to `to`.
std::string chatMessage(const std::string& to, const std::string& text, int64_t id) {
    return im::Record().str(to).u8(1).u8(0).i64(id).str("").str(textPayload(text)).u32(8).bytes();
}

// The text of a pushed message (its sender and words), nullopt for any other frame.
std::optional<std::pair<std::string, std::string>> pushedText(const im::Frame& frame) {
    if (frame.cmd != 0x01020010) return std::nullopt;
    im::Reader push(frame.body);
    const std::string from = push.str();
    push.u32();
    push.u8();
    push.i64();
    im::Reader body(push.str());
    std::string text;
    for (const auto& item : body.records()) {
        im::Reader fields(item);
        if (fields.u8() == 0) text += fields.str();
    }
    if (push.failed() || body.failed()) return std::nullopt;
    return std::make_pair(from, text);
}

uint32_t resultOf(const im::Frame& reply, bool byte = false) {
    im::Reader reader(reply.body);
    return byte ? reader.u8() : reader.u32();
}

class MessengerStrictServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<MessengerRoad*>(server_.road("messenger"));
        ASSERT_NE(road_, nullptr);
        road_->addAccount("tester", "tester-password");
    }
    // Checks the version and logs the tester in, its key kept for what follows.
    bool logIn(RawClient& client) {
        if (!client.connected() || !client.checkVersion()) return false;
        client.loginId = "tester";
        if (!client.send(0x01000003, loginFields("tester-password").bytes())) return false;
        auto reply = client.receive();
        if (!reply || resultOf(*reply) != 0) return false;
        im::Reader login(reply->body);
        login.u32();
        login.u32();
        login.u32();
        client.key = login.str();
        return !login.failed();
    }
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
    enum Stage { Connected, VersionChecked, LoggedIn };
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
        if (c.stage == VersionChecked) {
            ASSERT_TRUE(client.checkVersion()) << c.name;
        } else if (c.stage == LoggedIn) {
            ASSERT_TRUE(logIn(client)) << c.name;
        }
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
    road_->setLimits({.loginWithinMs = 3000, .sessionIdleMs = 1500, .allotWithinMs = 3000});
    const size_t slots = 256;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (size_t i = 0; i < slots; ++i) {
        idle.push_back(std::make_unique<RawClient>(i % 4 ? road_->messengerPort() : road_->allotPort()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    // A thread a line: on a loaded machine, or under the thread checker, 256 take a while.
    ASSERT_TRUE(env_.runUntil([&] { return road_->connectionThreads() >= slots; }, 60))
        << road_->connectionThreads();
    // Every slot is held: one more line is closed at once, unserved.
    {
        RawClient late(road_->messengerPort());
        ASSERT_TRUE(late.connected());
        EXPECT_FALSE(late.checkVersion());
    }
    for (auto& client : idle) EXPECT_TRUE(client->closedByServer());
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

    // Logged in: a 12 MiB frame passes the 8 MiB budget and closes its line.
    {
        RawClient client(road_->messengerPort());
        ASSERT_TRUE(logIn(client));
        ASSERT_TRUE(client.sendBytes(header(0x01000077, 12u << 20)));
        EXPECT_TRUE(client.closedByServer());
        EXPECT_EQ(noted("overBudget"), 1u);
    }
    ASSERT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() == 0; })) << road_->bufferedBytes();

    // A 4 MiB frame is room held while it comes, answered whole, and that room given back.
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
    ASSERT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() >= (4u << 20); })) << road_->bufferedBytes();
    ASSERT_TRUE(client.sendBytes(bytes.substr(bytes.size() / 2)));
    auto reply = client.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->seq, 9u);
    EXPECT_EQ(resultOf(*reply), MessengerRoad::kUnsupported);
    EXPECT_TRUE(env_.runUntil([&] { return road_->bufferedBytes() == 0; })) << road_->bufferedBytes();
}

}  // namespace
