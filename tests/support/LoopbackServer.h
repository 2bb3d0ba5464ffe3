// A scripted HTTP server on 127.0.0.1 and an ephemeral port, for tests of what the app sends
// and how it handles what comes back. It runs on its own threads; routes may be added while it
// runs. Every request is recorded. Destroying the server stops it (a delayed reply is cut
// short, so nothing outlives the test).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // raw, without "?"
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& lowerCaseName) const;
};

struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When not empty, sent one after another as a body of unknown length that ends when the
    // connection closes (body unused). Each chunk is written and flushed on its own.
    std::vector<std::string> chunks;
    double chunkGapSeconds = 0;  // pause between chunks
    double delaySeconds = 0;     // pause before the reply starts
    bool gzip = false;  // compress the body (each chunk as a gzip member) and say so
};

class LoopbackServer final {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    std::string url(const std::string& pathAndQuery = "/") const;

    // Answers `method` (GET, POST, ...; "*" for any) on an exact path.
    void route(const std::string& method, const std::string& path, Reply reply);
    void route(const std::string& method, const std::string& path, Handler handler);
    // Serves files below `folder` at `prefix` (GET), with a content type from the extension.
    void serveDirectory(const std::string& prefix, const std::string& folder);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount(const std::string& path) const;
    // The last request to a path; an empty one when there was none.
    RecordedRequest lastRequest(const std::string& path) const;

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// gzip of a string (for fixtures and replies).
std::string gzipString(const std::string& text);

}  // namespace test
