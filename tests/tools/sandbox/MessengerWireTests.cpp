// The sandbox messenger server: its reader of request bodies reads nested records in place,
// and a body nesting them past the bound fails instead of exhausting the server's stack; its
// connections' threads are given back when they end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWire.h"
#include "support/TestEnvironment.h"

namespace {

// A body of one field: a record nesting `depth` records of one field, the innermost a uint8.
std::string nestedRecords(int depth) {
    std::string body(1, char(1));  // the body's field count
    for (int i = 0; i < depth; ++i) body += std::string{char(0x09), char(0x01)};
    return body + std::string{char(0x02), char(0x07)};
}

TEST(MessengerWireTest, NestedRecordsAreReadUpToTheBound) {
    const struct {
        int depth;
        bool read;
    } cases[] = {{3, true}, {30, true}, {40, false}, {100'000, false}};
    for (const auto& c : cases) {
        sandbox::im::Reader reader(nestedRecords(c.depth));
        const std::string record = reader.record();
        EXPECT_EQ(!reader.failed(), c.read) << c.depth;
        if (c.read) {
            // The outer record's own bytes, nested ones included, for a reader of its own.
            EXPECT_EQ(record.size(), static_cast<size_t>(2 * (c.depth - 1) + 3)) << c.depth;
        }
    }
}

// A compressed body inflates to at most the length it states, as the server's contract says:
// one byte more is refused, and so is a stated length past the limit.
TEST(MessengerWireTest, ABodyInflatesToNoMoreThanItStates) {
    const std::string plain(5000, 'x');
    const std::string packed = sandbox::im::deflateBody(plain);
    ASSERT_LT(packed.size(), plain.size());
    // deflateBody's own length prefix is replaced: the zlib stream follows the first four bytes.
    const std::string stream = packed.substr(4);
    const auto body = [&stream](size_t length) {
        return std::string{char(length >> 24), char(length >> 16), char(length >> 8), char(length)} + stream;
    };
    EXPECT_EQ(sandbox::im::inflateBody(body(5000)), plain);
    EXPECT_EQ(sandbox::im::inflateBody(body(6000)), plain);  // less than stated is what it is
    EXPECT_EQ(sandbox::im::inflateBody(body(4999)), std::nullopt);
    EXPECT_EQ(sandbox::im::inflateBody(body(4900)), std::nullopt);
    EXPECT_EQ(sandbox::im::inflateBody(body(5000), 4999), std::nullopt);
}

}  // namespace

namespace {

// Connections that come and go give their threads back: thousands of them leave the server
// with a few threads, serving as before; at most a bounded number are served at once.
TEST(MessengerServerTest, ConnectionsThatEndGiveTheirThreadsBack) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto* road = dynamic_cast<sandbox::MessengerRoad*>(server.road("messenger"));
    ASSERT_NE(road, nullptr);
    const auto connectAndClose = [](int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    };
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(connectAndClose(i % 2 ? road->messengerPort() : road->allotPort())) << i;
    }
    // Each ended connection's thread is given back at a later accept: a few may still wait.
    test::TestEnvironment env;
    ASSERT_TRUE(env.runUntil([&] {
        connectAndClose(road->messengerPort());
        return road->connectionThreads() < 64;
    }, 30)) << road->connectionThreads();
}

}  // namespace
