// The gateway's big-pipe endpoint, <base>/gw/rest/bigPipe.do: one GET whose query carries the
// shared protocol parameters once and "apis", a JSON array of {"api", "v", "data" (JSON text),
// "sign"}; the session, when any, comes in the "Authorization" header as "sid <value>". Each
// member is answered by the gateway road exactly as a single call would be (app key, time,
// sign with or without the session's ecode, session, API), and the replies go back as frames:
// a 4-byte big-endian length, then the reply's JSON, in member order, with the header
// "Bigpipe: true". A request whose "apis" is missing, not a JSON array or empty gets one frame
// without an API, {"ret": ["FAIL_SYS_ILLEGAL_ARGUMENT::参数错误"], "data": {}}: the batch's
// error. Every reply ends with its terminating chunk.
//
// Tests shape the next reply with a Plan: the chunks the body is cut into (boundaries
// anywhere, several frames per chunk), gzip over the whole body, another status, no Bigpipe
// header, members left without a frame, extra frames or a raw body of their own.
//
// Threads: handlers run on the server's threads; every member is safe from any thread. Nothing
// here logs sessions, signs or bodies.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/RecentList.h"

namespace httplib {
class Server;
}

namespace sandbox {

class GatewayBigPipe final {
public:
    static constexpr char kEndpointPath[] = "/gw/rest/bigPipe.do";

    // How the next batch is answered; used once.
    struct Plan {
        int status = 200;
        bool gzip = false;           // compress the whole body, then cut it into chunks
        bool bigpipeHeader = true;   // send "Bigpipe: true"
        // Sizes of the chunks sent one after another, each flushed on its own; what is left
        // goes in one last chunk. Empty: the body in one chunk.
        std::vector<size_t> chunkSizes;
        std::set<std::string> skipAPIs;        // members of these APIs get no frame
        std::vector<std::string> extraFrames;  // frame bodies appended after the members'
        std::optional<std::string> rawBody;    // sent (before gzip) instead of any frame
    };
    // What a batch carried.
    struct Batch {
        std::string query;     // raw
        base::Json params;     // the query's parameters ("apis" as received)
        base::Json apis;       // "apis" parsed (null when it did not parse)
        std::string authorization;  // the Authorization header as received
    };
    // Answers one member as a single call: (parameters, the "data" text) -> reply object.
    using Answerer = std::function<base::Json(const base::Json& params, const std::string& data)>;

    explicit GatewayBigPipe(Answerer answer) : answer_(std::move(answer)) {}
    void install(httplib::Server& server);

    void plan(Plan plan);
    // The latest batches, in arrival order (a bounded record, RecentList.h).
    std::vector<Batch> batches() const;
    // A frame: the body's length (4 bytes, big-endian) and the body.
    static std::string frame(const std::string& body);

private:
    Answerer answer_;
    mutable std::mutex mutex_;
    std::deque<Plan> plans_;
    RecentList<Batch> batches_;  // the latest batches, bounded
};

}  // namespace sandbox
