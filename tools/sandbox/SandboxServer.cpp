#include "sandbox/SandboxServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/StringUtil.h"

namespace sandbox {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a refused client may go on sending while it reads the reply, before the close.
constexpr milliseconds kLinger{1000};
// Idle waits look at the listening socket this often, to end at once when the server stops.
constexpr milliseconds kIdleSlice{50};

// A pool that starts a thread for every connection waiting when none is free, up to a
// maximum; its threads stay until shutdown, which serves what is queued and joins them all.
class ConnectionPool final : public httplib::TaskQueue {
public:
    explicit ConnectionPool(size_t maxThreads) : maxThreads_(std::max<size_t>(maxThreads, 1)) {}

    void enqueue(std::function<void()> job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < maxThreads_)
            threads_.emplace_back([this] { work(); });
        else
            wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // No job is queued any more (the accepting loop has ended), so the list stays as is.
        for (auto& thread : threads_)
            thread.join();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

// Waits up to `wait` for `events` on the socket; the events that came (0 on time-out).
short pollFor(int socket, short events, milliseconds wait) {
    pollfd entry{socket, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(wait.count(), 0)));
    } while (result < 0 && errno == EINTR);
    return result > 0 ? entry.revents : 0;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One client connection: the stream httplib reads requests from and writes replies to, with
// the limits on what it reads, and what the routing hooks learn about the request.
class Connection final : public httplib::Stream {
public:
    Connection(int socket, const Limits& limits, const std::atomic<socket_t>& listening)
        : socket_(socket), limits_(limits), listening_(listening) {}

    // Waits for the first byte of a next request; false when the client closed, stayed idle
    // past the idle time or the server stops. Starts the request's limits.
    bool awaitRequest() {
        if (begin_ == end_) {
            auto until = SteadyClock::now() + limits_.idleTimeout;
            for (;;) {
                if (listening_ == INVALID_SOCKET)
                    return false;
                auto left = std::chrono::duration_cast<milliseconds>(until - SteadyClock::now());
                if (left.count() <= 0)
                    return false;
                if (pollFor(socket_, POLLIN, std::min(left, kIdleSlice)) != 0)
                    break;
            }
        }
        deadline_ = SteadyClock::now() + limits_.requestTimeout;
        inBody_ = false;
        counted_ = 0;
        refusal = 0;
        answered_ = false;
        return true;
    }
    // The head has been read: what follows counts against the body's limit, `bodyLimit`.
    void headRead(size_t bodyLimit) {
        inBody_ = true;
        counted_ = 0;
        bodyLimit_ = bodyLimit;
    }
    // The reply must be the last on this connection: a refusal, or input left unread.
    bool mustClose() const { return refusal != 0 || broken_; }
    // Whether anything of a reply to the current request has been written.
    bool answered() const { return answered_; }
    // Ends the connection. After a refusal the writing side closes first and what the client
    // still sends is read and dropped for a moment, so that the reply reaches it.
    void close() {
        if (refusal != 0) {
            ::shutdown(socket_, SHUT_WR);
            auto until = SteadyClock::now() + kLinger;
            char scrap[16384];
            while (listening_ != INVALID_SOCKET) {
                auto left = std::chrono::duration_cast<milliseconds>(until - SteadyClock::now());
                if (left.count() <= 0)
                    break;
                if (pollFor(socket_, POLLIN, std::min(left, kIdleSlice)) == 0)
                    continue;
                if (::recv(socket_, scrap, sizeof(scrap), 0) <= 0)
                    break;  // the client has closed too
            }
        }
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
    }

    // The status this request is refused with (0: none).
    int refusal = 0;

    bool is_readable() const override {
        return begin_ < end_ || (pollFor(socket_, POLLIN, limits_.readTimeout) & POLLIN) != 0;
    }
    bool is_writable() const override {
        short events = pollFor(socket_, POLLOUT, limits_.writeTimeout);
        return (events & POLLOUT) != 0 && (events & (POLLERR | POLLHUP)) == 0;
    }
    ssize_t read(char* bytes, size_t size) override {
        if (size == 0)
            return 0;
        size_t limit = inBody_ ? bodyLimit_ : limits_.maxHeadBytes;
        if (counted_ >= limit) {
            refuse(inBody_ ? 413 : 431);
            return -1;
        }
        if (begin_ == end_) {
            ssize_t received = fill();
            if (received <= 0)
                return received;
        }
        size_t n = std::min({size, end_ - begin_, limit - counted_});
        std::memcpy(bytes, buffer_ + begin_, n);
        begin_ += n;
        counted_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* bytes, size_t size) override {
        if (size == 0)
            return 0;
        if ((pollFor(socket_, POLLOUT, limits_.writeTimeout) & POLLOUT) == 0)
            return -1;
        answered_ = true;
        // What fits now: a blocking send would wait on a client that stopped reading.
        ssize_t sent = ::send(socket_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return sent;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    socket_t socket() const override { return socket_; }

private:
    void refuse(int status) {
        broken_ = true;
        if (refusal == 0)
            refusal = status;
    }
    // Receives what the client has sent next, waiting within the read time and the request's
    // deadline: the count, 0 at the end of its input, -1 on an error or when too slow.
    ssize_t fill() {
        auto left = std::chrono::duration_cast<milliseconds>(deadline_ - SteadyClock::now());
        short events = left.count() > 0
                           ? pollFor(socket_, POLLIN, std::min(left, limits_.readTimeout))
                           : 0;
        if (events == 0) {
            refuse(408);
            return -1;
        }
        ssize_t received;
        do {
            received = ::recv(socket_, buffer_, sizeof(buffer_), 0);
        } while (received < 0 && errno == EINTR);
        begin_ = 0;
        end_ = received > 0 ? static_cast<size_t>(received) : 0;
        if (received <= 0)
            broken_ = true;
        return received < 0 ? -1 : received;
    }

    const int socket_;
    const Limits& limits_;
    const std::atomic<socket_t>& listening_;
    char buffer_[16384];
    size_t begin_ = 0, end_ = 0;
    SteadyClock::time_point deadline_;
    bool inBody_ = false;
    size_t bodyLimit_ = 0;  // the current request's
    size_t counted_ = 0;   // bytes of the head, or of the body, handed out so far
    bool broken_ = false;  // a read failed: the input is not where the next request starts
    bool answered_ = false;
};

// The connection served on this thread, for the hooks httplib calls while it handles a
// request (each connection is served start to end on one thread).
thread_local Connection* tConnection = nullptr;

const char* reasonPhrase(int status) {
    switch (status) {
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    default: return "Bad Request";
    }
}

bool hasBody(const httplib::Request& request) {
    std::string length = request.get_header_value("Content-Length");
    std::string transfer = base::asciiLowercase(request.get_header_value("Transfer-Encoding"));
    return (!length.empty() && length.find_first_not_of('0') != std::string::npos) ||
           transfer.find("chunked") != std::string::npos;
}

}  // namespace

SandboxServer::SandboxServer(const Limits& limits, Refuser refuse, FailureNoter noteFailure, BodyLimit bodyLimit)
    : limits_(limits), refuse_(std::move(refuse)), noteFailure_(std::move(noteFailure)),
      bodyLimit_(std::move(bodyLimit)) {
    new_task_queue = [max = limits_.maxConnections] { return new ConnectionPool(max); };
    // Answers go out at once, as the real servers send them: without this a reply on a reused
    // connection waits for the client's delayed acknowledgement (about 40 ms on loopback).
    set_tcp_nodelay(true);
    set_payload_max_length(limits_.maxBodyBytes);

    // A body refused by its head alone is refused before the client sends it.
    set_expect_100_continue_handler([this](const httplib::Request& request,
                                           httplib::Response& response) {
        int status = refusalBeforeBody(request);
        if (status == 0 || !tConnection)
            return 100;
        tConnection->refusal = status;
        response.status = status;
        return status;
    });
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        int status = refusalBeforeBody(request);
        if (status == 0 || !tConnection)
            return HandlerResponse::Unhandled;
        tConnection->refusal = status;
        response.status = status;
        return HandlerResponse::Handled;
    });
    // A handler that threw: whatever it had put in the reply goes, and the road's refusal
    // (500) replaces it.
    set_exception_handler([this](const httplib::Request& request, httplib::Response& response,
                                 std::exception_ptr error) {
        std::string what = "unknown";
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            what = thrown.what();
        } catch (...) {
        }
        if (noteFailure_)
            noteFailure_(request.path, what);
        response.headers.clear();
        response.body.clear();
        response.content_length_ = 0;
        response.content_provider_ = nullptr;
        response.is_chunked_content_provider_ = false;
        refuse_(request.path, 500, response);
    });
    // Every error reply passes here; the refused ones get the road's form. A request whose
    // body could not be read whole fails with 400 in httplib, and gets the refusal instead;
    // httplib's own refusal of a large URL-encoded form (a bare 413) gets the form too, as
    // does its bare 400 for a multipart body it could not parse (one without its end).
    set_error_handler(HandlerWithResponse([this](const httplib::Request& request,
                                                 httplib::Response& response) {
        if (!tConnection)
            return HandlerResponse::Unhandled;
        const bool bare = response.body.empty() && !response.content_provider_;
        if (tConnection->refusal == 0 && bare && response.status == 413)
            tConnection->refusal = 413;
        if (tConnection->refusal == 0 && bare && response.status == 400 && request.is_multipart_form_data())
            tConnection->refusal = 400;
        if (tConnection->refusal == 0)
            return HandlerResponse::Unhandled;
        response.status = tConnection->refusal;
        response.body.clear();
        response.headers.erase("Content-Type");
        refuse_(request.path, response.status, response);
        response.set_header("Connection", "close");
        return HandlerResponse::Handled;
    }));
}

void SandboxServer::widenBacklog() {
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

int SandboxServer::refusalBeforeBody(const httplib::Request& request) const {
    if (!hasBody(request))
        return 0;
    std::string encoding = base::asciiLowercase(request.get_header_value("Content-Encoding"));
    if (!encoding.empty() && encoding != "identity")
        return 415;
    std::string length = request.get_header_value("Content-Length");
    if (length.empty())
        return 0;
    if (length.find_first_not_of("0123456789") != std::string::npos)
        return 400;
    // Past 19 digits the figure is surely over any limit (and would not fit).
    if (length.size() > 19 || std::stoull(length) > bodyLimitFor(request.path))
        return 413;
    return 0;
}

size_t SandboxServer::bodyLimitFor(const std::string& path) const {
    return bodyLimit_ ? std::min(bodyLimit_(path), limits_.maxBodyBytes) : limits_.maxBodyBytes;
}

// httplib gives up without a reply on a request line it could not read whole; the refusal is
// written here instead, in the plain form (there is no path to choose a road by).
void SandboxServer::answerUnparsed(httplib::Stream& stream, int status) {
    httplib::Response response;
    refuse_("", status, response);
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    std::string reply = head + response.body;
    for (size_t at = 0; at < reply.size();) {
        ssize_t written = stream.write(reply.data() + at, reply.size() - at);
        if (written < 0)
            return;
        at += static_cast<size_t>(written);
    }
}

void SandboxServer::endReadingConnections() {
    std::lock_guard guard(connectionsLock_);
    for (socket_t sock : connections_)
        ::shutdown(sock, SHUT_RD);
}

bool SandboxServer::process_and_close_socket(socket_t sock) {
    {
        std::lock_guard guard(connectionsLock_);
        connections_.insert(sock);
    }
    Connection connection(sock, limits_, svr_sock_);
    tConnection = &connection;
    bool served = true;
    while (connection.awaitRequest()) {
        bool closing = false;
        served = process_request(connection, svr_sock_ == INVALID_SOCKET, closing,
                                 [this, &connection](httplib::Request& request) {
                                     connection.headRead(bodyLimitFor(request.path));
                                 });
        if (!served && connection.refusal != 0 && !connection.answered())
            answerUnparsed(connection, connection.refusal);
        if (!served || closing || connection.mustClose())
            break;
    }
    tConnection = nullptr;
    {
        std::lock_guard guard(connectionsLock_);
        connections_.erase(sock);
    }
    connection.close();
    return served;
}

}  // namespace sandbox
