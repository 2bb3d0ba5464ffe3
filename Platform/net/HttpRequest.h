// An HTTP request on libcurl, with the delegate style of the platform's request objects.
//
// Contract:
// - A request is made with HttpRequest::create(url) (or a subclass's factory), configured,
//   then started once with startAsynchronous() or startSynchronous(). copy() makes a fresh,
//   unstarted request with the same settings, for a replay.
// - Asynchronous transfers are driven by the client's engine (the request goes out from the
//   starting thread, the reply is read on the network thread); every event (started,
//   headers, data, redirect, progress, finished, failed) is delivered on the main run loop,
//   in that order, to the delegate and the callback slots. The request keeps itself alive
//   until its last event has been delivered.
// - With a download cache, an asynchronous request's cache look-up (and then its going out)
//   happens on the engine's look-up queue instead, so the starting thread never waits for
//   the cache's files; a reply answered from the cache becomes the request's result on the
//   main loop just before its start event, and a request cancelled before then is told
//   nothing of it. A synchronous request reads the cache on its own thread.
// - cancel() ends the transfer and fails the request with RequestCancelled;
//   clearDelegatesAndCancel() forgets delegates and slots first, so after it nothing is
//   called. Either may be called from the main thread at any time, also from a callback.
// - startSynchronous() runs the transfer on the calling thread and calls nothing; read the
//   results afterwards.
// - Body chunks: when the delegate's requestDidReceiveData answers true it has taken the
//   chunk (as it came over the wire, still compressed), and the request keeps no body of its
//   own unless told with setRawResponseData.
// - Cookies come from and go to net::CookieStorage::shared() when useCookiePersistence is on.
// - startAsynchronous() adds the request to NetworkQueue::sharedQueue() (four at a time); a
//   request added to a queue of one's own is started by that queue instead. A queue starts
//   its waiting requests by queuePriority, highest first, and in the order added among
//   equals; the priority may be changed from any thread while the request waits. Starting, cancel()
//   and reportFinished() may be called from any thread; off the main thread a cancel's failure
//   event is posted to the main loop.
// - The body (postBody) goes out with every method but GET and HEAD (with POST and PUT also
//   when it is empty). Redirects (301, 302, 303, 307, 308) are followed by the client itself:
//   a 303, and a 301/302 to a POST, go on as GET without a body; each hop gets the cookies of
//   its own URL. timeOutSeconds bounds the whole transfer, redirects included, and its connect
//   phase.
// - Progress: with showAccurateProgress the upload delegate hears the bytes as they go out and
//   the download delegate a fraction of Content-Length per chunk; without it each hears once
//   that its side is done (upload when the reply begins, download when it finishes). Received
//   bytes are reported per chunk either way.
// - Joining (joinSameRequests): an asynchronous GET that finds another such GET for the same
//   URL and download cache under way makes no transfer of its own. When that transfer ends,
//   every request that joined it ends with its reply (status, headers, body, or its error), its
//   delegate hearing no data chunks and no bytes counted as read. A joined request cancelled
//   leaves the others waiting. The request that carries the transfer, cancelled on the main
//   thread while others wait or with a download cache, hands the transfer under way to a
//   stand-in of its own (no receivers; it ends as any request does, for the observers and the
//   cache too), which later requests join; cancelled on another thread, its transfer stops
//   and the first request still waiting starts its own. The cancelled request itself ends
//   as any cancelled one. When the
//   carrier's delegate took its body over, the waiting requests each start their own
//   transfer.
// - In flight: from its start (or its place in a queue) to its end (finished, failed or
//   cancelled), a request holds `keepAlive`, and the transfer holds the request; at the end
//   both are let go. abandonAll() ends every request in flight quietly, for a program or
//   test that stops with some under way: nothing keeps anything alive afterwards.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "net/HttpTypes.h"

namespace net {

class DownloadCache;
class HttpRequest;
class NetworkQueue;
class HttpTransfer;
struct HttpEvent;

// Named levels of HttpRequest::queuePriority.
enum QueuePriority : int {
    QueuePriorityVeryLow = -8,
    QueuePriorityLow = -4,
    QueuePriorityNormal = 0,
    QueuePriorityHigh = 4,
    QueuePriorityVeryHigh = 8,
};

// Every method is optional.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    virtual void requestStarted(HttpRequest&) {}
    virtual void requestDidReceiveResponseHeaders(HttpRequest&, const Headers&) {}
    // Answer true to take the chunk over (the request then does not keep it).
    virtual bool requestDidReceiveData(HttpRequest&, const base::Data&) { return false; }
    virtual void requestRedirected(HttpRequest&) {}
    virtual void requestFinished(HttpRequest&) {}
    virtual void requestFailed(HttpRequest&) {}
};

// Every method is optional.
class HttpProgressDelegate {
public:
    virtual ~HttpProgressDelegate() = default;
    virtual void setProgress(HttpRequest&, float) {}  // 0 to 1
    virtual void requestDidSendBytes(HttpRequest&, int64_t) {}
    virtual void requestDidReceiveBytes(HttpRequest&, int64_t) {}
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Callback = std::function<void(HttpRequest&)>;

    static std::shared_ptr<HttpRequest> create(std::string url);
    virtual ~HttpRequest();
    // Observers hear every request of the process as it ends (main thread), after its own
    // delegates, in the order they were added: a host that shows what the app asks of the
    // network, a traffic counter. A synchronous request is heard too, on the main loop after
    // its call has returned (at once when it ran on the main thread). A cancelled one is not.
    // The token removes the observer.
    using CompletionObserver = std::function<void(const HttpRequest&, bool failed)>;
    static int addCompletionObserver(CompletionObserver observer);
    static void removeCompletionObserver(int token);
    // An unstarted request with the same URL, method, headers, body and settings (not the
    // delegates, slots or results).
    virtual std::shared_ptr<HttpRequest> copy() const;

    // --- settings, before starting -----------------------------------------------------
    std::string url;          // changes to the final URL after redirects
    std::string requestMethod = "GET";
    Headers requestHeaders;
    base::Data postBody;      // sent as is (see the contract above)
    double timeOutSeconds = 10;
    bool shouldRedirect = true;
    int maxRedirects = 5;
    bool allowCompressedResponse = true;  // ask for gzip and inflate the reply
    bool useCookiePersistence = true;
    bool showAccurateProgress = false;
    int64_t maxResponseSize = 256LL << 20;  // larger bodies fail with ResponseTooLarge
    bool joinSameRequests = false;          // see Joining in the contract above
    std::string downloadDestinationPath;    // when set, the body goes to this file
    std::string userAgent;                  // empty: the client's default
    int tag = 0;
    std::map<std::string, std::any> userInfo;
    // Where the request waits in its queue (see the contract above).
    std::atomic<int> queuePriority = QueuePriorityNormal;

    // Download cache.
    std::shared_ptr<DownloadCache> downloadCache;
    unsigned cachePolicy = UseDefaultCachePolicy;
    CacheStoragePolicy cacheStoragePolicy = CacheStoragePolicy::SessionDuration;
    double secondsToCache = 0;  // 0: the cache's default

    // Receivers. The delegate is held weakly; the slots, when set, are called instead of the
    // delegate's requestFinished / requestFailed (the platform's finish and fail selectors).
    std::weak_ptr<HttpRequestDelegate> delegate;
    std::weak_ptr<HttpProgressDelegate> uploadProgressDelegate;
    std::weak_ptr<HttpProgressDelegate> downloadProgressDelegate;
    Callback didFinishSelector;
    Callback didFailSelector;
    Callback completionBlock;  // called after the finish event
    Callback failedBlock;      // called after the fail event
    // Held while the request is in flight and let go when it ends, whichever way: the object
    // that sent it, when that may be dropped by its caller right after sending.
    std::shared_ptr<void> keepAlive;

    void addRequestHeader(const std::string& name, const std::string& value);

    // --- running ------------------------------------------------------------------------
    void startAsynchronous();
    // Runs on the calling thread; true when it ended without error.
    bool startSynchronous();
    void cancel();
    void clearDelegatesAndCancel();
    // Main thread: clearDelegatesAndCancel() on every asynchronous request in flight (started,
    // queued, or carried on by a stand-in) in the process. Answers how many it ended.
    static size_t abandonAll();
    // Delivers the finish event once more on the main loop (a finished request only).
    void reportFinished();

    // --- results ------------------------------------------------------------------------
    bool isComplete() const { return complete_; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    const Error& error() const { return error_; }
    int responseStatusCode() const { return statusCode_; }
    const std::string& responseStatusMessage() const { return statusMessage_; }
    const Headers& responseHeaders() const { return responseHeaders_; }
    const std::string& originalURL() const { return originalURL_; }
    int redirectCount() const { return redirectCount_; }
    bool didUseCachedResponse() const { return usedCache_; }
    // The status the server sent (a 304 the cache turned into its stored reply stays 304);
    // 0 when no reply came over the wire.
    int receivedStatusCode() const { return receivedStatus_; }
    // How the transfer failed, also when the download cache answered with its stored reply
    // instead (FallbackToCacheIfLoadFails); no error when the transfer went well or none ran.
    const Error& transferError() const;
    // True when the request ended with the reply of another request's transfer (joining).
    bool didJoinAnotherRequest() const { return joinedAnother_; }
    bool isResponseCompressed() const;
    // The body as received (compressed when the reply is gzip-encoded).
    const base::Data& rawResponseData() const { return rawBody_; }
    void setRawResponseData(base::Data data) { rawBody_ = std::move(data); }
    // The body, inflated when compressed (an undecodable body answers the raw bytes).
    base::Data responseData() const;
    // The body as text in responseEncoding(); nullopt when it is not valid text.
    std::optional<std::string> responseString() const;
    // The charset named by Content-Type, else "UTF-8".
    std::string responseEncoding() const;
    int64_t contentLength() const { return contentLength_; }
    int64_t totalBytesRead() const { return bytesRead_; }
    int64_t totalBytesSent() const { return bytesSent_; }

    // For the download cache: makes the request's result the stored reply.
    void adoptCachedResponse(int statusCode, Headers headers, base::Data body);

protected:
    explicit HttpRequest(std::string url);
    // Copies the settings into a fresh request made by a subclass's copy(); subclasses extend
    // it with their own fields and call the base first.
    virtual void copySettingsTo(HttpRequest& other) const;
    // Called just before the transfer is set up (on the starting thread): subclasses build
    // their body here, and report a body they cannot build with setBuildError().
    virtual void buildPostBody() {}
    void setBuildError(ErrorCode code, std::string message);
    // Hooks for the events; the defaults call the delegate and slots.
    virtual void onStarted();
    virtual void onResponseHeaders();
    // `chunk` may be taken over: the default keeps it as (the start of) the body.
    virtual void onData(base::Data& chunk);
    virtual void onRedirected();
    virtual void onFinished();
    virtual void onFailed();

private:
    friend class HttpEngine;
    friend class HttpTransfer;
    friend class NetworkQueue;
    friend class DownloadCache;

    // Started by a queue (or the shared one): builds and hands the transfer to the engine;
    // false when the request was cancelled or ended before.
    bool beginAsynchronous();
    // Builds the body and the transfer. When the reply is settled without a transfer (answered
    // from the cache, or a body that could not be built) its events are put in `settled`.
    // Synchronous requests: the cache is read on the calling thread.
    std::shared_ptr<HttpTransfer> prepareTransfer(std::vector<HttpEvent>& settled);
    // The steps of it. buildBody (the starting thread): false when the body could not be built
    // (its failure put in `settled`). makeTransfer: a transfer that sends the request with the
    // cache's conditional headers, or an empty one for a settled reply. launch: hands the
    // events to the engine (a start event first when the reply is not settled) and answers
    // whether the transfer is to be started (not settled, not joined to another); `cache` is
    // the download cache the request began with (requests join only within one cache).
    bool buildBody(std::vector<HttpEvent>& settled);
    std::shared_ptr<HttpTransfer> makeTransfer(const Headers& conditional, bool settled);
    bool launch(const std::shared_ptr<HttpTransfer>& transfer, std::vector<HttpEvent> events,
                const DownloadCache* cache);
    // On the engine's look-up queue: answers an asynchronous request from the download cache
    // it began with, or sends it (revalidating when the cache asks) and joins it to one under
    // way.
    void beginAfterCacheLookUp(DownloadCache& cache);
    // Applies one event; `notify` calls the hooks, the progress delegates and the queue.
    void applyEvent(HttpEvent& event, bool notify);
    // Adds a chunk to the body the request keeps, taking it over when it is the first.
    void keepBody(base::Data& chunk);
    void finishTransfer(bool failed, bool settled, bool notify);
    void cancelRequest(bool clearDelegates);
    void completeCancel();
    void forgetReceivers();
    // The registry of requests in flight (see abandonAll): a request enters it when a queue
    // takes it, and leaves it when it ends or is destroyed. Leaving lets go of keepAlive.
    void enterFlight();
    void leaveFlight();
    void reportUploadProgress(int64_t sentSoFar, bool notify);
    void reportDownloadProgress(int64_t chunkBytes);
    // Tells the completion observers that the request ended.
    void tellCompletionObservers(bool failed);
    // Joining. joinOrLead (any thread): true when its own transfer is not to be started (it
    // joined a transfer under way, or it was cancelled); else it carries its transfer for the
    // requests that join later. The rest on the main thread: handOverReply, when the carrier ended, gives
    // its reply to those that joined; leaveJoinedTransfer, when a request is cancelled, takes
    // a waiting one out, or hands a carrier's place to the first still waiting.
    bool joinOrLead(const DownloadCache* cache);
    void handOverReply();
    void leaveJoinedTransfer();
    // A joined request ends with the reply of the transfer it waited for, or starts its own.
    void takeReplyOf(const HttpRequest& carrier);
    void startOwnTransfer();
    // The carrier is cancelled on the main thread while others wait: true when a stand-in
    // now carries `transfer` (which must then not be cancelled).
    bool passTransferOn(const std::shared_ptr<HttpTransfer>& transfer);

    std::atomic<bool> complete_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> delegatesCleared_{false};
    std::atomic<bool> synchronous_{false};
    bool usedCache_ = false;
    Error error_;
    // What setBuildError reported while the body was built (its domain is always the client's).
    ErrorCode buildErrorCode_ = ErrorCode::None;
    std::string buildErrorMessage_;
    int statusCode_ = 0;
    int receivedStatus_ = 0;
    // Made only when a transfer fails: most requests never have one.
    std::unique_ptr<Error> transferError_;
    std::string statusMessage_;
    Headers responseHeaders_;
    std::string originalURL_;
    int redirectCount_ = 0;
    base::Data rawBody_;
    int64_t contentLength_ = 0;
    int64_t bytesRead_ = 0;
    int64_t bytesSent_ = 0;
    int64_t uploadSize_ = 0;
    std::weak_ptr<NetworkQueue> queue_;
    std::string joinKey_;  // set while the request carries or waits for a joined transfer
    bool joined_ = false;  // waiting for another request's transfer
    bool joinedAnother_ = false;  // ended with the reply of another request's transfer
    mutable std::mutex transferLock_;
    std::shared_ptr<HttpTransfer> transfer_;  // guarded by transferLock_
};

}  // namespace net
