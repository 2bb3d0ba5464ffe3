// The sandbox's HTTP server: httplib parses requests, routes them and writes the replies; the
// connections are served here, so that a client that misbehaves holds up no other client and
// cannot fill the memory (the figures are the Limits of MarketplaceSandbox.h).
//
// - Every connection has a thread of its own, from a pool that grows on demand up to
//   maxConnections (later ones wait their turn), so an idle or slow client only holds its own.
// - A kept-alive connection is closed when no next request starts within idleTimeout, or at
//   once when the server stops.
// - A request must arrive whole within requestTimeout of its first byte, and no single wait
//   for its bytes may pass readTimeout; a request that is too slow is answered 408 and its
//   connection closed.
// - A head larger than maxHeadBytes is refused with 431. A body larger than its path's limit
//   (the BodyLimit's figure, never above maxBodyBytes) is refused with 413: before it is read
//   when its length is declared (also instead of "100 Continue"), as soon as it passes the
//   limit when it is chunked. A body with a Content-Encoding is refused with 415, since
//   decoding could make it any size.
// - Those refusals are written by the Refuser, in the error form of the road the path belongs
//   to, with "Connection: close"; the connection is then closed once the client has had a
//   moment to read the reply while it may still be sending (a plain close with unread bytes
//   would reset the connection and lose the reply).
//
// - A handler that throws fails its request only: the failure is given to the FailureNoter
//   and the request answered 500 by the Refuser; the connection goes on.
//
// Threads: the refusal hooks run on the connection's thread, from inside httplib's request
// handling; the Refuser and the BodyLimit must be safe from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include <httplib.h>

#include "sandbox/MarketplaceSandbox.h"

namespace sandbox {

class SandboxServer final : public httplib::Server {
public:
    // Writes a refusal with `status` for a request to `path` into `response`.
    using Refuser =
        std::function<void(const std::string& path, int status, httplib::Response& response)>;
    // Told of a request to `path` whose handler threw, with what it threw.
    using FailureNoter = std::function<void(const std::string& path, const std::string& what)>;
    // The largest body a request to `path` may carry (capped at the Limits' maxBodyBytes).
    using BodyLimit = std::function<size_t(const std::string& path)>;

    // Without a BodyLimit every path takes bodies up to the Limits' maxBodyBytes.
    SandboxServer(const Limits& limits, Refuser refuse, FailureNoter noteFailure = nullptr,
                  BodyLimit bodyLimit = nullptr);

    // Lets many connections wait to be accepted (httplib listens with a backlog of 5, which
    // makes the connections beyond it wait for a SYN retry). Call after binding.
    void widenBacklog();
    // Ends the reading side of every connection still open (any thread; meant for a stop):
    // one waiting for a client's bytes sees the end at once instead of waiting out its read
    // time; one in the middle of a reply still writes it.
    void endReadingConnections();

private:
    bool process_and_close_socket(socket_t sock) override;
    // The refusal a request earns by its head alone (413, 415, 400 for a bad length), or 0.
    int refusalBeforeBody(const httplib::Request& request) const;
    // The body limit of requests to `path`.
    size_t bodyLimitFor(const std::string& path) const;
    // Writes a refusal for a request whose request line could not be read.
    void answerUnparsed(httplib::Stream& stream, int status);

    Limits limits_;
    Refuser refuse_;
    FailureNoter noteFailure_;
    BodyLimit bodyLimit_;
    // The sockets of the connections being served; a socket leaves before it is closed, so
    // endReadingConnections() never touches a closed (or reused) descriptor.
    std::mutex connectionsLock_;
    std::set<socket_t> connections_;
};

}  // namespace sandbox
