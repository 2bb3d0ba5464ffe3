// A small TCP server on 127.0.0.1 and an ephemeral port, for byte protocols and for peers
// that misbehave (a reply that is not HTTP, a connection reset mid-reply). Each accepted
// connection runs the session function on a thread of its own. Destroying the server closes
// the listening socket and every connection and joins the threads.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace test {

class TcpConnection {
public:
    virtual ~TcpConnection() = default;
    // Up to `count` bytes, fewer only at the end of the stream or on close.
    virtual std::string read(size_t count) = 0;
    // Bytes up to and including `delimiter` ("" when the stream ended first).
    virtual std::string readUntil(const std::string& delimiter) = 0;
    virtual bool write(const std::string& bytes) = 0;
    virtual void close() = 0;
    // Closes with a TCP reset instead of an orderly shutdown.
    virtual void reset() = 0;
};

class TcpServer final {
public:
    using Session = std::function<void(TcpConnection&)>;
    explicit TcpServer(Session session);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    int port() const;
    std::string url(const std::string& path = "/") const;  // http://127.0.0.1:port/path
    int connectionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A socket connected to 127.0.0.1:port (closed on exec), for a client that writes bytes by
// hand; -1 when it could not connect.
int connectToLoopback(int port);

}  // namespace test
