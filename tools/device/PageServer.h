// The device page's server: the page itself, the screen's frames, the input and the log, over
// HTTP on the loopback interface only.
//
//   GET  /                   the page (built into the program); no other site may frame it
//                            (X-Frame-Options: DENY, frame-ancestors 'none')
//   GET  /frame?after=N      the newest frame as PNG (header X-Frame: its number; X-Input:
//                            how many input events had been applied when it was drawn)
//                            once its number is above N; waits up to 10 s (frameWait) for
//                            one, else 204
//   POST /input              a JSON event or an array of events; each reaches the input
//                            handler on the main run loop, in order; 202 at once, 400 when
//                            the body is not JSON. Taken only as application/json carrying
//                            the launch's token (header X-Device-Token, which the page
//                            itself holds): 415 for another type, 403 without the token, so
//                            another web site open in the same browser cannot post input
//   GET  /accounts           the sandbox's sample accounts the page lists (JSON, as set by
//                            setAccounts; {} before)
//   GET  /sound              the speaker's latest clip as WAV (404 before the first); the log
//                            announces each clip as a "speaker" entry "#N D s"
//   GET  /log                server-sent events: the log so far (the last 500 entries), then
//                            each new entry as a JSON object {"n", "kind", "text", "time"}:
//                            time is the phone's clock (base::Clock) when it was published,
//                            "HH:mm:ss.SSS" in the phone's time zone
// Any other request gets 404; no request names a file the server reads. A request whose Host
// is not this loopback address and port (a foreign name rebound to 127.0.0.1) gets 403.
//
// Limits, so that no client can hold the page or grow the program's memory:
// - a body above kBodyLimit (1 MiB; the page's input batches are small JSON) gets 413, and no
//   request is read past that and 64 KiB of line and headers: there the reading stops, the
//   413 goes out, what the client still sends is dropped for up to 2 s (so that it reads
//   the answer) and the connection is closed;
// - a request whose head and body have not all arrived within `requestTime` (kRequestTime,
//   5 s) of its first byte is cut, however slowly it trickles in (answered 408 once its
//   request line has come). The clock runs only while a request is read: the /log stream
//   and a /frame that waits for a new frame run as long as they need;
// - a connection waits at most 5 s for its next request;
// - at most kMaxConnections connections are served at once, each on its own thread. A new
//   connection beyond them closes the one that has waited longest for its request, or is
//   still sending it; when every connection is being answered (streams and waiting
//   frames), the new one gets 503 at once;
// - at most kMaxStreams of them are log streams and frame requests that wait for a newer
//   frame: one more gets 503 (Retry-After: 1) at once, so that the page, its pictures and the
//   input always find a connection to answer them.
//
// Contract: start() and stop() belong to the thread that owns the object; publishFrame and
// publishLog may be called from any thread. Every page connected sees the same frames and log.
// stop() (or destruction) wakes the waiting requests and waits for the server's threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Data.h"
#include "base/Json.h"

namespace device {

class PageServer final {
public:
    using InputHandler = std::function<void(const base::Json& event)>;

    static constexpr size_t kBodyLimit = 1 << 20;
    static constexpr size_t kMaxConnections = 64;
    static constexpr size_t kMaxStreams = 48;
    static constexpr std::chrono::milliseconds kRequestTime{5000};

    // `frameWait`: how long a request for a newer frame waits for one; `requestTime`: how long
    // a client has to send the whole of a request.
    explicit PageServer(InputHandler input, std::chrono::milliseconds frameWait = std::chrono::seconds(10),
                        std::chrono::milliseconds requestTime = kRequestTime);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). False when it cannot bind.
    bool start(int port);
    void stop();
    int port() const;

    // `inputsApplied`: how many input events the handler had applied when the frame was drawn.
    void publishFrame(base::Data png, uint64_t inputsApplied = 0);
    uint64_t frameNumber() const;
    void publishLog(const std::string& kind, const std::string& text);
    void setAccounts(const base::Json& accounts);
    // A clip the phone's speaker plays (WAV bytes, `seconds` long): kept as the latest clip and
    // announced in the log, so the page plays it to the person.
    void publishSound(const base::Data& wav, double seconds);
    // The log so far, for a new process of the program to take over (a restart): saveLog()
    // writes the entries to `path` (false when it cannot); takeOverLog(), called before the
    // first entry is published, reads such a file, deletes it and makes its entries the
    // start of this log.
    bool saveLog(const std::string& path) const;
    void takeOverLog(const std::string& path);

    // The token /input asks for: random for each launch, set (before start()) to the last
    // launch's by a restart, so the page already open goes on. The served page carries it in
    // place of kInputTokenMark.
    const std::string& inputToken() const;
    void setInputToken(std::string token);
    static constexpr const char* kInputTokenMark = "{{INPUT_TOKEN}}";

    // The page's HTML.
    static const char* pageHtml();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace device
