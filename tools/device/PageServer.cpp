#include "device/PageServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Clock.h"
#include "device/CameraPictures.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/PublicKey.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"
#include "base/Utf16.h"

namespace device {

namespace {

constexpr size_t kLogHistory = 500;
// What one entry keeps of its text: a 10 MB link opened from outside is logged by its start,
// so 500 entries stay small.
constexpr size_t kLogTextLimit = 2000;
// What a request's line and headers may take besides its body.
constexpr size_t kHeadLimit = 64 * 1024;
// How long a refused request's remaining bytes are read and dropped after the answer, so the
// client reads the answer instead of a reset connection.
constexpr std::chrono::seconds kDrainTime{2};

struct LogEntry {
    uint64_t number = 0;
    std::string json;  // {"n", "kind", "text", "time"}
};

std::string keptText(const std::string& text) {
    if (text.size() <= kLogTextLimit)
        return text;
    return std::string(base::utf8Prefix(text, kLogTextLimit)) + "… (" + std::to_string(text.size()) + " bytes)";
}

std::string entryJson(uint64_t number, const std::string& kind, const std::string& text, const std::string& time) {
    return base::Json{{"n", number}, {"kind", kind}, {"text", text}, {"time", time}}.dump(
        -1, ' ', false, base::Json::error_handler_t::replace);
}

// Named apart: the device library's sources are compiled together in batches.
namespace pagehttp {

using SteadyClock = std::chrono::steady_clock;

// A connection the page's server serves, as the other connections see it.
struct Connection {
    enum class State { WaitingForRequest, Reading, Answering };

    explicit Connection(int socket) : fd(socket) {}

    const int fd;
    // Guarded by the server's registry lock.
    State state = State::WaitingForRequest;
    SteadyClock::time_point since = SteadyClock::now();  // of the wait, or of the request read
    // Set once another thread shut the socket down (a newer connection needed its place, or
    // the server stops).
    std::atomic<bool> cut{false};
};

class ConnectionStream;

// The library's server with its connections served here: each request is read through a
// ConnectionStream that holds it to its time and size, and the connections are counted and
// the longest waiting one cut when a new one needs its place.
class PageHttp final : public httplib::Server {
public:
    explicit PageHttp(std::chrono::milliseconds requestTime) : requestTime_(requestTime) {}

    // Takes connections (before listening) / refuses new ones and cuts every open one.
    void open();
    void close();
    // Shuts down the connection that has waited longest for its request or for the rest of
    // it; false when every connection is being answered.
    bool cutOldestWaiting();
    void enter(Connection& connection, Connection::State state, bool restartClock);

    std::chrono::milliseconds readTimeout() const {
        return std::chrono::milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    }
    std::chrono::milliseconds writeTimeout() const {
        return std::chrono::milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    }

    // The library listens with room for five connections not yet taken: in a burst of
    // connections the rest waited for their clients to try again.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    bool process_and_close_socket(socket_t sock) override;
    bool enroll(Connection& connection);
    void withdraw(Connection& connection);

    const std::chrono::milliseconds requestTime_;
    std::mutex registryLock_;
    std::vector<Connection*> connections_;
    bool closed_ = false;
};

// The request being read on this thread (for the error handler), and whether the connection
// handed to this thread is to be refused at once.
thread_local ConnectionStream* tServing = nullptr;
thread_local bool tRefusing = false;

// Called by a handler that waits before it answers: its connection is not one that waits for
// a request, to be cut for a newer one.
void answering();

int pollFor(pollfd& descriptor, std::chrono::milliseconds wait) {
    const auto until = SteadyClock::now() + wait;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now());
        const int result = ::poll(&descriptor, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// A connection's socket as the library reads and writes it: buffered reads, each request held
// to its deadline and its size, writes within the write time-out.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(PageHttp& http, Connection& connection) : http_(http), connection_(connection) {}

    // Waits up to `idle` for the next request's first byte; false when none comes, the client
    // closed or the connection was cut.
    bool waitForRequest(std::chrono::milliseconds idle) {
        http_.enter(connection_, Connection::State::WaitingForRequest, true);
        state_ = Connection::State::WaitingForRequest;
        if (begin_ < end_)
            return true;
        pollfd descriptor{connection_.fd, POLLIN, 0};
        return pollFor(descriptor, idle) > 0 && !connection_.cut;
    }

    // The request starts now: all of it must be read by `deadline`, and no more than `budget`.
    void beginRequest(SteadyClock::time_point deadline, size_t budget) {
        http_.enter(connection_, Connection::State::Reading, true);
        state_ = Connection::State::Reading;
        deadline_ = deadline;
        budget_ = budget;
        taken_ = 0;
    }

    bool overLimit() const { return overLimit_; }
    bool overdue() const { return overdue_; }

    // Reads and drops what the client still sends, until it is done or for `time` at most.
    void drain(std::chrono::milliseconds time) {
        ::shutdown(connection_.fd, SHUT_WR);
        const auto until = SteadyClock::now() + time;
        char sink[4096];
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now());
            pollfd descriptor{connection_.fd, POLLIN, 0};
            if (connection_.cut || left.count() <= 0 || pollFor(descriptor, left) <= 0)
                return;
            const ssize_t got = ::recv(connection_.fd, sink, sizeof sink, 0);
            if (got == 0 || (got < 0 && errno != EINTR))
                return;
        }
    }

    bool is_readable() const override {
        if (begin_ < end_)
            return true;
        pollfd descriptor{connection_.fd, POLLIN, 0};
        return pollFor(descriptor, readWait()) > 0;
    }

    bool is_writable() const override {
        if (connection_.cut)
            return false;
        pollfd descriptor{connection_.fd, POLLOUT, 0};
        if (pollFor(descriptor, http_.writeTimeout()) <= 0)
            return false;
        // A client that closed its end is gone, though its socket takes bytes for a while.
        pollfd readable{connection_.fd, POLLIN, 0};
        if (pollFor(readable, std::chrono::milliseconds(0)) <= 0)
            return true;
        char byte;
        return ::recv(connection_.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    ssize_t read(char* data, size_t size) override {
        if (taken_ >= budget_) {
            overLimit_ = true;
            return -1;
        }
        if (begin_ == end_ && !fill())
            return -1;
        if (state_ != Connection::State::Reading) {  // a body after "100 Continue"
            state_ = Connection::State::Reading;
            http_.enter(connection_, state_, false);
        }
        const size_t count = std::min({size, end_ - begin_, budget_ - taken_});
        std::memcpy(data, buffer_ + begin_, count);
        begin_ += count;
        taken_ += count;
        return static_cast<ssize_t>(count);
    }

    // The request has been read: what follows is the answer, however long it waits.
    void answering() {
        if (state_ != Connection::State::Answering) {
            state_ = Connection::State::Answering;
            http_.enter(connection_, state_, false);
        }
    }

    ssize_t write(const char* data, size_t size) override {
        answering();
        if (connection_.cut)
            return -1;
        pollfd descriptor{connection_.fd, POLLOUT, 0};
        if (pollFor(descriptor, http_.writeTimeout()) <= 0)
            return -1;
        for (;;) {
            const ssize_t sent = ::send(connection_.fd, data, size, MSG_NOSIGNAL);
            if (sent >= 0 || errno != EINTR)
                return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return connection_.fd; }

private:
    // How long one read may wait: the library's read time-out, and never past the deadline.
    std::chrono::milliseconds readWait() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - SteadyClock::now());
        return std::max(std::chrono::milliseconds(0), std::min(left, http_.readTimeout()));
    }

    bool fill() {
        for (;;) {
            if (connection_.cut)
                return false;
            if (SteadyClock::now() >= deadline_) {
                overdue_ = true;
                return false;
            }
            pollfd descriptor{connection_.fd, POLLIN, 0};
            const int ready = pollFor(descriptor, readWait());
            if (ready == 0) {
                overdue_ = SteadyClock::now() >= deadline_;
                return false;
            }
            if (ready < 0)
                return false;
            const ssize_t got = ::recv(connection_.fd, buffer_, sizeof buffer_, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
            return true;
        }
    }

    template <typename Query>
    void address(Query query, std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        if (query(connection_.fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto* in = reinterpret_cast<const sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    PageHttp& http_;
    Connection& connection_;
    Connection::State state_ = Connection::State::WaitingForRequest;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
    SteadyClock::time_point deadline_ = SteadyClock::now();
    size_t budget_ = 0;
    size_t taken_ = 0;
    bool overLimit_ = false;
    bool overdue_ = false;
};

void PageHttp::open() {
    std::lock_guard guard(registryLock_);
    closed_ = false;
}

void PageHttp::close() {
    std::lock_guard guard(registryLock_);
    closed_ = true;
    for (Connection* connection : connections_) {
        connection->cut = true;
        ::shutdown(connection->fd, SHUT_RDWR);
    }
}

bool PageHttp::cutOldestWaiting() {
    std::lock_guard guard(registryLock_);
    Connection* oldest = nullptr;
    for (Connection* connection : connections_) {
        if (connection->cut || connection->state == Connection::State::Answering)
            continue;
        if (!oldest || connection->since < oldest->since)
            oldest = connection;
    }
    if (!oldest)
        return false;
    oldest->cut = true;
    ::shutdown(oldest->fd, SHUT_RDWR);  // wakes its thread, which closes it
    return true;
}

void PageHttp::enter(Connection& connection, Connection::State state, bool restartClock) {
    std::lock_guard guard(registryLock_);
    connection.state = state;
    if (restartClock)
        connection.since = SteadyClock::now();
}

bool PageHttp::enroll(Connection& connection) {
    std::lock_guard guard(registryLock_);
    if (closed_)
        return false;
    connections_.push_back(&connection);
    return true;
}

// The socket stays open while the connection is listed, so a cut never reaches a socket that
// has since been closed and its number given to another.
void PageHttp::withdraw(Connection& connection) {
    std::lock_guard guard(registryLock_);
    std::erase(connections_, &connection);
}

bool PageHttp::process_and_close_socket(socket_t sock) {
    Connection connection(sock);
    if (tRefusing || !enroll(connection)) {
        static constexpr char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (tRefusing)
            ::send(sock, kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        ::close(sock);
        return false;
    }
    // A frame's last bytes go out at once: with Nagle's algorithm they waited for the
    // browser's delayed acknowledgement of the bytes before, some 40 ms on Linux.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    ConnectionStream stream(*this, connection);
    bool served = true;
    for (size_t count = 1; count <= keep_alive_max_count_; ++count) {
        if (!stream.waitForRequest(std::chrono::seconds(keep_alive_timeout_sec_)))
            break;
        stream.beginRequest(SteadyClock::now() + requestTime_, PageServer::kBodyLimit + kHeadLimit);
        bool closed = false;
        tServing = &stream;
        served = process_request(stream, count == keep_alive_max_count_, closed, nullptr);
        tServing = nullptr;
        if (!served || closed || connection.cut || stream.overLimit() || stream.overdue())
            break;
    }
    if (stream.overLimit())
        stream.drain(kDrainTime);
    withdraw(connection);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// The threads that serve the connections: one for each, at most kMaxConnections. A new
// connection beyond them takes the place of the one that has waited longest for its request
// (cut, its thread then serves the new one); when every one is being answered, it is refused
// with 503 on the listening thread, so the listening thread never waits.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(PageHttp& http) : http_(http) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> serve) override {
        {
            std::lock_guard guard(lock_);
            if (open_ < PageServer::kMaxConnections || http_.cutOldestWaiting()) {
                ++open_;
                jobs_.push_back(std::move(serve));
                if (idle_ < jobs_.size() && threads_.size() < PageServer::kMaxConnections)
                    threads_.emplace_back([this] { work(); });
                else
                    changed_.notify_one();
                return;
            }
        }
        tRefusing = true;
        serve();
        tRefusing = false;
    }

    void shutdown() override {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (auto& thread : threads_) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    void work() {
        std::unique_lock guard(lock_);
        for (;;) {
            ++idle_;
            changed_.wait(guard, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty())
                return;
            std::function<void()> serve = std::move(jobs_.front());
            jobs_.pop_front();
            guard.unlock();
            serve();
            serve = nullptr;
            guard.lock();
            --open_;
        }
    }

    PageHttp& http_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;  // touched only by the listening thread
    size_t open_ = 0;                   // connections queued or served
    size_t idle_ = 0;                   // threads waiting for a connection
    bool stopping_ = false;
};

void answering() {
    if (tServing)
        tServing->answering();
}

// The long answers (a log stream, a frame request that waits for a newer frame) hold their
// connection's thread for as long as they run. Together they take at most
// PageServer::kMaxStreams of the kMaxConnections threads, so the rest remain for the short
// requests (the page, its pictures, input): a connection waiting for its next request can be
// cut for them, a stream cannot.
class StreamSlots final {
public:
    // A slot, held until the last copy of the handle goes; null when every slot is held.
    std::shared_ptr<void> take() {
        size_t count = held_->load();
        do {
            if (count >= PageServer::kMaxStreams)
                return nullptr;
        } while (!held_->compare_exchange_weak(count, count + 1));
        return std::shared_ptr<void>(held_.get(), [held = held_](void*) { --*held; });
    }

    // The answer to a stream asked for while every slot is held.
    static void refuse(httplib::Response& response) {
        response.status = 503;
        response.set_header("Retry-After", "1");
        response.set_content("the device page has too many open streams\n", "text/plain");
    }

private:
    std::shared_ptr<std::atomic<size_t>> held_ = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace pagehttp

}  // namespace

struct PageServer::Impl {
    Impl(InputHandler handler, std::chrono::milliseconds wait, std::chrono::milliseconds requestTime)
        : input(std::move(handler)), frameWait(wait), server(requestTime) {}

    InputHandler input;
    std::string token;
    std::chrono::milliseconds frameWait;
    pagehttp::PageHttp server;
    pagehttp::StreamSlots streams;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    uint64_t frameNumber = 0;
    std::shared_ptr<const std::string> frame;  // PNG bytes of the newest frame
    uint64_t frameInputs = 0;                    // input events applied when it was drawn
    std::deque<LogEntry> log;
    uint64_t logNumber = 0;
    std::string accounts = "{}";
    uint64_t soundNumber = 0;
    std::shared_ptr<const std::string> sound;  // WAV bytes of the speaker's latest clip

    void routes();
    bool fromThisPage(const httplib::Request& request) const;
    void serveFrame(const httplib::Request& request, httplib::Response& response);
    void serveInput(const httplib::Request& request, httplib::Response& response);
    void serveLog(httplib::Response& response);
    static void denyFraming(httplib::Response& response);
};

void PageServer::Impl::routes() {
    // A browser keeps up to six connections to the page open between requests, each holding
    // one of the server's threads while it waits for the next request, and every tab holds
    // two more (the log stream and the frame it waits for). With the library's default pool
    // of eight threads a new connection waited for an idle one to time out: a frame the phone
    // drew at once reached the page seconds later. A thread for each connection, up to
    // kMaxConnections, serves every connection of a few tabs at once; idle connections still
    // close after the library's keep-alive time.
    server.new_task_queue = [this] { return new pagehttp::ConnectionThreads(server); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(kBodyLimit);
    // A request refused for its size or time says why, the rest keep the library's answers.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                     httplib::Response& response) {
        const pagehttp::ConnectionStream* serving = pagehttp::tServing;
        if (response.status == 413 || (serving && serving->overLimit())) {
            response.status = 413;
            response.set_content("a request to the device page takes at most 1 MiB\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (serving && serving->overdue()) {
            response.status = 408;
            response.set_content("the request did not arrive in time\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }));
    // A page of another site can reach this address through a name of its own that resolves
    // to 127.0.0.1 (DNS rebinding): only the loopback names of this port are served.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (fromThisPage(request))
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content("not a loopback address of this page\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        std::string html = PageServer::pageHtml();
        const std::string mark = kInputTokenMark;
        if (const size_t at = html.find(mark); at != std::string::npos)
            html.replace(at, mark.size(), token);
        response.set_header("Cache-Control", "no-store");
        denyFraming(response);
        response.set_content(html, "text/html; charset=utf-8");
    });
    server.Get("/frame", [this](const httplib::Request& request, httplib::Response& response) {
        serveFrame(request, response);
    });
    server.Post("/input", [this](const httplib::Request& request, httplib::Response& response) {
        serveInput(request, response);
    });
    server.Get("/accounts", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(lock);
        response.set_header("Cache-Control", "no-store");
        response.set_content(accounts, "application/json");
    });
    server.Get("/sound", [this](const httplib::Request&, httplib::Response& response) {
        std::shared_ptr<const std::string> clip;
        {
            std::lock_guard guard(lock);
            clip = sound;
        }
        if (!clip) {
            response.status = 404;
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(*clip, "audio/wav");
    });
    server.Get("/log", [this](const httplib::Request&, httplib::Response& response) {
        serveLog(response);
    });
    // The sample pictures the Camera control can hold in front of the phone's camera.
    server.Get("/camera-pictures", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(base::Json(cameraPictureNames()).dump(), "application/json");
    });
    // Every other path and method: the default 404, with no file mounted to serve from.
}

// The page takes clicks that pay and restart: no other site may lay it in a frame under a
// decoy of its own and pass the person's clicks through.
void PageServer::Impl::denyFraming(httplib::Response& response) {
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
}

void PageServer::Impl::serveFrame(const httplib::Request& request, httplib::Response& response) {
    uint64_t after = 0;
    if (request.has_param("after")) {
        const std::string text = request.get_param_value("after");
        if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
            response.status = 400;
            return;
        }
        after = std::stoull(text);
    }
    // Waiting for a newer frame takes a stream's slot; a frame that is there already does not.
    const auto slot = streams.take();
    pagehttp::answering();
    std::unique_lock guard(lock);
    if (!slot && !(frame && frameNumber > after)) {
        guard.unlock();
        pagehttp::StreamSlots::refuse(response);
        return;
    }
    changed.wait_for(guard, frameWait, [&] { return stopping || (frame && frameNumber > after); });
    if (stopping || !frame || frameNumber <= after) {
        response.status = 204;
        return;
    }
    auto png = frame;
    const uint64_t number = frameNumber;
    const uint64_t inputs = frameInputs;
    guard.unlock();
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Frame", std::to_string(number));
    response.set_header("X-Input", std::to_string(inputs));
    response.set_content(*png, "image/png");
}

bool PageServer::Impl::fromThisPage(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    std::string suffix = ":";
    suffix += std::to_string(port);
    if (!host.ends_with(suffix))
        return false;
    const std::string name = host.substr(0, host.size() - suffix.size());
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

void PageServer::Impl::serveInput(const httplib::Request& request, httplib::Response& response) {
    // A form or a text/plain post of another site needs no permission of this server to be
    // sent; a JSON post with the page's token does, and another site cannot read the token.
    const std::string type = request.get_header_value("Content-Type");
    if (type != "application/json" && !type.starts_with("application/json;")) {
        response.status = 415;
        response.set_content("the input is sent as application/json\n", "text/plain");
        return;
    }
    if (token.empty() || request.get_header_value("X-Device-Token") != token) {
        response.status = 403;
        response.set_content("the input comes from the device page\n", "text/plain");
        return;
    }
    std::optional<base::Json> body = base::parseJson(request.body);
    if (!body || !(body->is_object() || body->is_array())) {
        response.status = 400;
        response.set_content("the input is a JSON event or an array of events\n", "text/plain");
        return;
    }
    base::Json events = body->is_array() ? std::move(*body) : base::Json::array({std::move(*body)});
    for (auto& event : events) {
        base::dispatchMain([handler = input, event = std::move(event)] {
            if (handler)
                handler(event);
        });
    }
    response.status = 202;
}

void PageServer::Impl::serveLog(httplib::Response& response) {
    // The stream holds its slot as long as the answer keeps its provider.
    auto slot = streams.take();
    if (!slot) {
        pagehttp::StreamSlots::refuse(response);
        return;
    }
    response.set_header("Cache-Control", "no-store");
    auto sent = std::make_shared<uint64_t>(0);
    response.set_chunked_content_provider(
        "text/event-stream", [this, sent, slot = std::move(slot)](size_t, httplib::DataSink& sink) {
            std::unique_lock guard(lock);
            changed.wait_for(guard, std::chrono::seconds(1),
                             [&] { return stopping || logNumber > *sent; });
            if (stopping) {
                guard.unlock();
                sink.done();
                return false;
            }
            std::string chunk;
            for (const auto& entry : log) {
                if (entry.number > *sent)
                    chunk += "data: " + entry.json + "\n\n";
            }
            *sent = logNumber;
            guard.unlock();
            if (chunk.empty())
                chunk = ": idle\n\n";  // finds a page that has gone
            return sink.write(chunk.data(), chunk.size());
        });
}

PageServer::PageServer(InputHandler input, std::chrono::milliseconds frameWait, std::chrono::milliseconds requestTime)
    : impl_(std::make_unique<Impl>(std::move(input), frameWait, requestTime)) {
    // Without a secure random source no token is made, and no input is taken.
    if (auto bytes = base::secureRandomBytes(16))
        impl_->token = base::toHex(*bytes);
    impl_->routes();
}

const std::string& PageServer::inputToken() const { return impl_->token; }

void PageServer::setInputToken(std::string token) { impl_->token = std::move(token); }

PageServer::~PageServer() { stop(); }

bool PageServer::start(int port) {
    if (impl_->thread.joinable())
        return true;
    {
        std::lock_guard guard(impl_->lock);
        impl_->stopping = false;
    }
    impl_->server.open();
    const char* host = "127.0.0.1";
    if (port == 0) {
        impl_->port = impl_->server.bind_to_any_port(host);
    } else {
        impl_->port = impl_->server.bind_to_port(host, port) ? port : -1;
    }
    if (impl_->port <= 0) {
        impl_->port = 0;
        return false;
    }
    impl_->server.widenBacklog();
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    return true;
}

void PageServer::stop() {
    if (!impl_->thread.joinable())
        return;
    {
        std::lock_guard guard(impl_->lock);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.close();
    impl_->server.stop();
    impl_->thread.join();
    impl_->port = 0;
}

int PageServer::port() const { return impl_->port; }

void PageServer::publishFrame(base::Data png, uint64_t inputsApplied) {
    {
        std::lock_guard guard(impl_->lock);
        impl_->frame = std::make_shared<const std::string>(png.begin(), png.end());
        impl_->frameInputs = inputsApplied;
        ++impl_->frameNumber;
    }
    impl_->changed.notify_all();
}

void PageServer::publishSound(const base::Data& wav, double seconds) {
    uint64_t number;
    {
        std::lock_guard guard(impl_->lock);
        impl_->sound = std::make_shared<const std::string>(wav.begin(), wav.end());
        number = ++impl_->soundNumber;
    }
    char text[64];
    std::snprintf(text, sizeof text, "#%llu %.1f s", static_cast<unsigned long long>(number), seconds);
    publishLog("speaker", text);
}

void PageServer::setAccounts(const base::Json& accounts) {
    std::string text = accounts.dump(-1, ' ', false, base::Json::error_handler_t::replace);
    std::lock_guard guard(impl_->lock);
    impl_->accounts = std::move(text);
}

uint64_t PageServer::frameNumber() const {
    std::lock_guard guard(impl_->lock);
    return impl_->frameNumber;
}

void PageServer::publishLog(const std::string& kind, const std::string& text) {
    const std::string time = base::formatDate(base::Date(base::Clock::now()), "HH:mm:ss.SSS");
    {
        std::lock_guard guard(impl_->lock);
        LogEntry entry;
        entry.number = ++impl_->logNumber;
        entry.json = entryJson(entry.number, kind, keptText(text), time);
        impl_->log.push_back(std::move(entry));
        while (impl_->log.size() > kLogHistory)
            impl_->log.pop_front();
    }
    impl_->changed.notify_all();
}

bool PageServer::saveLog(const std::string& path) const {
    std::string lines;
    {
        std::lock_guard guard(impl_->lock);
        for (const auto& entry : impl_->log)
            lines += entry.json + "\n";
    }
    return base::writeFileAtomically(path, base::dataFromString(lines));
}

void PageServer::takeOverLog(const std::string& path) {
    std::optional<base::Data> saved = base::readFile(path);
    std::remove(path.c_str());
    if (!saved)
        return;
    {
        std::lock_guard guard(impl_->lock);
        for (const std::string& line : base::split(base::stringFromData(*saved), "\n")) {
            std::optional<base::Json> entry = base::parseJson(line);
            if (!entry || !entry->is_object())
                continue;
            LogEntry taken;
            taken.number = ++impl_->logNumber;
            taken.json = entryJson(taken.number, base::jsonString(*entry, "kind"), base::jsonString(*entry, "text"),
                                   base::jsonString(*entry, "time"));
            impl_->log.push_back(std::move(taken));
        }
        while (impl_->log.size() > kLogHistory)
            impl_->log.pop_front();
    }
    impl_->changed.notify_all();
}

}  // namespace device
