#include "support/TcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace test {
namespace {

class SocketConnection final : public TcpConnection {
public:
    explicit SocketConnection(int fd) : fd_(fd) {}
    ~SocketConnection() override { close(); }

    std::string read(size_t count) override {
        std::string out;
        while (out.size() < count) {
            char buffer[4096];
            size_t want = std::min(sizeof buffer, count - out.size());
            ssize_t got = ::recv(fd_, buffer, want, 0);
            if (got <= 0)
                break;
            out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }

    std::string readUntil(const std::string& delimiter) override {
        std::string out;
        char c;
        while (::recv(fd_, &c, 1, 0) == 1) {
            out += c;
            if (out.size() >= delimiter.size() &&
                out.compare(out.size() - delimiter.size(), delimiter.size(), delimiter) == 0)
                return out;
        }
        return "";
    }

    bool write(const std::string& bytes) override {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    void close() override {
        int fd = fd_.exchange(-1);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    void reset() override {
        int fd = fd_.exchange(-1);
        if (fd >= 0) {
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(fd);
        }
    }

    void shutdownForStop() {
        int fd = fd_.load();
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }

private:
    std::atomic<int> fd_;
};

}  // namespace

struct TcpServer::Impl {
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::thread> sessions;
    std::vector<std::shared_ptr<SocketConnection>> connections;
    std::atomic<int> accepted = 0;
};

TcpServer::TcpServer(Session session) : impl_(std::make_unique<Impl>()) {
    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (impl_->listener < 0 ||
        ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listener, 64) != 0 ||
        ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "the TCP server could not listen on 127.0.0.1";
    impl_->port = ntohs(address.sin_port);

    impl_->acceptor = std::thread([this, session] {
        while (!impl_->stopping) {
            pollfd waiting{impl_->listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;  // a short poll lets the destructor stop the loop
            int fd = ::accept4(impl_->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++impl_->accepted;
            auto connection = std::make_shared<SocketConnection>(fd);
            std::lock_guard guard(impl_->mutex);
            impl_->connections.push_back(connection);
            impl_->sessions.emplace_back([connection, session] {
                session(*connection);
                connection->close();
            });
        }
    });
}

TcpServer::~TcpServer() {
    impl_->stopping = true;
    if (impl_->acceptor.joinable())
        impl_->acceptor.join();
    ::close(impl_->listener);
    std::vector<std::thread> sessions;
    {
        std::lock_guard guard(impl_->mutex);
        for (auto& connection : impl_->connections)
            connection->shutdownForStop();
        sessions.swap(impl_->sessions);
    }
    for (auto& thread : sessions)
        thread.join();
}

int TcpServer::port() const { return impl_->port; }

std::string TcpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int TcpServer::connectionCount() const { return impl_->accepted; }

int connectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace test
