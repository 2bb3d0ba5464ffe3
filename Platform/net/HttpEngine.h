// Internal to the HTTP client: the transfer of one request and the engine that drives the
// asynchronous ones. Not for use outside Platform/net.
//
// Contract:
// - HttpEngine owns one curl multi handle, driven through curl's socket interface, and one
//   process-wide network thread that waits (epoll) on the transfers' sockets and a timer.
//   While the main loop sleeps, it watches that epoll set instead of the network thread and
//   serves what becomes ready itself as it wakes, so a reply wakes one thread, not two. What
//   becomes ready while the main thread is awake waits for its next sleep, which finds it at
//   once, unless the main thread stays awake for kMainBusy: the network thread serves the set
//   from then until the main loop sleeps again.
// - Every use of the multi handle, and every transfer callback, happens under the engine's curl
//   lock. start() and cancel() do their curl work on the calling thread (a request goes out at
//   once, without waking the network thread); the thread serving the epoll set takes the lock
//   when a socket or the timer is ready. A start that finds the lock held does not wait for
//   it: it leaves the transfer to the thread that holds it, which starts it before it lets go.
//   Threads sleep without the lock, and the epoll and timer descriptors may be changed under
//   them from any thread.
// - The engine only makes a system call on a socket that curl is using: when curl names the
//   events it wants of it, and to watch it again after it reported (each watch is one-shot).
//   A socket curl stops watching is left alone: curl may name one after closing it, when its
//   number may be another thread's descriptor; if still open, its spent one-shot watch keeps it
//   quiet. curl closes a transfer's connections through the engine, which forgets each first.
// - A transfer's network-side state is touched only under the curl lock (or by the caller's
//   thread for a synchronous request). It copies what it needs of its request when it is made
//   (TransferSetup), so it never reads the request object.
// - Events go to the main run loop in batches: the events of one round of curl work are handed
//   over together, with a drain task of their own posted for the batch. The drain delivers them in
//   order and skips a transfer whose `cancelled` flag is set or whose request has been let go.
// - `request` is the transfer's hold on its request (set before the transfer is handed over,
//   then only touched on the main thread) and is dropped after the last event.
// - The phone's network (setNetworkDown, from Reachability): while it is down every hop fails
//   before curl sees it, as a connection to an unreachable network does, and the transfers
//   under way when it goes down fail the same way.
// - Download cache look-ups of asynchronous requests run on the engine's look-up queue (a
//   serial worker queue), one after another in the order asked, so that the thread starting a
//   request (the main loop, mostly) does not wait for the cache's files; their events join the
//   same queue to the main loop as a transfer's. The engine counts as busy until a look-up has
//   handed its events over (or was dropped unrun, at the program's end).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "base/Closure.h"
#include "base/Data.h"
#include "net/HttpTypes.h"

namespace base {
class DispatchQueue;
}

namespace net {

class HttpRequest;

struct HttpEvent {
    enum class Kind : uint8_t {
        Started,
        Headers,
        Data,
        Redirected,
        UploadProgress,
        Finished,
        Failed,
    };
    Kind kind = Kind::Started;
    bool settled = false;  // no transfer: the request holds the cached reply, or failed to build
    bool cached = false;   // Started: status, headers and data hold the download cache's reply,
                           // which the request adopts before it is told
    int status = 0;
    ErrorCode error = ErrorCode::None;
    int64_t count = 0;  // Data: bytes written to the destination file; UploadProgress: sent
    int64_t total = 0;  // Headers: Content-Length (-1 unknown); UploadProgress: body size;
                        // Data: bytes still announced after this chunk (0 unknown)
    std::string text;   // Headers: status line; Redirected: the new URL; Failed: message
    Headers headers;
    base::Data data;
};

// What a transfer needs of its request, copied at the start.
struct TransferSetup {
    std::string url;
    std::string method = "GET";
    Headers headers;  // as sent, the User-Agent and Accept-Encoding included
    base::Data body;
    bool sendBody = false;
    double timeOutSeconds = 10;
    bool shouldRedirect = true;
    int maxRedirects = 5;
    bool useCookies = true;
    bool accurateProgress = false;
    int64_t maxResponseSize = 0;
    std::string downloadPath;
};

class HttpTransfer final : public std::enable_shared_from_this<HttpTransfer> {
public:
    explicit HttpTransfer(TransferSetup setup);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    std::shared_ptr<HttpRequest> request;  // see the contract above
    std::atomic<bool> cancelled{false};

    // Runs the whole transfer on the calling thread, applying each event to `target` at once
    // (without notifying anybody).
    void runSynchronously(HttpRequest& target);

    // --- for the network thread -------------------------------------------------------------
    // Sets the handle up for the next hop; false when it failed (the failure was emitted).
    bool prepare(CURL* easy);
    // The hop ended with `result`: true when another hop (a redirect) should follow.
    bool hopEnded(CURLcode result);
    // The transfer was cancelled: lets go of files.
    void abandon();
    // The network went down under the transfer: lets go of files and fails it.
    void lostNetwork();
    CURL* easy() const { return easy_; }

private:
    void emit(HttpEvent&& event);
    void resetHop();
    void fail(ErrorCode code, std::string message);
    void finishDownloadFile();
    void closeFile();
    bool endOfHeaders();
    static size_t onHeader(char* bytes, size_t size, size_t count, void* self);
    static size_t onBody(char* bytes, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);

    TransferSetup setup_;
    HttpRequest* direct_ = nullptr;  // synchronous mode: the request events go to
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    std::string currentUrl_;
    struct UrlFree {
        void operator()(CURLU* url) const { curl_url_cleanup(url); }
    };
    std::unique_ptr<CURLU, UrlFree> parsedUrl_;  // currentUrl_, as the handle sends it
    double deadline_ = 0;  // steady seconds; 0: none
    int redirects_ = 0;
    // Per hop.
    int status_ = 0;
    std::string statusLine_;
    std::vector<std::pair<std::string, std::string>> fields_;  // as they arrive
    bool headersDone_ = false;
    bool redirecting_ = false;
    bool tooLarge_ = false;
    bool fileError_ = false;
    bool compressed_ = false;
    bool networkLost_ = false;  // a synchronous hop stopped because the network went down
    int64_t bodyBytes_ = 0;
    int64_t announcedBytes_ = -1;  // the reply's Content-Length, -1 unknown
    std::FILE* file_ = nullptr;
    std::string tempPath_;
    curl_off_t lastUpload_ = 0;
    double lastUploadTime_ = 0;
};

class HttpEngine final {
public:
    static HttpEngine& shared();

    // Any thread.
    void start(std::shared_ptr<HttpTransfer> transfer);
    void cancel(std::shared_ptr<HttpTransfer> transfer);
    // Events made outside curl's callbacks (a reply from the cache, a request that could not be
    // built), delivered in the same queue.
    void post(const std::shared_ptr<HttpTransfer>& transfer, std::vector<HttpEvent> events);

    // Any thread: runs `lookUp` on the look-up queue (see the contract above).
    void lookUpCache(base::OnceClosure lookUp);

    // Under the curl lock (a transfer's callbacks): queues an event for the main loop.
    void push(const std::shared_ptr<HttpTransfer>& transfer, HttpEvent&& event);
    // Under the curl lock: queues body bytes kept in memory, `remaining` the announced bytes
    // still to come (0 when unknown), as a Data event.
    void pushBody(HttpTransfer& transfer, const uint8_t* bytes, size_t length, int64_t remaining);

    // Any thread: the network went down (every transfer under way fails as a broken
    // connection) or came back.
    void setNetworkDown(bool down);

    // Any thread: whether a transfer is under way or its events still wait to be handed to
    // the main loop (a headless driver holds its virtual clock meanwhile).
    bool busy();

    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

private:
    struct Item {
        std::shared_ptr<HttpTransfer> transfer;
        HttpEvent event;
    };

    HttpEngine();
    void run();
    // Takes the curl lock, starts the transfers left, serves what in the epoll set is ready
    // and lets go: the network thread woken by the gate, or the main thread woken by the set.
    void serveReady();
    // The main loop's watch (on the main thread): before it sleeps watching the set, and as it
    // wakes, `ready` when the set is.
    void mainWillSleep();
    void mainWoke(bool ready);
    // On the network thread: the busy timer fired. Puts the set in the gate when the main
    // thread has been awake since the timer was armed.
    void busyTimerFired();
    // Under gateLock_: arms the busy timer for kMainBusy from now.
    void armBusyTimer();
    // Arms the busy timer when a transfer is under way, the main thread is awake and the timer
    // is not armed.
    void timeMainWhileUnderWay();
    // The curl lock is held by the callers of these.
    void drive(curl_socket_t socket, int actions);
    void hopEnded(CURL* easy, CURLcode result);
    CURL* takeHandle();
    void recycle(CURL* easy);
    // Moves the batch to the main loop's queue, keeping the order in which curl made the
    // events; returns its number for the drain task to post (postDrain, after the curl lock is
    // let go), 0 when there was nothing to queue.
    uint64_t queueBatch();
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* engine, void* data);
    static int onTimer(CURLM* multi, long milliseconds, void* engine);
    static int onCloseSocket(void* engine, curl_socket_t socket);
    // Watches the socket for `events` until its next report (`inSet`: it may be in the set).
    void arm(curl_socket_t socket, uint32_t events, bool inSet);

    // Each batch has its own drain task, posted after the batch was queued: its events reach
    // the main thread after every task posted there before they arrived (a web view's "load
    // started" before the reply that a fast server sent meanwhile).
    void postDrain(uint64_t batch);
    // Takes the curl lock; letGo() lets go of it.
    void hold();
    // Under the curl lock: starts the transfers other threads left (see start()).
    void startLeft();
    // Lets go of the curl lock the caller holds, after starting the transfers left (those left
    // meanwhile too) and handing the batch over; lets go of it too when that throws.
    void letGo();
    // Lets go of the curl lock as a throw leaves it: the transfers left wait for the next start.
    void letGoAfterThrow() noexcept;
    // serveReady()'s work under the curl lock.
    void serveHeld();
    // The curl lock, held for a scope and let go through letGo().
    class CurlHold {
    public:
        explicit CurlHold(HttpEngine& engine);
        ~CurlHold();
        CurlHold(const CurlHold&) = delete;
        CurlHold& operator=(const CurlHold&) = delete;

    private:
        HttpEngine& engine_;
    };
    void drainOnMain(uint64_t upTo);
    void discarded(uint64_t upTo);

    std::mutex curlLock_;
    // Transfers to start, left by a thread that found the curl lock held, and whether a thread
    // holds it (or is about to) and so starts them before it lets go. Guarded by leftLock_.
    std::mutex leftLock_;
    std::vector<std::shared_ptr<HttpTransfer>> left_;
    bool curlHeld_ = false;
    CURLM* multi_ = nullptr;
    int epoll_ = -1;
    int timer_ = -1;  // a timerfd for curl's timeouts
    // The network thread sleeps on the gate, an epoll set holding the busy timer, and the
    // epoll set while the main thread has been awake for kMainBusy. Guarded by gateLock_ (the
    // descriptors are only made once).
    static constexpr std::chrono::milliseconds kMainBusy{2};
    int gate_ = -1;
    int busyTimer_ = -1;
    std::mutex gateLock_;
    bool mainAsleep_ = false;  // in the main loop's watched sleep
    bool setInGate_ = false;
    bool busyTimerArmed_ = false;
    uint64_t mainWakes_ = 0;    // the main loop's wakes from its watched sleeps
    uint64_t wakesAtArm_ = 0;   // mainWakes_ when the busy timer was armed
    std::atomic<bool> underWay_{false};  // a transfer is in curl's hands (as the lock was let go)
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> active_;
    // The sockets curl watches with the events it wants of each, and those it stopped watching
    // that may still be in the epoll set (each watch is one-shot: armed again after each report).
    std::unordered_map<curl_socket_t, uint32_t> watched_;
    std::unordered_set<curl_socket_t> lingering_;
    std::vector<CURL*> spareHandles_;
    std::vector<Item> batch_;
    bool timeoutDue_ = false;  // curl asked for a timeout action now
    std::optional<std::chrono::steady_clock::time_point> timerDue_;  // when the timer fires
    // Guarded by eventLock_.
    std::mutex eventLock_;
    struct Batch {
        uint64_t number;
        std::vector<Item> items;
    };
    std::deque<Batch> incoming_;
    uint64_t lastBatch_ = 0;
    // Main thread only.
    std::deque<Item> delivering_;
    // The look-up queue, and its look-ups not yet over (any thread).
    std::shared_ptr<base::DispatchQueue> lookUpQueue_;
    std::atomic<int> lookUpsPending_{0};
};

// Once per process, before any curl call.
void ensureCurlInitialized();

// Whether the phone's network is down (any thread).
bool isNetworkDown();
// The error text of a request that cannot leave the phone, as curl words an unreachable
// network.
std::string networkDownMessage(const std::string& url);

}  // namespace net
