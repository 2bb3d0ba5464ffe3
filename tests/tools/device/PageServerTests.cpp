// The device page's server over real loopback HTTP: the page, frames only when pixels
// changed, input that reaches the app, the log stream, and nothing else.
#include "device/PageServer.h"

#include <condition_variable>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/AudioPlayer.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "device/Frames.h"
#include "device/InputMapper.h"
#include "device/Screen.h"
#include "support/MemoryWatch.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A client on a bare socket, for what no browser does: trickle a request, leave it unfinished
// or send more than the page takes.
class RawClient {
public:
    explicit RawClient(int port) : fd_(test::connectToLoopback(port)), connected_(fd_ >= 0) {}
    ~RawClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }

    // False once the server no longer takes bytes (it closed, or stopped reading for 5 s).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            pollfd writable{fd_, POLLOUT, 0};
            if (::poll(&writable, 1, 5000) <= 0)
                return false;
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (sent > 0)
                bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    bool answered() const {
        pollfd readable{fd_, POLLIN, 0};
        return ::poll(&readable, 1, 0) > 0;
    }

    // Reads what the server sends until it closes the connection: true when it did within `wait`.
    bool closedWithin(milliseconds wait) {
        const auto until = SteadyClock::now() + wait;
        for (;;) {
            const int got = readSome(until);
            if (got <= 0)
                return got == 0;
        }
    }

    // Reads what the server sends until `text` has come: true when it did within `wait`.
    bool receivedWithin(std::string_view text, milliseconds wait) {
        const auto until = SteadyClock::now() + wait;
        while (received_.find(text) == std::string::npos) {
            if (readSome(until) <= 0)
                return false;
        }
        return true;
    }

    const std::string& received() const { return received_; }

private:
    // Adds what the server sends next to `received_`: 1 when something came, 0 when the server
    // closed the connection, -1 when nothing came by `until`.
    int readSome(SteadyClock::time_point until) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - SteadyClock::now());
        pollfd readable{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return -1;
        char buffer[4096];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return 0;
        received_.append(buffer, static_cast<size_t>(got));
        return 1;
    }

    int fd_;
    bool connected_ = false;
    std::string received_;
};

size_t threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:"))
            return std::stoul(line.substr(8));
    }
    return 0;
}

class PageServerTest : public testing::Test {
protected:
    PageServerTest() {
        window->setBackgroundColor(ui::Color::rgba(1, 1, 1));
        window->makeKeyAndVisible();
        label->setText("Hello");
        window->addSubview(label);
    }

    void SetUp() override {
        ASSERT_TRUE(server.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(5, 0);
    }

    // The first `count` events of the log stream.
    std::string logEvents(size_t count) {
        std::string stream;
        client->Get("/log", [&](const char* data, size_t length) {
            stream.append(data, length);
            size_t events = 0;
            for (size_t at = stream.find("\n\n"); at != std::string::npos; at = stream.find("\n\n", at + 2))
                ++events;
            return events < count;
        });
        return stream;
    }

    static std::string loggedTime() {
        return base::formatDate(base::Date(base::Clock::now()), "HH:mm:ss.SSS");
    }

    // What the page itself sends with its input.
    httplib::Headers pageHeaders() const { return {{"X-Device-Token", server.inputToken()}}; }

    bool publishIfChanged(uint64_t inputsApplied = 0) {
        auto png = frames.nextFrame();
        if (png)
            server.publishFrame(std::move(*png), inputsApplied);
        return png.has_value();
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Window::screenBounds());
    std::shared_ptr<ui::Label> label = ui::Label::create({20, 100, 200, 30});
    device::InputMapper mapper{2};
    device::FrameSource frames;
    device::PageServer server{[this](const base::Json& event) { mapper.apply(event); },
                              std::chrono::milliseconds(200)};
    std::unique_ptr<httplib::Client> client;
};

TEST_F(PageServerTest, FramesArePngOfTheWholeScreenSentOnlyWhenPixelsChange) {
    ASSERT_TRUE(publishIfChanged());
    auto first = client->Get("/frame?after=0");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(first->get_header_value("X-Frame"), "1");
    auto decoded = ui::decodePNG({reinterpret_cast<const uint8_t*>(first->body.data()), first->body.size()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 640);
    EXPECT_EQ(decoded->height, 1136);
    // Pixel for pixel the screen a journey's snapshot shows.
    auto screen = device::captureScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(decoded->pixels == screen->bitmap().pixels);

    // Nothing changed: no new frame, and a page waiting for one hears 204 at the end of the wait.
    label->setNeedsDisplay();
    EXPECT_FALSE(publishIfChanged());
    auto none = client->Get("/frame?after=1");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 204);

    // Each frame names how many input events the phone had applied when it was drawn.
    EXPECT_EQ(first->get_header_value("X-Input"), "0");
    label->setText("Changed");
    ASSERT_TRUE(publishIfChanged(3));
    auto second = client->Get("/frame?after=1");
    ASSERT_TRUE(second);
    ASSERT_EQ(second->status, 200);
    EXPECT_EQ(second->get_header_value("X-Frame"), "2");
    EXPECT_EQ(second->get_header_value("X-Input"), "3");
    EXPECT_NE(second->body, first->body);
    EXPECT_EQ(client->Get("/frame?after=x")->status, 400);
}

TEST_F(PageServerTest, InputPostedReachesTheAppOnTheMainLoopInOrder) {
    int taps = 0;
    auto button = ui::Button::create({100, 200, 100, 44});
    button->addTarget(nullptr, [&](ui::Control&, unsigned) { ++taps; }, ui::ControlEventTouchUpInside);
    window->addSubview(button);

    auto posted = client->Post("/input", pageHeaders(),
                               R"([{"type":"down","x":300,"y":440},{"type":"up","x":300,"y":440}])",
                               "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 202);
    EXPECT_TRUE(env.runUntil([&] { return taps == 1; }));

    auto bad = client->Post("/input", pageHeaders(), "down at 3,4", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

// Another web site open in the same browser can post to this address, and reach it through a
// name of its own that resolves to 127.0.0.1: it neither gives input nor reads the page.
TEST_F(PageServerTest, InputAndPagesOnlyForThePageItself) {
    int applied = 0;
    device::PageServer page{[&](const base::Json&) { ++applied; }};
    ASSERT_TRUE(page.start(0));
    httplib::Client own("127.0.0.1", page.port());
    const std::string token = page.inputToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_NE(token, server.inputToken());  // each launch its own

    // The page carries the token.
    auto html = own.Get("/");
    ASSERT_TRUE(html);
    EXPECT_NE(html->body.find("\"" + token + "\""), std::string::npos);
    EXPECT_EQ(html->body.find(device::PageServer::kInputTokenMark), std::string::npos);

    const std::string shake = R"({"type":"shake"})";
    struct Refused {
        const char* what;
        httplib::Headers headers;
        const char* type;
        int status;
    };
    const Refused refused[] = {
        {"a cross-site text/plain post", {{"X-Device-Token", token}}, "text/plain", 415},
        {"a form post", {}, "application/x-www-form-urlencoded", 415},
        {"JSON without the token", {}, "application/json", 403},
        {"JSON with another token", {{"X-Device-Token", std::string(32, '0')}}, "application/json", 403},
        {"a foreign host", {{"X-Device-Token", token}, {"Host", "rebound.example:" + std::to_string(page.port())}},
         "application/json", 403},
    };
    for (const Refused& r : refused) {
        auto reply = own.Post("/input", r.headers, shake, r.type);
        ASSERT_TRUE(reply) << r.what;
        EXPECT_EQ(reply->status, r.status) << r.what;
    }
    // Nothing the page keeps is shown under a foreign name.
    page.setAccounts(base::Json{{"shopper", "secret-pass"}});
    for (const char* path : {"/accounts", "/frame?after=0", "/", "/log"}) {
        auto reply = own.Get(path, {{"Host", "rebound.example:" + std::to_string(page.port())}});
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 403) << path;
        EXPECT_EQ(reply->body.find("secret-pass"), std::string::npos);
    }
    EXPECT_EQ(own.Get("/accounts", {{"Host", "localhost:" + std::to_string(page.port())}})->status, 200);

    auto taken = own.Post("/input", {{"X-Device-Token", token}}, shake, "application/json; charset=utf-8");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 202);
    EXPECT_TRUE(env.runUntil([&] { return applied == 1; }));
    EXPECT_EQ(applied, 1);
}

TEST_F(PageServerTest, ServesThePageAndTheLogAndNothingElse) {
    auto page = client->Get("/");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/frame?after="), std::string::npos);
    // No other site lays the page in a frame under a decoy of its own.
    EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
    EXPECT_EQ(page->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'");

    // A file beside the program and in the data folder is never served.
    const std::string secret = base::appendPath(base::Sandbox::root(), "secret.txt");
    std::ofstream(secret) << "secret";
    std::ofstream("secret.txt") << "secret";
    for (const char* path : {"/secret.txt", "/../secret.txt", "/index.html", "/frame/../secret.txt",
                             "/%2e%2e/secret.txt", "/log/x", "/input"}) {
        auto reply = client->Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        EXPECT_EQ(reply->body.find("secret"), std::string::npos) << path;
    }
    std::remove("secret.txt");

    server.publishLog("screen", "LoginViewController");
    EXPECT_EQ(logEvents(1), "data: {\"n\":1,\"kind\":\"screen\",\"text\":\"LoginViewController\",\"time\":\"" +
                                loggedTime() + "\"}\n\n");
}

TEST_F(PageServerTest, LogLinesCarryThePhonesTimeAndANewProcessTakesTheLogOver) {
    // The phone's clock, in its time zone (Shanghai), whatever the machine's says.
    base::Clock::setWall(1384129805.25);  // 2013-11-11 08:30:05.250 there
    server.publishLog("device", "launched");
    base::Clock::setWall(1384129866);
    server.publishLog("request", "GET http://127.0.0.1/gw/ -> 200");
    EXPECT_NE(logEvents(2).find("\"time\":\"08:30:05.250\""), std::string::npos);

    const std::string saved = base::appendPath(base::Sandbox::tmp(), "log.jsonl");
    ASSERT_TRUE(server.saveLog(saved));
    device::PageServer next{[](const base::Json&) {}};
    next.takeOverLog(saved);
    EXPECT_FALSE(base::fileExists(saved));
    next.publishLog("device", "launched");
    ASSERT_TRUE(next.start(0));
    client = std::make_unique<httplib::Client>("127.0.0.1", next.port());
    client->set_read_timeout(5, 0);
    const std::string stream = logEvents(3);
    for (const char* entry : {"{\"n\":1,\"kind\":\"device\",\"text\":\"launched\",\"time\":\"08:30:05.250\"}",
                              "{\"n\":2,\"kind\":\"request\",\"text\":\"GET http://127.0.0.1/gw/ -> 200\",\"time\":\"08:31:06.000\"}",
                              "{\"n\":3,\"kind\":\"device\",\"text\":\"launched\",\"time\":\"08:31:06.000\"}"})
        EXPECT_NE(stream.find(entry), std::string::npos) << entry << " in " << stream;
}

// A 10 MB link opened from outside is logged by its start: the 500 entries kept stay small.
TEST_F(PageServerTest, AnEntryKeepsTheStartOfALongText) {
    server.publishLog("url", "darev://x/?" + std::string(10 * 1024 * 1024, 'a'));
    const std::string stream = logEvents(1);
    EXPECT_LT(stream.size(), 4000u);
    EXPECT_NE(stream.find("darev://x/?aaaa"), std::string::npos);
    EXPECT_NE(stream.find("(10485771 bytes)"), std::string::npos) << stream.substr(stream.size() - 100);
}

TEST_F(PageServerTest, TheSpeakersLatestClipIsAnnouncedAndServed) {
    auto none = client->Get("/sound");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);

    const base::Data first = base::Speaker::wavBytes(std::vector<int16_t>(8000, 1), 8000, 1);
    const base::Data second = base::Speaker::wavBytes(std::vector<int16_t>(4000, 2), 8000, 1);
    server.publishSound(first, 1.0);
    server.publishSound(second, 0.5);
    auto clip = client->Get("/sound?n=2");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->status, 200);
    EXPECT_EQ(clip->get_header_value("Content-Type"), "audio/wav");
    EXPECT_EQ(clip->body, std::string(second.begin(), second.end()));
    const std::string log = logEvents(2);
    EXPECT_NE(log.find("\"kind\":\"speaker\",\"text\":\"#1 1.0 s\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"kind\":\"speaker\",\"text\":\"#2 0.5 s\""), std::string::npos) << log;
}

}  // namespace

namespace {

// The page's input is small JSON: a body above the limit is answered 413 once the limit is
// read, whether its length is announced or it comes in chunks, and none of it is kept.
TEST_F(PageServerTest, ABodyAboveTheLimitIsRefusedAtTheLimitAndNeverKept) {
    const size_t limit = device::PageServer::kBodyLimit;
    // The limit itself is taken.
    const std::string largest = "[" + std::string(limit - 2, ' ') + "]";
    auto taken = client->Post("/input", pageHeaders(), largest, "application/json");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 202);

    const size_t size = 10 * 1024 * 1024;
    const std::string piece(64 * 1024, ' ');
    char chunkHead[32];
    std::snprintf(chunkHead, sizeof chunkHead, "%zx\r\n", piece.size());
    const std::string head = "POST /input HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                             "\r\nContent-Type: application/json\r\nX-Device-Token: " + server.inputToken() + "\r\n";
    struct Case {
        const char* what;
        std::string head;
        std::string piece;
    };
    const Case cases[] = {
        {"with its length", head + "Content-Length: " + std::to_string(size) + "\r\n\r\n", piece},
        {"in chunks", head + "Transfer-Encoding: chunked\r\n\r\n", chunkHead + piece + "\r\n"},
    };
    for (const Case& c : cases) {
        test::MemoryWatch memory;
        const auto start = SteadyClock::now();
        RawClient raw(server.port());
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send(c.head)) << c.what;
        for (size_t sent = 0; sent < size && !raw.answered() && raw.send(c.piece); sent += piece.size())
            memory.sample();
        EXPECT_TRUE(raw.closedWithin(milliseconds(5000))) << c.what;
        EXPECT_TRUE(raw.received().starts_with("HTTP/1.1 413")) << c.what << ": " << raw.received();
        // Well before a slow client's time is up.
        EXPECT_LT(SteadyClock::now() - start, device::PageServer::kRequestTime / 2) << c.what;
        // Far less than the body.
        EXPECT_LT(memory.grownKiB(), 4096) << c.what;
    }
}

// An input object of as many distinct keys as the limit holds is read in time linear in its
// size: the page answers at once and the app gets the whole object (a search through the keys
// took minutes over it).
TEST_F(PageServerTest, AnInputObjectOfManyKeysIsReadAtOnce) {
    size_t keys = 0;
    device::PageServer page{[&](const base::Json& event) { keys = event.size(); }};
    ASSERT_TRUE(page.start(0));
    httplib::Client own("127.0.0.1", page.port());
    own.set_read_timeout(60, 0);
    std::string body = "{";
    size_t sent = 0;
    for (; body.size() < device::PageServer::kBodyLimit - 32; ++sent)
        body += (sent ? ",\"" : "\"") + std::to_string(sent * 7919) + "\":1";
    body += "}";

    const auto start = SteadyClock::now();
    auto taken = own.Post("/input", {{"X-Device-Token", page.inputToken()}}, body, "application/json");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 202);
    EXPECT_TRUE(env.runUntil([&] { return keys == sent; }));
    // Well under a second in a plain build; 80,000 keys took over a minute when each key was
    // looked for among those before it.
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(10)) << sent << " keys";
}

// Clients that send a request a byte at a time, more of them than the page serves at once,
// neither hold the page nor take a thread each: the ones that have waited longest make room,
// and the page answers at once.
TEST_F(PageServerTest, SlowClientsDoNotHoldThePage) {
    const size_t threadsBefore = threadCount();
    const size_t extra = 16;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (size_t i = 0; i < device::PageServer::kMaxConnections + extra; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                      "\r\nX-Slow: "));
    }
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread trickle([&] {
        std::unique_lock guard(lock);
        while (!changed.wait_for(guard, milliseconds(100), [&] { return done; })) {
            for (auto& client : slow)
                client->send("a");
        }
    });
    auto finish = [&] {
        {
            std::lock_guard guard(lock);
            done = true;
        }
        changed.notify_all();
        trickle.join();
    };

    // Every connection beyond the bound closed one of the first.
    std::vector<pollfd> polled;
    for (auto& client : slow)
        polled.push_back({client->fd(), POLLIN, 0});
    size_t cut = 0;
    const auto until = SteadyClock::now() + std::chrono::seconds(5);
    while (cut < extra && SteadyClock::now() < until) {
        ::poll(polled.data(), polled.size(), 100);
        for (pollfd& p : polled) {
            if (p.fd >= 0 && p.revents != 0) {
                ++cut;
                p.fd = -1;  // counted
            }
        }
    }
    EXPECT_GE(cut, extra);
    EXPECT_LE(threadCount(), threadsBefore + device::PageServer::kMaxConnections + 1);

    ASSERT_TRUE(publishIfChanged());
    auto start = SteadyClock::now();
    auto page = client->Get("/");
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(1));
    start = SteadyClock::now();
    auto frame = client->Get("/frame?after=0");
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(1));
    finish();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 200);
}

// Log streams and frame requests that wait hold their threads as long as they run; with as
// many open as they may take, one more is refused at once and the page, its pictures and a
// frame that is there already still answer.
TEST_F(PageServerTest, StreamsLeaveRoomForThePage) {
    device::PageServer waiting{[](const base::Json&) {}, std::chrono::seconds(30)};
    ASSERT_TRUE(waiting.start(0));
    const std::string host = "Host: 127.0.0.1:" + std::to_string(waiting.port()) + "\r\n";
    const auto open = [&](const std::string& path) {
        auto raw = std::make_unique<RawClient>(waiting.port());
        if (raw->connected())
            raw->send("GET " + path + " HTTP/1.1\r\n" + host + "\r\n");
        return raw;
    };
    std::vector<std::unique_ptr<RawClient>> streams;
    for (size_t i = 0; i < device::PageServer::kMaxStreams; ++i) {
        streams.push_back(open("/log"));
        ASSERT_TRUE(streams.back()->connected());
    }
    for (auto& stream : streams) {
        ASSERT_TRUE(stream->receivedWithin("\r\n\r\n", std::chrono::seconds(5)));
        ASSERT_TRUE(stream->received().starts_with("HTTP/1.1 200")) << stream->received();
    }

    // One stream more of either kind is refused without waiting.
    httplib::Client other("127.0.0.1", waiting.port());
    other.set_read_timeout(5, 0);
    const auto statusOf = [&](const char* path) {
        std::optional<int> status;
        other.Get(
            path,
            [&](const httplib::Response& response) {
                status = response.status;
                EXPECT_TRUE(response.status != 503 || response.get_header_value("Retry-After") == "1");
                return false;  // the head is enough
            },
            [](const char*, size_t) { return false; });
        return status;
    };
    // As many more as there are connections left over: each refused, and kept open.
    std::vector<std::unique_ptr<RawClient>> refused;
    for (size_t i = device::PageServer::kMaxStreams; i < device::PageServer::kMaxConnections; ++i) {
        refused.push_back(open("/log"));
        ASSERT_TRUE(refused.back()->receivedWithin("\r\n\r\n", std::chrono::seconds(5)));
        EXPECT_TRUE(refused.back()->received().starts_with("HTTP/1.1 503")) << refused.back()->received();
    }
    for (const char* path : {"/log", "/frame?after=0"}) {
        const auto start = SteadyClock::now();
        EXPECT_EQ(statusOf(path), 503) << path;
        EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(3)) << path;
    }
    // Ordinary requests, each on a new connection, more of them than the threads left over.
    const size_t ordinary = device::PageServer::kMaxConnections - device::PageServer::kMaxStreams + 4;
    for (size_t i = 0; i < ordinary; ++i) {
        httplib::Client fresh("127.0.0.1", waiting.port());
        fresh.set_read_timeout(5, 0);
        for (const char* path : {"/", "/camera-pictures", "/accounts"}) {
            auto reply = fresh.Get(path);
            ASSERT_TRUE(reply) << path << " #" << i;
            EXPECT_EQ(reply->status, 200) << path << " #" << i;
        }
    }

    // A stream that ends gives its slot back (once the server finds the page gone), and a
    // frame request that waits takes it.
    streams.erase(streams.begin());
    std::unique_ptr<RawClient> frameWaiter;
    const auto until = SteadyClock::now() + std::chrono::seconds(10);
    while (!frameWaiter && SteadyClock::now() < until) {
        auto candidate = open("/frame?after=0");
        ASSERT_TRUE(candidate->connected());
        if (!candidate->receivedWithin("\r\n\r\n", std::chrono::seconds(3)))
            frameWaiter = std::move(candidate);  // no answer: it waits for a frame
    }
    ASSERT_TRUE(frameWaiter);
    EXPECT_EQ(statusOf("/log"), 503);

    // A frame that is there already is sent without a slot, and it answers the one waiting.
    waiting.publishFrame(base::Data{0x89, 'P', 'N', 'G'});
    EXPECT_TRUE(frameWaiter->receivedWithin("X-Frame: 1", std::chrono::seconds(5))) << frameWaiter->received();
    auto frame = other.Get("/frame?after=0");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 200);
}

// A request not all sent within its time is cut, however its bytes trickle; a page's log
// stream and a frame it waits for run longer, and the connection serves its next request.
TEST_F(PageServerTest, ARequestNotSentInTimeIsCut) {
    const milliseconds requestTime(300);
    device::PageServer timed{[](const base::Json&) {}, milliseconds(1500), requestTime};
    ASSERT_TRUE(timed.start(0));
    const std::string host = "Host: 127.0.0.1:" + std::to_string(timed.port()) + "\r\n";

    struct Case {
        const char* what;
        std::string sent;
        bool trickled;  // one more byte every 50 ms after `sent`
    };
    const Case cases[] = {
        {"a head sent a byte at a time", "GET / HTTP/1.1\r\n" + host + "X-Slow: ", true},
        {"a body left short",
         "POST /input HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 10\r\n\r\n[{}", false},
    };
    for (const Case& c : cases) {
        RawClient raw(timed.port());
        ASSERT_TRUE(raw.connected());
        const auto start = SteadyClock::now();
        ASSERT_TRUE(raw.send(c.sent));
        bool closed = false;
        while (!closed && SteadyClock::now() - start < std::chrono::seconds(5)) {
            closed = raw.closedWithin(milliseconds(50));
            if (!closed && c.trickled)
                raw.send("a");
        }
        EXPECT_TRUE(closed) << c.what;
        EXPECT_GE(SteadyClock::now() - start, requestTime) << c.what;
        EXPECT_LT(SteadyClock::now() - start, requestTime + std::chrono::seconds(3)) << c.what;
        EXPECT_TRUE(raw.received().starts_with("HTTP/1.1 408")) << c.what << ": " << raw.received();
    }

    httplib::Client own("127.0.0.1", timed.port());
    own.set_keep_alive(true);
    own.set_read_timeout(5, 0);
    auto none = own.Get("/frame?after=0");  // waits 1.5 s for a frame that does not come
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 204);
    auto page = own.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // The stream's first entry, and a second later the stream's sign of life.
    timed.publishLog("device", "launched");
    std::string stream;
    own.Get("/log", [&](const char* data, size_t length) {
        stream.append(data, length);
        return stream.find(": idle\n\n") == std::string::npos;
    });
    EXPECT_NE(stream.find("launched"), std::string::npos) << stream;
    EXPECT_NE(stream.find(": idle"), std::string::npos) << stream;
}

}  // namespace
