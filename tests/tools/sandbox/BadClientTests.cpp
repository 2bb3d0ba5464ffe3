// The sandbox against clients that misbehave, over plain sockets on loopback: replies that
// must end by their own framing, idle and slow connections that must not hold up others, and
// bodies too large for it that must be refused without being kept.
#include "sandbox/MarketplaceSandbox.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RecentList.h"
#include "sandbox/SandboxServer.h"
#include "support/MemoryWatch.h"
#include "support/Sanitizers.h"
#include "support/TcpServer.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Reply {
    bool complete = false;  // a whole reply, as its own framing says
    size_t length = 0;      // its bytes on the wire, when complete
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // without the chunk framing
};

// The reply at the start of `bytes` when all of it is there (interim 1xx replies skipped);
// a reply framed by neither a length nor chunks never counts as whole.
Reply parseReply(const std::string_view all) {
    Reply reply;
    std::string_view bytes = all;
    for (;;) {
        size_t headEnd = bytes.find("\r\n\r\n");
        if (headEnd == std::string_view::npos || bytes.substr(0, 9).find("HTTP/1.") != 0)
            return reply;
        std::string_view head = bytes.substr(0, headEnd);
        reply.status = std::atoi(std::string(head.substr(9, 3)).c_str());
        reply.headers.clear();
        for (size_t at = head.find("\r\n"); at != std::string_view::npos;) {
            size_t next = head.find("\r\n", at + 2);
            std::string_view line = head.substr(at + 2, next == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : next - at - 2);
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                size_t value = line.find_first_not_of(' ', colon + 1);
                reply.headers[base::asciiLowercase(line.substr(0, colon))] =
                    value == std::string_view::npos ? "" : std::string(line.substr(value));
            }
            at = next;
        }
        bytes = bytes.substr(headEnd + 4);
        if (reply.status >= 200)
            break;
    }
    if (base::asciiLowercase(reply.headers["transfer-encoding"]) == "chunked") {
        size_t at = 0;
        for (;;) {
            size_t lineEnd = bytes.find("\r\n", at);
            if (lineEnd == std::string_view::npos)
                return reply;
            size_t size = std::stoul(std::string(bytes.substr(at, lineEnd - at)), nullptr, 16);
            at = lineEnd + 2;
            if (bytes.size() < at + size + 2)
                return reply;
            if (size == 0) {
                reply.complete = bytes.substr(at, 2) == "\r\n";
                reply.length = all.size() - bytes.size() + at + 2;
                return reply;
            }
            reply.body.append(bytes.substr(at, size));
            at += size + 2;
        }
    }
    if (reply.headers.count("content-length") == 0)
        return reply;
    size_t length = std::stoul(reply.headers["content-length"]);
    if (bytes.size() >= length) {
        reply.body = std::string(bytes.substr(0, length));
        reply.complete = true;
        reply.length = all.size() - bytes.size() + length;
    }
    return reply;
}

milliseconds left(SteadyClock::time_point until) {
    return std::max(0ms, std::chrono::duration_cast<milliseconds>(until - SteadyClock::now()));
}

// A client on a plain non-blocking socket, for what an HTTP library would not send or would
// hide. Every wait is bounded.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(test::connectToLoopback(port)) {
        if (socket_ >= 0 && ::fcntl(socket_, F_SETFL, O_NONBLOCK) != 0)
            close();
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return socket_ >= 0; }

    // Sends all of `bytes` within the bound; false when the server stopped taking them.
    bool send(std::string_view bytes, milliseconds bound = 3s) {
        auto until = SteadyClock::now() + bound;
        while (!bytes.empty()) {
            if (!waitFor(POLLOUT, left(until)))
                return false;
            ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN)
                return false;
            if (sent > 0)
                bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // Reads until a whole reply has arrived, the server closed or the bound passed; a whole
    // reply is taken off what was received.
    Reply readReply(milliseconds bound = 3s) {
        auto until = SteadyClock::now() + bound;
        for (;;) {
            Reply reply = parseReply(received_);
            if (reply.complete)
                received_.erase(0, reply.length);
            if (reply.complete || !receive(left(until)))
                return reply;
        }
    }
    // Tells the server nothing more comes (a client does so once it has its reply).
    void finishSending() { ::shutdown(socket_, SHUT_WR); }

    // Sends `head`, then `bodyBytes` of body (in 64 KB chunks of the chunked framing when
    // asked) for as long as the server takes them, reading meanwhile; the reply, once whole
    // or when the server closed or the bound passed.
    Reply upload(const std::string& head, size_t bodyBytes, bool chunked, milliseconds bound) {
        auto until = SteadyClock::now() + bound;
        const std::string piece(64 * 1024, 'x');
        const std::string chunk = chunked ? "10000\r\n" + piece + "\r\n" : piece;
        std::string pending = head;
        size_t queued = 0;  // body bytes put in `pending` so far
        bool sending = true;
        while (left(until) > 0ms) {
            Reply reply = parseReply(received_);
            if (reply.complete)
                return reply;
            if (pending.empty() && sending) {
                if (queued < bodyBytes) {
                    pending = chunk;
                    queued += piece.size();
                } else {
                    pending = chunked ? "0\r\n\r\n" : "";
                    sending = false;
                }
            }
            pollfd entry{socket_, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&entry, 1, static_cast<int>(std::min(left(until), 50ms).count())) <= 0)
                continue;
            if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!receive(0ms))
                    return parseReply(received_);
            } else if (entry.revents & POLLOUT) {
                ssize_t sent = ::send(socket_, pending.data(), pending.size(), MSG_NOSIGNAL);
                if (sent > 0) {
                    pending.erase(0, static_cast<size_t>(sent));
                } else if (sent < 0 && errno != EAGAIN) {
                    pending.clear();  // the server stopped reading: only its reply is left
                    sending = false;
                }
            }
        }
        return parseReply(received_);
    }

    // True when the server closes the connection within the bound (what it sends is kept).
    bool closedByServer(milliseconds bound) {
        auto until = SteadyClock::now() + bound;
        while (left(until) > 0ms) {
            if (!receive(left(until)))
                return closed_;
        }
        return false;
    }
    const std::string& received() const { return received_; }

private:
    bool waitFor(short events, milliseconds wait) {
        pollfd entry{socket_, events, 0};
        return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
    }
    // Adds what has arrived within `wait`; false at the end of the stream or on time-out.
    bool receive(milliseconds wait) {
        if (closed_ || !waitFor(POLLIN, wait))
            return false;
        char bytes[65536];
        ssize_t n = ::recv(socket_, bytes, sizeof(bytes), 0);
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        received_.append(bytes, static_cast<size_t>(n));
        return true;
    }
    void close() {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }

    int socket_ = -1;
    std::string received_;
    bool closed_ = false;
};

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class BadClientTest : public testing::Test {
protected:
    // A sandbox whose body limit is small beside the bodies sent, and whose timeouts are short.
    void start(sandbox::Limits limits) {
        std::string data = base::appendPath(base::Sandbox::root(), "sandbox-data");
        server_ = std::make_unique<sandbox::MarketplaceSandbox>(
            sandbox::Options{.dataFolder = data, .limits = limits});
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(limits())); }
    static sandbox::Limits limits() {
        sandbox::Limits limits;
        limits.maxBodyBytes = 1024 * 1024;
        return limits;
    }
    std::unique_ptr<RawConnection> connect() {
        return std::make_unique<RawConnection>(server_->port());
    }
    // The health document fetched on a connection of its own; its reply.
    Reply health(milliseconds bound = 3s) {
        RawConnection connection(server_->port());
        if (!connection.connected() || !connection.send(get("/health")))
            return {};
        return connection.readReply(bound);
    }

    std::unique_ptr<sandbox::MarketplaceSandbox> server_;
};

// The reply ends with its terminating chunk while the connection stays open, so a client
// reading to the end is not left waiting; the next request on it is answered too.
TEST_F(BadClientTest, BigPipeWithoutValidApisGetsACompleteReply) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_->road("gateway"));
    ASSERT_NE(gateway, nullptr);
    const std::string path = sandbox::GatewayBigPipe::kEndpointPath;
    auto connection = connect();
    ASSERT_TRUE(connection->connected());
    const char* queries[] = {"", "?t=1", "?apis=", "?apis=not%20json", "?apis=%7B%22api%22%3A1%7D",
                             "?apis=%5B%5D"};
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        ASSERT_TRUE(connection->send(get(path + query)));
        Reply reply = connection->readReply(2s);
        ASSERT_TRUE(reply.complete) << connection->received();
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.headers["bigpipe"], "true");
        ASSERT_GE(reply.body.size(), 4u);
        std::string frame = reply.body.substr(4);
        size_t length = 0;
        for (int i = 0; i < 4; ++i)
            length = length * 256 + static_cast<unsigned char>(reply.body[i]);
        EXPECT_EQ(length, frame.size());
        EXPECT_EQ(base::parseJson(frame).value_or(nullptr),
                  (base::Json{{"ret", {"FAIL_SYS_ILLEGAL_ARGUMENT::参数错误"}},
                              {"data", base::Json::object()}}));
    }

    // A planned empty body is an empty reply, ended all the same.
    gateway->bigPipe().plan({.rawBody = ""});
    ASSERT_TRUE(connection->send(get(path + "?apis=%5B%5D")));
    Reply empty = connection->readReply(2s);
    ASSERT_TRUE(empty.complete) << connection->received();
    EXPECT_EQ(empty.body, "");
    EXPECT_FALSE(connection->closedByServer(0ms));
}

// Every connection has a thread of its own: idle ones, heads that never end and bodies that
// never come leave the others served at once, and the stop does not wait for them.
TEST_F(BadClientTest, IdleAndSlowConnectionsDoNotDelayOthers) {
    // Timeouts longer than any wait of a busy machine: a server that came to the others only
    // once the stalled connections had timed out would have closed those first.
    server_.reset();
    sandbox::Limits slow = limits();
    slow.idleTimeout = slow.readTimeout = slow.requestTimeout = 120s;
    ASSERT_NO_FATAL_FAILURE(start(slow));
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 32; ++i)
        stalled.push_back(connect());
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(connect());
        ASSERT_TRUE(stalled.back()->send("POST /as/rest/api.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(connect());
        ASSERT_TRUE(stalled.back()->send(
            "POST /as/rest/api.do HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n\r\nappKey=21"));
    }
    for (const auto& connection : stalled)
        ASSERT_TRUE(connection->connected());

    for (int round = 0; round < 3; ++round) {
        Reply reply = health(30s);
        EXPECT_TRUE(reply.complete);
        EXPECT_EQ(reply.status, 200);
    }
    // Answered while every stalled connection is still open (a closed one reads its end at
    // once).
    for (const auto& connection : stalled)
        EXPECT_FALSE(connection->closedByServer(10ms));

    auto started = SteadyClock::now();
    server_->stop();
    EXPECT_LT(SteadyClock::now() - started, slow.idleTimeout / 2)
        << "the stop waited for the stalled connections";
    for (const auto& connection : stalled)
        EXPECT_TRUE(connection->closedByServer(30s));
}

// A connection with no next request is closed after the idle time; a request whose bytes
// trickle in is answered 408 in the road's form once its time is up, however steadily they
// come.
TEST_F(BadClientTest, IdleAndTricklingConnectionsAreClosed) {
    server_.reset();
    sandbox::Limits limits;
    limits.idleTimeout = 200ms;
    limits.requestTimeout = 400ms;
    limits.readTimeout = 60s;  // far past the request's time, so that only the latter can end it
    ASSERT_NO_FATAL_FAILURE(start(limits));

    auto unused = connect();
    auto used = connect();
    ASSERT_TRUE(unused->connected() && used->connected());
    ASSERT_TRUE(used->send(get("/health")));
    EXPECT_EQ(used->readReply().status, 200);
    EXPECT_TRUE(unused->closedByServer(30s));
    EXPECT_TRUE(used->closedByServer(30s));

    const std::pair<std::string, base::Json> slowStarts[] = {
        {"POST /as/rest/api.do HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ",
         base::Json::parse(sandbox::AppServerRoad::replyBody(sandbox::AppServerRoad::kBadRequest,
                                                            "请求超时"))},
        // Before the path is known the refusal is plain text.
        {"GET /as/rest/", "request too slow\n"},
    };
    for (const auto& [start, form] : slowStarts) {
        SCOPED_TRACE(start);
        auto slow = connect();
        ASSERT_TRUE(slow->connected());
        ASSERT_TRUE(slow->send(start));
        auto started = SteadyClock::now();
        Reply reply;
        // One byte whenever 40 ms pass without a reply: well within the read time each, so
        // only the request's own time ends it. A busy machine gets many times that time.
        while (!reply.complete && SteadyClock::now() - started < 30s) {
            reply = slow->readReply(40ms);
            if (!reply.complete && !slow->send("a"))
                break;
        }
        if (!reply.complete)
            reply = slow->readReply(10s);
        ASSERT_TRUE(reply.complete) << slow->received();
        EXPECT_EQ(reply.status, 408);
        EXPECT_EQ(base::parseJson(reply.body).value_or(base::Json(reply.body)), form);
        EXPECT_LT(SteadyClock::now() - started, 20 * limits.requestTimeout);
        slow->finishSending();
        EXPECT_TRUE(slow->closedByServer(30s));
    }
}

// Bodies over the limit, declared or chunked, get 413 in the road's own form and a closed
// connection; nothing of them is kept, the memory does not grow with them, and the server
// goes on serving.
TEST_F(BadClientTest, OversizeBodiesAreRefusedWithoutBeingKept) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_->road("gateway"));
    auto* appServer = dynamic_cast<sandbox::AppServerRoad*>(server_->road("appserver"));
    auto* analytics = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server_->road("analytics"));
    ASSERT_TRUE(gateway && appServer && analytics);
    const size_t kBody = 32 * 1024 * 1024;  // 32 times the limit
    enum class Sent { Declared, DeclaredAfterContinue, Chunked };
    struct RoadCase {
        std::string path;
        std::string type;
        base::Json form;
    };
    const RoadCase roads[] = {
        {"/gw/rest/api3.do?api=test.item.search", "application/x-www-form-urlencoded",
         {{"ret", {"FAIL_SYS_REQUEST_TOO_LARGE::请求体过大"}}, {"data", base::Json::object()}}},
        {"/as/rest/api.do", "application/x-www-form-urlencoded",
         base::Json::parse(sandbox::AppServerRoad::replyBody(sandbox::AppServerRoad::kBadRequest,
                                                            "请求体过大"))},
        {"/ut/rest/ur?ak=1", "multipart/form-data; boundary=b",
         {{"success", "fail"}, {"reason", "request body too large"}}},
        {"/top/router/rest", "application/x-www-form-urlencoded",
         {{"error_response",
           {{"code", 413},
            {"msg", "request body too large"},
            {"sub_code", "isv.request-too-large"},
            {"sub_msg", "request body too large"}}}}},
    };
    test::MemoryWatch memory;
    ASSERT_TRUE(memory.readable());
    for (const RoadCase& road : roads) {
        for (Sent sent : {Sent::Declared, Sent::DeclaredAfterContinue, Sent::Chunked}) {
            SCOPED_TRACE(road.path + " " + std::to_string(static_cast<int>(sent)));
            std::string head = "POST " + road.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                               "Content-Type: " + road.type + "\r\n";
            if (sent == Sent::Chunked)
                head += "Transfer-Encoding: chunked\r\n\r\n";
            else
                head += "Content-Length: " + std::to_string(kBody) + "\r\n";
            if (sent == Sent::DeclaredAfterContinue)
                head += "Expect: 100-continue\r\n\r\n";
            else if (sent == Sent::Declared)
                head += "\r\n";
            auto connection = connect();
            ASSERT_TRUE(connection->connected());
            // A client that waits for "100 Continue" sends nothing before it.
            Reply reply = sent == Sent::DeclaredAfterContinue && connection->send(head)
                              ? connection->readReply(3s)
                              : connection->upload(head, kBody, sent == Sent::Chunked, 5s);
            ASSERT_TRUE(reply.complete) << connection->received().substr(0, 300);
            EXPECT_EQ(reply.status, 413);
            EXPECT_EQ(reply.headers["connection"], "close");
            EXPECT_EQ(base::parseJson(reply.body).value_or(nullptr), road.form) << reply.body;
            connection->finishSending();
            EXPECT_TRUE(connection->closedByServer(3s));
        }
    }
    const long grown = memory.grownKiB();
    // Under a sanitizer the watch counts live heap blocks only at its samples, which this test
    // does not take while the bodies arrive, so only the plain peak is checked.
    if (!test::underSanitizer()) {
        EXPECT_LT(grown, 12 * 1024) << "kB more at the peak";
    }
    EXPECT_TRUE(gateway->calls().empty());
    EXPECT_TRUE(appServer->calls().empty());
    EXPECT_TRUE(analytics->uploads().empty());

    Reply after = health();
    EXPECT_TRUE(after.complete);
    EXPECT_EQ(after.status, 200);
}

// Up to the limit a body is taken, chunked or not; an encoded body and a head too large are
// refused in the road's form.
TEST_F(BadClientTest, BodiesWithinTheLimitPassAndOtherOversizeInputIsRefused) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_->road("gateway"));
    ASSERT_NE(gateway, nullptr);
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        auto connection = connect();
        ASSERT_TRUE(connection->connected());
        // Chunked, the framing counts: 15 bytes of it around one chunk.
        std::string body(limits().maxBodyBytes - (chunked ? 15 : 0), 'p');
        std::string head = "POST /gw/rest/api3.do?api=test.big HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/octet-stream\r\n";
        if (chunked) {
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", body.size());
            ASSERT_TRUE(connection->send(head + "Transfer-Encoding: chunked\r\n\r\n" + size +
                                         body + "\r\n0\r\n\r\n"));
        } else {
            ASSERT_TRUE(connection->send(head + "Content-Length: " +
                                         std::to_string(body.size()) + "\r\n\r\n" + body));
        }
        Reply reply = connection->readReply();
        ASSERT_TRUE(reply.complete) << connection->received().substr(0, 300);
        EXPECT_EQ(reply.status, 200);
        // Answered by the road (the call carries no app key), the body read whole.
        EXPECT_EQ(base::parseJson(reply.body).value_or(nullptr)["ret"][0],
                  "FAIL_SYS_APPKEY_NOT_EXIST::应用不存在");
        auto calls = gateway->calls("test.big");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().body.size(), body.size());
    }

    struct Case {
        const char* name;
        std::string request;
        int status;
        base::Json form;  // a string for a plain text reply
    };
    const Case cases[] = {
        {"gzip body",
         "POST /gw/rest/api3.do HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: gzip\r\n"
         "Content-Length: 4\r\n\r\nabcd",
         415,
         {{"ret", {"FAIL_SYS_UNSUPPORTED_ENCODING::不支持的内容编码"}},
          {"data", base::Json::object()}}},
        {"head over 64 KB",
         "GET /zds/channel.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " +
             std::string(70 * 1024, 'h') + "\r\n\r\n",
         431,
         {{"code", 431}, {"message", "request head too large"}}},
        {"request line over 64 KB", "GET /zds/" + std::string(70 * 1024, 'r') + " HTTP/1.1\r\n\r\n",
         431, "request head too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = connect();
        ASSERT_TRUE(connection->connected());
        connection->send(c.request);  // the server may stop reading before the end
        Reply reply = connection->readReply();
        ASSERT_TRUE(reply.complete) << connection->received().substr(0, 300);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(base::parseJson(reply.body).value_or(base::Json(reply.body)), c.form);
        connection->finishSending();
        EXPECT_TRUE(connection->closedByServer(3s));
    }
}

// A multipart body that stops before its closing boundary cannot be parsed by the HTTP
// library; the messenger's web services answer it in their own {"code","msg"} form (not an
// empty 400), on every one of their paths, and the sandbox goes on answering.
TEST_F(BadClientTest, AMultipartWithoutItsEndGetsTheRoadsErrorForm) {
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"file_data\"; filename=\"a.jpg\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\n\xFF\xD8xyz\r\n";  // no "--b--"
    const base::Json pnweb = {{"code", 400}, {"msg", "malformed request"}};
    struct Case {
        const char* path;
        int status;
        base::Json form;
    };
    const Case cases[] = {
        {"/pnweb/upload?token=t", 200, pnweb},  // the service answers its errors in the body
        {"/pnweb/api/pzuser/updateAvatar.json", 200, pnweb},
        {"/pnweb/no/such/road", 200, pnweb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto connection = connect();
        ASSERT_TRUE(connection->connected());
        ASSERT_TRUE(connection->send(std::string("POST ") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                     "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body));
        Reply reply = connection->readReply();
        ASSERT_TRUE(reply.complete) << connection->received().substr(0, 300);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(base::parseJson(reply.body).value_or(base::Json(reply.body)), c.form);
        EXPECT_EQ(health().status, 200);
    }
}

// JSON nested thousands of arrays deep reaches every road that reads JSON from a request,
// before and after its checks: 20,000 deep in a body, 4,000 where the HTTP library takes
// no more than 8 KB (a URL, a form it parses itself). Each road answers in its own error
// form, and the sandbox goes on answering.
TEST_F(BadClientTest, DeeplyNestedJsonGetsTheRoadsErrorForm) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_->road("gateway"));
    ASSERT_NE(gateway, nullptr);
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string deep = nested(20000), shallower = nested(4000);
    auto post = [](const std::string& target, const std::string& type, const std::string& body) {
        return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string form = "application/x-www-form-urlencoded";
    struct Case {
        const char* road;
        std::string request;
        base::Json reply;
        bool framed = false;  // the reply is one big-pipe frame: 4 bytes of length, then it
    };
    const Case cases[] = {
        {"gateway", post("/gw/rest/api3.do?api=test.deep&v=1.0", form, "data=" + deep),
         {{"api", "test.deep"}, {"v", "1.0"}, {"ret", {"FAIL_SYS_APPKEY_NOT_EXIST::应用不存在"}},
          {"data", base::Json::object()}}},
        {"big pipe", get("/gw/rest/bigPipe.do?apis=" + shallower),
         {{"ret", {"FAIL_SYS_ILLEGAL_ARGUMENT::参数错误"}}, {"data", base::Json::object()}}, true},
        {"app server", post("/as/rest/api.do", form, "api=test.deep&data=" + shallower),
         {{"ret", {{"retCod", -2}, {"retMsg", "请求格式错误"}}}, {"data", base::Json::object()}}},
        {"cashier", post("/cashier/gateway.do", "application/octet-stream", deep),
         {{"data", {{"params", {{"state", "4000"}, {"errorMessage", "订单信息有误"}}}}}}},
        {"collector's configuration", post("/ut/rest/gc", form, "cf=" + shallower),
         {{"success", "fail"}, {"reason", "unknown app"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        auto connection = connect();
        ASSERT_TRUE(connection->connected());
        ASSERT_TRUE(connection->send(c.request));
        Reply reply = connection->readReply();
        ASSERT_TRUE(reply.complete) << connection->received().substr(0, 300);
        const std::string body = c.framed ? reply.body.substr(std::min<size_t>(4, reply.body.size())) : reply.body;
        EXPECT_EQ(base::parseJson(body).value_or(base::Json(body)), c.reply);
        EXPECT_EQ(health().status, 200);
    }
    ASSERT_FALSE(gateway->calls("test.deep").empty());
    EXPECT_TRUE(gateway->calls("test.deep").back().params["data"].is_string());
}

// The roads keep their latest calls only: many calls, or a few large ones, leave a bounded
// record whose newest call is always there.
TEST_F(BadClientTest, TheRecordOfCallsKeepsTheLatestWithinItsBounds) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_->road("gateway"));
    ASSERT_NE(gateway, nullptr);
    auto connection = connect();
    ASSERT_TRUE(connection->connected());
    const size_t kCalls = sandbox::RecentList<sandbox::GatewayRoad::Call>::kMaxEntries + 44;
    for (size_t i = 1; i <= kCalls; ++i) {
        ASSERT_TRUE(connection->send(get("/gw/rest/api3.do?api=test.count&n=" + std::to_string(i))));
        ASSERT_TRUE(connection->readReply().complete);
    }
    auto calls = gateway->calls("test.count");
    ASSERT_EQ(calls.size(), sandbox::RecentList<sandbox::GatewayRoad::Call>::kMaxEntries);
    EXPECT_EQ(calls.front().params["n"], std::to_string(kCalls - calls.size() + 1));
    EXPECT_EQ(calls.back().params["n"], std::to_string(kCalls));

    // Bodies just under the server's limit: only as many as the record's budget holds stay.
    const std::string body(limits().maxBodyBytes - 1024, 'b');
    const size_t kLarge = 24;
    for (size_t i = 1; i <= kLarge; ++i) {
        std::string target = "/gw/rest/api3.do?api=test.large&n=" + std::to_string(i);
        ASSERT_TRUE(connection->send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                     "Content-Type: application/octet-stream\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body));
        ASSERT_TRUE(connection->readReply().complete);
    }
    calls = gateway->calls("test.large");
    ASSERT_FALSE(calls.empty());
    EXPECT_LT(calls.size(), kLarge);
    EXPECT_LE(calls.size() * body.size(), sandbox::RecentList<sandbox::GatewayRoad::Call>::kMaxBytes);
    EXPECT_EQ(calls.back().params["n"], std::to_string(kLarge));
    EXPECT_EQ(calls.back().body, body);
    EXPECT_TRUE(gateway->calls("test.count").empty());
}

// A handler that throws fails its own request only: the failure is noted, the reply is the
// road's refusal with 500 (nothing the handler had put in it), and the connection and the
// server go on.
TEST(SandboxServerTest, AThrowingHandlerFailsItsRequestOnly) {
    std::vector<std::pair<std::string, std::string>> failures;
    std::mutex failuresLock;
    sandbox::SandboxServer server(
        sandbox::Limits{},
        [](const std::string& path, int status, httplib::Response& response) {
            response.status = status;
            response.set_content("refused " + path, "text/plain");
        },
        [&](const std::string& path, const std::string& what) {
            std::lock_guard lock(failuresLock);
            failures.emplace_back(path, what);
        });
    server.Get("/boom", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("half an answer", "text/html");
        throw std::out_of_range("stoll");
    });
    server.Get("/odd", [](const httplib::Request&, httplib::Response&) { throw 7; });
    server.Get("/fine", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { server.listen_after_bind(); });
    // (A stop before the loop runs would be ignored, and the join would wait for ever.)
    for (auto until = SteadyClock::now() + 5s; !server.is_running() && SteadyClock::now() < until;)
        std::this_thread::yield();
    if (!server.is_running()) {
        listener.detach();
        FAIL() << "the server did not start";
    }
    struct Stop {
        sandbox::SandboxServer& server;
        std::thread& listener;
        ~Stop() {
            server.stop();
            listener.join();
        }
    } stop{server, listener};

    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    for (const std::string path : {"/boom", "/odd"}) {
        ASSERT_TRUE(connection.send(get(path)));
        const Reply reply = connection.readReply();
        ASSERT_TRUE(reply.complete) << path;
        EXPECT_EQ(reply.status, 500) << path;
        EXPECT_EQ(reply.body, "refused " + path);
    }
    ASSERT_TRUE(connection.send(get("/fine")));
    const Reply fine = connection.readReply();
    ASSERT_TRUE(fine.complete);
    EXPECT_EQ(fine.status, 200);
    EXPECT_EQ(fine.body, "fine");
    std::lock_guard lock(failuresLock);
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{{"/boom", "stoll"}, {"/odd", "unknown"}}));
}

}  // namespace
