#include "net/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "base/RunLoop.h"

namespace net {

namespace {

constexpr int kPollSliceMs = 50;  // how often a blocked worker looks whether it should stop

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

struct AsyncSocketOperation {
    enum Kind { Read, Write, CloseAfterWriting } kind = Read;
    uint64_t id = 0;
    base::Data data;  // the terminator of a read, the bytes of a write
    size_t maxLength = 0;
    double linger = 0;
    long tag = 0;
};

struct AsyncSocket::Impl {
    enum class Mode { Idle, Listening, Connected, Closed };
    using Op = AsyncSocketOperation;

    // Main thread only.
    Mode mode = Mode::Idle;
    std::weak_ptr<AsyncSocketDelegate> delegate;
    bool disconnectReported = false;
    uint16_t port = 0;
    uint64_t nextOpId = 1;
    std::thread listenThread;
    int wake[2] = {-1, -1};

    // Shared with the worker.
    std::atomic<int> fd{-1};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Op> ops;
    bool stop = false;
    std::string stopError;
    std::atomic<uint64_t> completed{0};

    void requestStop(const std::string& error) {
        {
            std::lock_guard guard(mutex);
            if (stop) return;
            stop = true;
            stopError = error;
        }
        if (int s = fd.load(); s >= 0) ::shutdown(s, SHUT_RDWR);
        changed.notify_all();
    }
    bool stopping() {
        std::lock_guard guard(mutex);
        return stop;
    }
};

std::shared_ptr<AsyncSocket> AsyncSocket::create(std::weak_ptr<AsyncSocketDelegate> delegate) {
    std::shared_ptr<AsyncSocket> socket(new AsyncSocket);
    socket->impl_ = std::make_shared<Impl>();
    socket->impl_->delegate = std::move(delegate);
    return socket;
}

AsyncSocket::~AsyncSocket() {
    if (!impl_) return;
    if (impl_->listenThread.joinable()) {
        impl_->requestStop("");
        if (impl_->wake[1] >= 0) (void)!::write(impl_->wake[1], "x", 1);
        impl_->listenThread.join();
    }
    for (int& end : impl_->wake)
        if (end >= 0) ::close(std::exchange(end, -1));
    // A connection's worker owns the socket while it runs, so here the worker has ended and
    // closed its descriptor; a listening one's descriptor is closed here.
    if (int s = impl_->fd.exchange(-1); s >= 0) ::close(s);
}

void AsyncSocket::setDelegate(std::weak_ptr<AsyncSocketDelegate> delegate) { impl_->delegate = std::move(delegate); }

bool AsyncSocket::isDisconnected() const {
    return impl_->mode == Impl::Mode::Idle || impl_->mode == Impl::Mode::Closed;
}

bool AsyncSocket::isListening() const { return impl_->mode == Impl::Mode::Listening; }

uint16_t AsyncSocket::localPort() const { return impl_->mode == Impl::Mode::Listening ? impl_->port : 0; }

bool AsyncSocket::acceptOnInterface(const std::string& host, uint16_t port, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!isDisconnected()) return fail("the socket is in use");
    if (impl_->listenThread.joinable()) {  // an earlier listening ended: let its thread go
        if (impl_->wake[1] >= 0) (void)!::write(impl_->wake[1], "x", 1);
        impl_->listenThread.join();
    }
    for (int& end : impl_->wake)
        if (end >= 0) ::close(std::exchange(end, -1));
    if (int s = impl_->fd.exchange(-1); s >= 0) ::close(s);
    {
        std::lock_guard guard(impl_->mutex);
        impl_->stop = false;
        impl_->stopError.clear();
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    if (::inet_pton(AF_INET, numeric.c_str(), &address.sin_addr) != 1) return fail("not an IPv4 address: " + host);
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return fail(systemError("socket"));
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 8) != 0) {
        std::string why = systemError("listen");
        ::close(s);
        return fail(std::move(why));
    }
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    if (::pipe2(impl_->wake, O_CLOEXEC) != 0) {
        std::string why = systemError("pipe");
        ::close(s);
        return fail(std::move(why));
    }
    impl_->fd = s;
    impl_->port = ntohs(address.sin_port);
    impl_->mode = Impl::Mode::Listening;
    impl_->disconnectReported = false;

    std::weak_ptr<AsyncSocket> weakSelf = shared_from_this();
    std::shared_ptr<Impl> impl = impl_;
    impl_->listenThread = std::thread([impl, weakSelf, s, wake = impl_->wake[0]] {
        for (;;) {
            pollfd fds[2] = {{s, POLLIN, 0}, {wake, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents || impl->stopping()) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const int connection = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            base::RunLoop::main().post(weakSelf, [weakSelf, connection] {
                auto listener = weakSelf.lock();
                if (!listener || !listener->isListening()) {  // stopped meanwhile: not answered
                    ::close(connection);
                    return;
                }
                auto socket = AsyncSocket::create(listener->impl_->delegate);
                socket->impl_->fd = connection;
                socket->impl_->mode = Impl::Mode::Connected;
                socket->startWorker();
                if (auto delegate = listener->impl_->delegate.lock())
                    delegate->socketDidAcceptNewSocket(*listener, socket);
            });
        }
    });
    return true;
}

void AsyncSocket::startWorker() {
    std::shared_ptr<AsyncSocket> self = shared_from_this();
    std::thread([self] {
        Impl& impl = *self->impl_;
        const int s = impl.fd.load();
        base::Data buffer;  // bytes read past the last terminator
        std::string error;
        auto waitFor = [&](short events) {  // true when the socket is ready; false to stop
            for (;;) {
                if (impl.stopping()) return false;
                pollfd entry{s, events, 0};
                const int ready = ::poll(&entry, 1, kPollSliceMs);
                if (ready > 0) return true;
                if (ready < 0 && errno != EINTR) {
                    error = systemError("poll");
                    return false;
                }
            }
        };
        auto post = [&](base::OnceClosure task) { base::RunLoop::main().post(self, std::move(task)); };
        bool open = true;
        while (open) {
            Impl::Op op;
            {
                std::unique_lock lock(impl.mutex);
                impl.changed.wait(lock, [&] { return impl.stop || !impl.ops.empty(); });
                if (impl.stop) break;
                op = std::move(impl.ops.front());
                impl.ops.pop_front();
            }
            switch (op.kind) {
            case Impl::Op::Read: {
                for (;;) {
                    auto found = std::search(buffer.begin(), buffer.end(), op.data.begin(), op.data.end());
                    if (!op.data.empty() && found != buffer.end()) {
                        const auto end = found + static_cast<std::ptrdiff_t>(op.data.size());
                        base::Data data(buffer.begin(), end);
                        buffer.erase(buffer.begin(), end);
                        post([self, data = std::move(data), tag = op.tag] {
                            if (auto delegate = self->impl_->delegate.lock()) delegate->socketDidReadData(*self, data, tag);
                        });
                        break;
                    }
                    if (buffer.size() >= op.maxLength) {
                        error = "too much data without the terminator";
                        open = false;
                        break;
                    }
                    if (!waitFor(POLLIN)) {
                        open = false;
                        break;
                    }
                    uint8_t chunk[4096];
                    const size_t room = std::min(sizeof chunk, op.maxLength - buffer.size());
                    const ssize_t got = ::recv(s, chunk, room, 0);
                    if (got <= 0) {
                        if (got < 0 && errno == EINTR) continue;
                        error = got == 0 ? "closed by the peer" : systemError("recv");
                        open = false;
                        break;
                    }
                    buffer.insert(buffer.end(), chunk, chunk + got);
                }
                break;
            }
            case Impl::Op::Write: {
                size_t sent = 0;
                while (sent < op.data.size()) {
                    if (!waitFor(POLLOUT)) break;
                    const ssize_t wrote = ::send(s, op.data.data() + sent, op.data.size() - sent, MSG_NOSIGNAL);
                    if (wrote < 0) {
                        if (errno == EINTR || errno == EAGAIN) continue;
                        error = systemError("send");
                        break;
                    }
                    sent += static_cast<size_t>(wrote);
                }
                if (sent < op.data.size()) {
                    open = false;
                    break;
                }
                post([self, tag = op.tag] {
                    if (auto delegate = self->impl_->delegate.lock()) delegate->socketDidWriteData(*self, tag);
                });
                break;
            }
            case Impl::Op::CloseAfterWriting: {
                // Half-close, then read what the peer still sends until it closes too, so the
                // close never resets the connection under unread bytes.
                ::shutdown(s, SHUT_WR);
                const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(op.linger);
                while (std::chrono::steady_clock::now() < until && !impl.stopping()) {
                    pollfd entry{s, POLLIN, 0};
                    if (::poll(&entry, 1, kPollSliceMs) <= 0) continue;
                    uint8_t chunk[1024];
                    if (::recv(s, chunk, sizeof chunk, 0) <= 0) break;
                }
                open = false;
                break;
            }
            }
            impl.completed = op.id;
        }
        {
            std::lock_guard guard(impl.mutex);
            if (impl.stop && error.empty()) error = impl.stopError;
            impl.ops.clear();
        }
        if (int fd = impl.fd.exchange(-1); fd >= 0) ::close(fd);
        base::RunLoop::main().post([self, error] {
            Impl& impl = *self->impl_;
            impl.mode = Impl::Mode::Closed;
            if (impl.disconnectReported) return;
            impl.disconnectReported = true;
            if (auto delegate = impl.delegate.lock()) delegate->socketDidDisconnect(*self, error);
        });
    }).detach();
}

void AsyncSocket::enqueue(AsyncSocketOperation op, double timeout) {
    if (impl_->mode != Impl::Mode::Connected) return;
    op.id = impl_->nextOpId++;
    const uint64_t id = op.id;
    {
        std::lock_guard guard(impl_->mutex);
        if (impl_->stop) return;
        impl_->ops.push_back(std::move(op));
    }
    impl_->changed.notify_all();
    if (timeout > 0) {
        std::weak_ptr<Impl> weak = impl_;
        base::RunLoop::main().postDelayed(timeout, weak, [weak, id] {
            if (auto impl = weak.lock(); impl && impl->completed.load() < id) impl->requestStop(kTimeoutError);
        });
    }
}

void AsyncSocket::readDataToData(const base::Data& terminator, size_t maxLength, double timeout, long tag) {
    Impl::Op op;
    op.kind = Impl::Op::Read;
    op.data = terminator;
    op.maxLength = maxLength;
    op.tag = tag;
    enqueue(std::move(op), timeout);
}

void AsyncSocket::writeData(const base::Data& data, double timeout, long tag) {
    Impl::Op op;
    op.kind = Impl::Op::Write;
    op.data = data;
    op.tag = tag;
    enqueue(std::move(op), timeout);
}

void AsyncSocket::disconnectAfterWriting(double lingerSeconds) {
    Impl::Op op;
    op.kind = Impl::Op::CloseAfterWriting;
    op.linger = lingerSeconds;
    enqueue(std::move(op), 0);
}

void AsyncSocket::disconnect() {
    switch (impl_->mode) {
    case Impl::Mode::Listening: {
        impl_->mode = Impl::Mode::Closed;
        impl_->requestStop("");
        if (impl_->wake[1] >= 0) (void)!::write(impl_->wake[1], "x", 1);
        if (impl_->listenThread.joinable()) impl_->listenThread.join();
        if (int s = impl_->fd.exchange(-1); s >= 0) ::close(s);
        impl_->port = 0;
        break;
    }
    case Impl::Mode::Connected:
        impl_->requestStop("");  // the worker closes and reports
        break;
    default:
        break;
    }
}

}  // namespace net
