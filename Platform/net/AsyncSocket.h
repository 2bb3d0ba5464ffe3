// Asynchronous TCP sockets whose events arrive on the main run loop: a listening socket that
// accepts connections on one interface and port, and the connections it accepts, which read
// up to a terminator, write, and close (at once, or once every pending write is done).
//
// Contract:
// - Made, driven and destroyed on the main thread; delegate calls arrive there, posted in the
//   order the events happened. A delegate that has gone is not called.
// - A listening socket owns its accepting thread; destroying it (or disconnect()) stops
//   accepting. A connection holds itself alive while it has work queued (reads, writes, a
//   close after writing), so its owner may drop it once it asked for the close.
// - Operations of a connection run in the order asked. A timeout is counted on the main run
//   loop's clock (virtual in tests): when it passes before the operation ends, the connection
//   is closed with the error kTimeoutError.
// - After a connection closed (by either side, an error or a timeout) the delegate hears
//   socketDidDisconnect once; pending reads and writes are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Data.h"

namespace net {

class AsyncSocket;
struct AsyncSocketOperation;

class AsyncSocketDelegate {
public:
    virtual ~AsyncSocketDelegate() = default;
    // A listening socket accepted `connection` (its delegate is this delegate until changed).
    virtual void socketDidAcceptNewSocket(AsyncSocket& /*listener*/, std::shared_ptr<AsyncSocket> /*connection*/) {}
    virtual void socketDidReadData(AsyncSocket& /*socket*/, const base::Data& /*data*/, long /*tag*/) {}
    virtual void socketDidWriteData(AsyncSocket& /*socket*/, long /*tag*/) {}
    // `error` is empty for an orderly close.
    virtual void socketDidDisconnect(AsyncSocket& /*socket*/, const std::string& /*error*/) {}
};

class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
public:
    static constexpr char kTimeoutError[] = "timed out";

    static std::shared_ptr<AsyncSocket> create(std::weak_ptr<AsyncSocketDelegate> delegate);
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    void setDelegate(std::weak_ptr<AsyncSocketDelegate> delegate);

    // Neither connected nor listening.
    bool isDisconnected() const;
    bool isListening() const;

    // Listens on `host` (a numeric IPv4 address or "localhost") and `port` (0: a free port the
    // system picks). False with `error` set when the socket cannot listen there or is not
    // disconnected.
    bool acceptOnInterface(const std::string& host, uint16_t port, std::string* error = nullptr);
    // The port listened on; 0 when not listening.
    uint16_t localPort() const;

    // Reads until the bytes hold `terminator` (the data handed over includes it), at most
    // `maxLength` bytes: more without the terminator closes the connection with an error.
    void readDataToData(const base::Data& terminator, size_t maxLength, double timeout, long tag);
    void writeData(const base::Data& data, double timeout, long tag);
    // Once the pending writes are done: ends the sending side, lets the peer finish (what it
    // still sends is read and dropped, for at most `lingerSeconds` of real time), then closes.
    void disconnectAfterWriting(double lingerSeconds = 1);
    // Closes now (stops listening, for a listening socket).
    void disconnect();

    struct Impl;

private:
    AsyncSocket() = default;
    void startWorker();
    void enqueue(AsyncSocketOperation op, double timeout);
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
