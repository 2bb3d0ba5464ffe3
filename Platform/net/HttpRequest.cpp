#include "net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <strings.h>
#include <unordered_map>

#include "base/Bundle.h"
#include "base/Compression.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"
#include "net/DownloadCache.h"
#include "net/HttpEngine.h"
#include "net/MovedOrigins.h"
#include "net/NetworkQueue.h"

namespace net {

namespace {

// The most room made ahead for a body by its announced length: a larger body grows as it comes.
constexpr uint64_t kMostBodyReserved = 8 * 1024 * 1024;

Error makeError(ErrorCode code, std::string message) {
    Error error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

// Whether the name is UTF-8's, in any case and with any '-' and '_' in it.
bool isUtf8Name(std::string_view name) {
    constexpr std::string_view kUtf8 = "utf8";
    size_t matched = 0;
    for (char c : name) {
        if (c == '\0')
            break;  // the end of the name as a C string
        if (c == '-' || c == '_')
            continue;
        if (matched == kUtf8.size() ||
            std::tolower(static_cast<unsigned char>(c)) != kUtf8[matched])
            return false;
        ++matched;
    }
    return matched == kUtf8.size();
}

// Requests joined to one transfer, by URL and download cache: the request carrying the
// transfer and those waiting for its reply.
struct JoinGroup {
    std::weak_ptr<HttpRequest> carrier;
    std::vector<std::shared_ptr<HttpRequest>> waiting;
};

struct JoinRegistry {
    std::mutex lock;  // also guards each request's joinKey_ and joined_
    std::unordered_map<std::string, JoinGroup> groups;
};

JoinRegistry& joinRegistry() {
    static JoinRegistry* registry = new JoinRegistry;  // never destroyed: requests may outlive statics
    return *registry;
}

// The origins that moved and where they are now (MovedOrigins.h).
struct MovedOrigins {
    std::mutex lock;
    std::map<std::string, std::string> moved;  // keys in lower case
};

MovedOrigins& movedOrigins() {
    static MovedOrigins* origins = new MovedOrigins;  // never destroyed: requests may outlive statics
    return *origins;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The asynchronous requests in flight, by address (see HttpRequest::abandonAll).
struct FlightRegistry {
    std::mutex lock;
    std::unordered_map<const HttpRequest*, std::weak_ptr<HttpRequest>> requests;
};

FlightRegistry& flightRegistry() {
    static FlightRegistry* registry = new FlightRegistry;  // never destroyed: requests may outlive statics
    return *registry;
}

// Set while HttpRequest::abandonAll runs: a cancelled carrier then ends its transfer instead
// of passing it to a stand-in (which would be in flight again, for ever).
std::atomic<bool> abandoningAll{false};

// The events of a request answered from the download cache, with no transfer.
std::vector<HttpEvent> cachedAnswerEvents() {
    std::vector<HttpEvent> events(3);
    events[0].kind = HttpEvent::Kind::Started;
    events[1].kind = HttpEvent::Kind::Headers;
    events[2].kind = HttpEvent::Kind::Finished;
    for (auto& event : events)
        event.settled = true;
    return events;
}

// Calls a copy of a slot, so that a slot that clears itself stays alive while it runs.
void callSlot(const HttpRequest::Callback& slot, HttpRequest& request) {
    if (slot) {
        HttpRequest::Callback copy = slot;
        copy(request);
    }
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::HttpRequest(std::string url) : url(std::move(url)) {}

HttpRequest::~HttpRequest() {
    FlightRegistry& registry = flightRegistry();
    std::lock_guard guard(registry.lock);
    registry.requests.erase(this);
}

void HttpRequest::enterFlight() {
    FlightRegistry& registry = flightRegistry();
    std::lock_guard guard(registry.lock);
    registry.requests[this] = weak_from_this();
}

void HttpRequest::leaveFlight() {
    {
        FlightRegistry& registry = flightRegistry();
        std::lock_guard guard(registry.lock);
        registry.requests.erase(this);
    }
    // Last: letting go may destroy the owner, and with it the owner's hold on this request
    // (the caller holds one of its own).
    std::shared_ptr<void> owner = std::move(keepAlive);
}

size_t HttpRequest::abandonAll() {
    size_t ended = 0;
    abandoningAll = true;
    struct Reset {
        ~Reset() { abandoningAll = false; }
    } reset;
    // Ending one may start another (a queue's next request): those end in the next round.
    for (;;) {
        std::vector<std::shared_ptr<HttpRequest>> inFlight;
        {
            FlightRegistry& registry = flightRegistry();
            std::lock_guard guard(registry.lock);
            for (const auto& [address, request] : registry.requests)
                if (auto live = request.lock())
                    inFlight.push_back(std::move(live));
            registry.requests.clear();
        }
        if (inFlight.empty())
            return ended;
        for (const auto& request : inFlight) {
            request->clearDelegatesAndCancel();
            // One that was over already (its last event dropped unrun) lets go here.
            request->leaveFlight();
        }
        ended += inFlight.size();
    }
}

std::shared_ptr<HttpRequest> HttpRequest::copy() const {
    auto other = create(url);
    copySettingsTo(*other);
    return other;
}

void HttpRequest::copySettingsTo(HttpRequest& other) const {
    other.url = url;
    other.requestMethod = requestMethod;
    other.requestHeaders = requestHeaders;
    other.postBody = postBody;
    other.timeOutSeconds = timeOutSeconds;
    other.shouldRedirect = shouldRedirect;
    other.maxRedirects = maxRedirects;
    other.allowCompressedResponse = allowCompressedResponse;
    other.useCookiePersistence = useCookiePersistence;
    other.showAccurateProgress = showAccurateProgress;
    other.maxResponseSize = maxResponseSize;
    other.joinSameRequests = joinSameRequests;
    other.downloadDestinationPath = downloadDestinationPath;
    other.userAgent = userAgent;
    other.tag = tag;
    other.queuePriority = queuePriority.load();
    other.userInfo = userInfo;
    other.downloadCache = downloadCache;
    other.cachePolicy = cachePolicy;
    other.cacheStoragePolicy = cacheStoragePolicy;
    other.secondsToCache = secondsToCache;
}

void HttpRequest::addRequestHeader(const std::string& name, const std::string& value) {
    requestHeaders.set(name, value);
}

void HttpRequest::setBuildError(ErrorCode code, std::string message) {
    buildErrorCode_ = code;
    buildErrorMessage_ = std::move(message);
}

// --- starting -------------------------------------------------------------------------------

void HttpRequest::startAsynchronous() {
    NetworkQueue::sharedQueue()->addOperation(shared_from_this());
}

bool HttpRequest::startSynchronous() {
    if (started_.exchange(true))
        return !error_ && complete_;
    synchronous_ = true;
    executing_ = true;
    std::vector<HttpEvent> settled;
    auto transfer = prepareTransfer(settled);
    if (!settled.empty()) {
        for (auto& event : settled)
            applyEvent(event, /*notify*/ false);
    } else {
        transfer->runSynchronously(*this);
    }
    if (cancelled_ && !complete_) {
        // Cancelled before the transfer could begin.
        error_ = makeError(ErrorCode::RequestCancelled, "the request was cancelled");
        complete_ = true;
    }
    executing_ = false;
    {
        std::lock_guard guard(transferLock_);
        transfer_.reset();
    }
    const bool failed = static_cast<bool>(error_);
    if (cancelled_) {
        // Not told, as a cancelled asynchronous request is not.
    } else if (base::RunLoop::isMainThread()) {
        tellCompletionObservers(failed);
    } else if (auto self = weak_from_this().lock()) {
        base::RunLoop::main().post([self, failed] { self->tellCompletionObservers(failed); });
    }
    return !failed;
}

bool HttpRequest::beginAsynchronous() {
    if (cancelled_ || complete_)
        return false;
    executing_ = true;
    std::vector<HttpEvent> events;
    if (buildBody(events) && downloadCache) {
        // The cache's files are read on the engine's look-up queue, not here. The look-up
        // keeps the cache the request had as it began: its owner may set another (or none) on
        // the main thread meanwhile, as a downloader does when it forgets a cancelled request.
        HttpEngine::shared().lookUpCache(
            [self = shared_from_this(), cache = downloadCache] { self->beginAfterCacheLookUp(*cache); });
        return true;
    }
    auto transfer = makeTransfer({}, /*settled*/ !events.empty());
    if (launch(transfer, std::move(events), downloadCache.get()))
        HttpEngine::shared().start(transfer);
    return true;
}

void HttpRequest::beginAfterCacheLookUp(DownloadCache& cache) {
    if (cancelled_)
        return;  // its cancel ends it
    std::shared_ptr<HttpTransfer> transfer;
    {
        // Held from the look-up to the joining: a request of the same URL whose transfer ends
        // meanwhile has either stored its reply before (and it is found here) or hands it on
        // after (and this request has joined it by then).
        std::lock_guard guard(cache.accessLock());
        std::vector<HttpEvent> events;
        Headers conditional;
        DownloadCache::Plan plan = cache.planForRequest(*this);
        std::optional<DownloadCache::StoredReply> reply;
        if (plan.answerFromCache)
            reply = cache.storedReplyForRequest(*this);
        if (reply) {
            events = cachedAnswerEvents();
            // Adopted on the main loop as the start is told: until then the request's results
            // are only ever touched there.
            HttpEvent& started = events.front();
            started.cached = true;
            started.status = reply->statusCode;
            started.headers = std::move(reply->headers);
            started.data = std::move(reply->body);
        } else {
            conditional = std::move(plan.conditionalHeaders);
        }
        transfer = makeTransfer(conditional, /*settled*/ !events.empty());
        if (!launch(transfer, std::move(events), &cache))
            return;
    }
    HttpEngine::shared().start(transfer);
}

bool HttpRequest::launch(const std::shared_ptr<HttpTransfer>& transfer, std::vector<HttpEvent> events,
                         const DownloadCache* cache) {
    const bool settled = !events.empty();
    if (!settled)  // the start is told from here, ahead of anything the transfer reports
        events.emplace_back().kind = HttpEvent::Kind::Started;
    HttpEngine::shared().post(transfer, std::move(events));
    return !settled && !joinOrLead(cache);
}

// --- joining --------------------------------------------------------------------------------

bool HttpRequest::joinOrLead(const DownloadCache* cache) {
    std::string method = requestMethod;
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!joinSameRequests || !(method.empty() || method == "GET") || !downloadDestinationPath.empty())
        return false;
    std::string key = url + '\n' + std::to_string(reinterpret_cast<uintptr_t>(cache));
    JoinRegistry& registry = joinRegistry();
    std::lock_guard guard(registry.lock);
    // Cancelled since its start (checked under the lock its cancel leaves the group under): its
    // transfer is not to carry anything.
    if (cancelled_)
        return true;
    JoinGroup& group = registry.groups[key];
    joinKey_ = std::move(key);
    if (group.carrier.lock()) {
        joined_ = true;
        group.waiting.push_back(shared_from_this());
        return true;
    }
    group.carrier = weak_from_this();
    return false;
}

void HttpRequest::handOverReply() {
    std::vector<std::shared_ptr<HttpRequest>> waiting;
    {
        JoinRegistry& registry = joinRegistry();
        std::lock_guard guard(registry.lock);
        if (joinKey_.empty() || joined_)
            return;
        auto found = registry.groups.find(joinKey_);
        if (found != registry.groups.end() && found->second.carrier.lock().get() == this) {
            waiting = std::move(found->second.waiting);
            registry.groups.erase(found);
        }
        joinKey_.clear();
        for (const auto& other : waiting) {
            other->joinKey_.clear();
            other->joined_ = false;
        }
    }
    // A body the delegate took over is not here to hand on: each fetches its own.
    const bool whole = usedCache_ || rawBody_.size() == static_cast<size_t>(bytesRead_);
    for (const auto& other : waiting) {
        if (whole)
            other->takeReplyOf(*this);
        else
            other->startOwnTransfer();
    }
}

void HttpRequest::leaveJoinedTransfer() {
    std::shared_ptr<HttpRequest> next;
    {
        JoinRegistry& registry = joinRegistry();
        std::lock_guard guard(registry.lock);
        if (joinKey_.empty())
            return;
        auto found = registry.groups.find(joinKey_);
        joinKey_.clear();
        if (found == registry.groups.end())
            return;
        std::vector<std::shared_ptr<HttpRequest>>& waiting = found->second.waiting;
        if (std::exchange(joined_, false)) {
            std::erase_if(waiting, [this](const auto& other) { return other.get() == this; });
            return;
        }
        if (found->second.carrier.lock().get() != this)
            return;
        // The carrier was cancelled: the first request still waiting carries the transfer now.
        while (!waiting.empty() && !next) {
            auto candidate = std::move(waiting.front());
            waiting.erase(waiting.begin());
            if (!candidate->cancelled_ && !candidate->complete_)
                next = std::move(candidate);
        }
        if (!next) {
            registry.groups.erase(found);
            return;
        }
        found->second.carrier = next;
        next->joined_ = false;
    }
    next->startOwnTransfer();
}

bool HttpRequest::passTransferOn(const std::shared_ptr<HttpTransfer>& transfer) {
    JoinRegistry& registry = joinRegistry();
    auto waitingOn = [&] {
        if (abandoningAll)
            return false;
        std::lock_guard guard(registry.lock);
        if (joinKey_.empty() || joined_)
            return false;
        auto found = registry.groups.find(joinKey_);
        if (found == registry.groups.end() || found->second.carrier.lock().get() != this)
            return false;
        // The reply is still wanted by a request waiting for it, or by the download cache for
        // the next that asks (a screen built again asks for the same pictures at once).
        return downloadCache ||
               std::any_of(found->second.waiting.begin(), found->second.waiting.end(),
                           [](const auto& other) { return !other->cancelled_ && !other->complete_; });
    };
    if (!waitingOn())
        return false;
    // A stand-in without receivers carries the transfer on, holding what came so far.
    std::shared_ptr<HttpRequest> standIn = copy();
    standIn->userInfo.clear();  // what the caller tied to its request stays with it
    standIn->started_ = true;
    standIn->executing_ = true;
    standIn->originalURL_ = originalURL_;
    standIn->url = url;
    standIn->redirectCount_ = redirectCount_;
    standIn->statusCode_ = statusCode_;
    standIn->receivedStatus_ = receivedStatus_;
    standIn->statusMessage_ = statusMessage_;
    standIn->responseHeaders_ = responseHeaders_;
    standIn->contentLength_ = contentLength_;
    standIn->rawBody_ = rawBody_;
    standIn->bytesRead_ = bytesRead_;
    standIn->bytesSent_ = bytesSent_;
    standIn->uploadSize_ = uploadSize_;
    {
        std::lock_guard guard(registry.lock);
        auto found = registry.groups.find(joinKey_);
        found->second.carrier = standIn;
        standIn->joinKey_ = std::move(joinKey_);
        joinKey_.clear();
    }
    {
        std::lock_guard guard(standIn->transferLock_);
        standIn->transfer_ = transfer;
    }
    {
        std::lock_guard guard(transferLock_);
        transfer_.reset();
    }
    transfer->request = standIn;  // main thread: the events from now on go to the stand-in
    standIn->enterFlight();
    return true;
}

void HttpRequest::startOwnTransfer() {
    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard guard(transferLock_);
        transfer = transfer_;
    }
    if (transfer && !cancelled_)
        HttpEngine::shared().start(transfer);
}

void HttpRequest::takeReplyOf(const HttpRequest& carrier) {
    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard guard(transferLock_);
        transfer = transfer_;
    }
    if (!transfer || cancelled_ || complete_)
        return;
    joinedAnother_ = true;
    url = carrier.url;
    redirectCount_ = carrier.redirectCount_;
    statusCode_ = carrier.statusCode_;
    receivedStatus_ = carrier.receivedStatus_;
    statusMessage_ = carrier.statusMessage_;
    responseHeaders_ = carrier.responseHeaders_;
    rawBody_ = carrier.rawBody_;
    contentLength_ = carrier.contentLength_;
    usedCache_ = carrier.usedCache_;
    transferError_ = carrier.transferError_ ? std::make_unique<Error>(*carrier.transferError_) : nullptr;
    std::vector<HttpEvent> events(2);
    events[0].kind = HttpEvent::Kind::Headers;
    events[1].kind = carrier.error_ ? HttpEvent::Kind::Failed : HttpEvent::Kind::Finished;
    events[1].error = carrier.error_.code;
    events[1].text = carrier.error_.message;
    for (auto& event : events)
        event.settled = true;
    HttpEngine::shared().post(transfer, std::move(events));
}

std::shared_ptr<HttpTransfer> HttpRequest::prepareTransfer(std::vector<HttpEvent>& settled) {
    Headers conditional;
    if (buildBody(settled) && downloadCache) {
        DownloadCache::Plan plan = downloadCache->planForRequest(*this);
        if (plan.answerFromCache && downloadCache->answerRequestFromCache(*this))
            settled = cachedAnswerEvents();
        else
            conditional = std::move(plan.conditionalHeaders);
    }
    return makeTransfer(conditional, /*settled*/ !settled.empty());
}

bool HttpRequest::buildBody(std::vector<HttpEvent>& settled) {
    originalURL_ = url;
    buildErrorCode_ = ErrorCode::None;
    buildErrorMessage_.clear();
    buildPostBody();
    if (buildErrorCode_ == ErrorCode::None)
        return true;
    HttpEvent failed;
    failed.kind = HttpEvent::Kind::Failed;
    failed.error = buildErrorCode_;
    failed.text = buildErrorMessage_;
    failed.settled = true;
    settled.push_back(std::move(failed));
    return false;
}

std::shared_ptr<HttpTransfer> HttpRequest::makeTransfer(const Headers& conditional, bool settled) {
    TransferSetup setup;
    if (!settled) {
        setup.url = reachableURL(url);
        setup.method = requestMethod.empty() ? "GET" : requestMethod;
        std::transform(setup.method.begin(), setup.method.end(), setup.method.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        setup.headers = requestHeaders;
        for (const auto& [name, value] : conditional.fields())
            setup.headers.set(name, value);
        if (!setup.headers.has("User-Agent"))
            setup.headers.set("User-Agent", userAgent.empty()
                                                ? "darev/" + base::Bundle::shortVersion()
                                                : userAgent);
        if (allowCompressedResponse && !setup.headers.has("Accept-Encoding"))
            setup.headers.set("Accept-Encoding", "gzip");
        const std::string& method = setup.method;
        setup.sendBody = method != "GET" && method != "HEAD" &&
                         (method == "POST" || method == "PUT" || !postBody.empty());
        if (setup.sendBody)
            setup.body = postBody;
        uploadSize_ = static_cast<int64_t>(setup.body.size());
        setup.timeOutSeconds = timeOutSeconds;
        setup.shouldRedirect = shouldRedirect;
        setup.maxRedirects = maxRedirects;
        setup.useCookies = useCookiePersistence;
        setup.accurateProgress = showAccurateProgress;
        setup.maxResponseSize = maxResponseSize;
        setup.downloadPath = downloadDestinationPath;
    }
    auto transfer = std::make_shared<HttpTransfer>(std::move(setup));
    std::lock_guard guard(transferLock_);
    transfer_ = transfer;
    if (cancelled_)
        transfer->cancelled = true;  // its cancel, which ends the request, may be over already
    else if (!synchronous_)
        transfer->request = shared_from_this();
    return transfer;
}

// --- events ---------------------------------------------------------------------------------

void HttpRequest::applyEvent(HttpEvent& event, bool notify) {
    switch (event.kind) {
    case HttpEvent::Kind::Started:
        if (event.cached)
            adoptCachedResponse(event.status, std::move(event.headers), std::move(event.data));
        executing_ = true;
        if (notify) {
            onStarted();
            if (auto queue = queue_.lock(); queue && !cancelled_)
                queue->requestStarted(*this);
        }
        break;
    case HttpEvent::Kind::Headers:
        if (!event.settled) {
            statusCode_ = receivedStatus_ = event.status;
            statusMessage_ = std::move(event.text);
            responseHeaders_ = std::move(event.headers);
            contentLength_ = std::max<int64_t>(0, event.total);
        }
        reportUploadProgress(uploadSize_, notify);  // the whole body went out before the reply
        if (notify && !cancelled_)
            onResponseHeaders();
        break;
    case HttpEvent::Kind::Data: {
        int64_t size = event.data.empty() ? event.count : static_cast<int64_t>(event.data.size());
        bytesRead_ += size;
        if (!notify) {
            keepBody(event.data);
            break;
        }
        if (!event.data.empty())
            onData(event.data);
        if (!cancelled_)
            reportDownloadProgress(size);
        break;
    }
    case HttpEvent::Kind::Redirected:
        url = std::move(event.text);
        ++redirectCount_;
        if (notify)
            onRedirected();
        break;
    case HttpEvent::Kind::UploadProgress:
        reportUploadProgress(event.count, notify);
        break;
    case HttpEvent::Kind::Finished:
        finishTransfer(/*failed*/ false, event.settled, notify);
        break;
    case HttpEvent::Kind::Failed:
        error_ = makeError(event.error, std::move(event.text));
        finishTransfer(/*failed*/ true, event.settled, notify);
        break;
    }
}

namespace {

struct CompletionObservers {
    int nextToken = 1;
    std::vector<std::pair<int, HttpRequest::CompletionObserver>> list;
};

CompletionObservers& completionObservers() {
    static CompletionObservers observers;
    return observers;
}

}  // namespace

void setMovedOrigins(std::map<std::string, std::string> moved) {
    std::map<std::string, std::string> kept;
    for (auto& [from, to] : moved)
        if (!from.empty() && !to.empty())
            kept[lowered(from)] = std::move(to);
    auto& origins = movedOrigins();
    std::lock_guard guard(origins.lock);
    origins.moved = std::move(kept);
}

std::string reachableURL(const std::string& url) {
    // The origin ends where the path, the query or the fragment begins.
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const auto end = url.find_first_of("/?#", scheme + 3);
    auto& origins = movedOrigins();
    std::lock_guard guard(origins.lock);
    if (origins.moved.empty())
        return url;  // the usual case: no origin has moved
    const auto found = origins.moved.find(lowered(url.substr(0, end)));
    if (found == origins.moved.end())
        return url;
    return found->second + (end == std::string::npos ? std::string() : url.substr(end));
}

int HttpRequest::addCompletionObserver(CompletionObserver observer) {
    auto& observers = completionObservers();
    const int token = observers.nextToken++;
    observers.list.emplace_back(token, std::move(observer));
    return token;
}

void HttpRequest::removeCompletionObserver(int token) {
    auto& list = completionObservers().list;
    std::erase_if(list, [token](const auto& entry) { return entry.first == token; });
}

void HttpRequest::finishTransfer(bool failed, bool settled, bool notify) {
    executing_ = false;
    if (failed && !settled)
        transferError_ = std::make_unique<Error>(error_);
    if (!settled && downloadCache && downloadCache->requestDidComplete(*this)) {
        failed = false;  // a 304 answered, or a failure covered, by the stored reply
        error_ = {};
    }
    complete_ = true;
    if (!settled && notify)
        handOverReply();
    if (!notify)
        return;
    if (!failed)
        if (auto progress = downloadProgressDelegate.lock())
            progress->setProgress(*this, 1.0f);
    if (failed)
        onFailed();
    else
        onFinished();
    if (auto queue = queue_.lock())
        queue->requestEnded(*this, failed, /*notify*/ !delegatesCleared_);
    tellCompletionObservers(failed);
    leaveFlight();
}

void HttpRequest::tellCompletionObservers(bool failed) {
    // A copy: an observer may add or remove observers.
    for (const auto& [token, observer] : std::vector(completionObservers().list))
        observer(*this, failed);
}

void HttpRequest::reportUploadProgress(int64_t sentSoFar, bool notify) {
    if (sentSoFar <= bytesSent_)
        return;
    int64_t delta = sentSoFar - bytesSent_;
    bytesSent_ = sentSoFar;
    auto progress = notify ? uploadProgressDelegate.lock() : nullptr;
    if (!progress)
        return;
    progress->requestDidSendBytes(*this, delta);
    bool done = bytesSent_ >= uploadSize_;
    if (done || showAccurateProgress) {
        float fraction = uploadSize_ > 0 ? float(bytesSent_) / float(uploadSize_) : 1.0f;
        progress->setProgress(*this, fraction);
    }
}

void HttpRequest::reportDownloadProgress(int64_t chunkBytes) {
    auto progress = downloadProgressDelegate.lock();
    if (!progress)
        return;
    progress->requestDidReceiveBytes(*this, chunkBytes);
    if (showAccurateProgress && contentLength_ > 0)
        progress->setProgress(*this,
                              std::min(1.0f, float(bytesRead_) / float(contentLength_)));
}

void HttpRequest::onStarted() {
    if (auto receiver = delegate.lock())
        receiver->requestStarted(*this);
}

void HttpRequest::onResponseHeaders() {
    if (auto receiver = delegate.lock())
        receiver->requestDidReceiveResponseHeaders(*this, responseHeaders_);
}

void HttpRequest::onData(base::Data& chunk) {
    if (auto receiver = delegate.lock(); receiver && receiver->requestDidReceiveData(*this, chunk))
        return;
    keepBody(chunk);
}

void HttpRequest::keepBody(base::Data& chunk) {
    // The first chunk becomes the body (a small reply comes in one), later ones are appended
    // to room made for the announced length.
    if (rawBody_.empty()) {
        rawBody_ = std::move(chunk);
        if (contentLength_ > 0 && static_cast<uint64_t>(contentLength_) <= kMostBodyReserved)
            rawBody_.reserve(static_cast<size_t>(contentLength_));
        return;
    }
    rawBody_.insert(rawBody_.end(), chunk.begin(), chunk.end());
}

void HttpRequest::onRedirected() {
    if (auto receiver = delegate.lock())
        receiver->requestRedirected(*this);
}

void HttpRequest::onFinished() {
    if (didFinishSelector)
        callSlot(didFinishSelector, *this);
    else if (auto receiver = delegate.lock())
        receiver->requestFinished(*this);
    if (!delegatesCleared_)
        callSlot(completionBlock, *this);
}

void HttpRequest::onFailed() {
    if (didFailSelector)
        callSlot(didFailSelector, *this);
    else if (auto receiver = delegate.lock())
        receiver->requestFailed(*this);
    if (!delegatesCleared_)
        callSlot(failedBlock, *this);
}

void HttpRequest::reportFinished() {
    auto self = shared_from_this();
    base::RunLoop::main().post([self] {
        if (self->complete_ && !self->error_ && !self->cancelled_ && !self->delegatesCleared_)
            self->onFinished();
    });
}

// --- cancelling -----------------------------------------------------------------------------

void HttpRequest::cancel() { cancelRequest(/*clearDelegates*/ false); }

void HttpRequest::clearDelegatesAndCancel() { cancelRequest(/*clearDelegates*/ true); }

void HttpRequest::cancelRequest(bool clearDelegates) {
    auto self = shared_from_this();
    bool onMain = base::RunLoop::isMainThread();
    if (clearDelegates) {
        delegatesCleared_ = true;
        if (onMain)
            forgetReceivers();
    }
    if (complete_ || cancelled_.exchange(true))
        return;
    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard guard(transferLock_);
        transfer = transfer_;
    }
    if (transfer) {
        if (synchronous_)
            transfer->cancelled = true;  // the running call sees it and ends
        else if (!(onMain && passTransferOn(transfer)))
            HttpEngine::shared().cancel(transfer);
    }
    if (synchronous_)
        return;  // a synchronous request reports nothing
    if (onMain)
        completeCancel();
    else
        base::RunLoop::main().post([self] { self->completeCancel(); });
}

void HttpRequest::completeCancel() {
    if (complete_)
        return;
    if (delegatesCleared_)
        forgetReceivers();
    complete_ = true;
    executing_ = false;
    error_ = makeError(ErrorCode::RequestCancelled, "the request was cancelled");
    leaveJoinedTransfer();
    {
        std::lock_guard guard(transferLock_);
        if (transfer_)
            transfer_->request.reset();  // its events are dropped from now on
    }
    bool notify = !delegatesCleared_;
    if (notify)
        onFailed();
    if (auto queue = queue_.lock())
        queue->requestEnded(*this, /*failed*/ true, notify);
    leaveFlight();
}

void HttpRequest::forgetReceivers() {
    delegate.reset();
    uploadProgressDelegate.reset();
    downloadProgressDelegate.reset();
    didFinishSelector = nullptr;
    didFailSelector = nullptr;
    completionBlock = nullptr;
    failedBlock = nullptr;
}

// --- results --------------------------------------------------------------------------------

const Error& HttpRequest::transferError() const {
    static const Error* const none = new Error;
    return transferError_ ? *transferError_ : *none;
}

bool HttpRequest::isResponseCompressed() const {
    const std::string* encoding = responseHeaders_.find("Content-Encoding");
    return encoding && strcasestr(encoding->c_str(), "gzip") != nullptr;
}

base::Data HttpRequest::responseData() const {
    if (isResponseCompressed() && !rawBody_.empty()) {
        size_t limit = maxResponseSize > 0 ? static_cast<size_t>(maxResponseSize)
                                           : base::kDefaultMaxDecompressedSize;
        if (auto inflated = base::gzipDecompress(rawBody_, limit))
            return std::move(*inflated);
    }
    return rawBody_;
}

std::string HttpRequest::responseEncoding() const {
    const std::string* type = responseHeaders_.find("Content-Type");
    const char* found = type ? strcasestr(type->c_str(), "charset=") : nullptr;
    if (!found)
        return "UTF-8";
    std::string_view named(found + 8);
    named = named.substr(0, named.find(';'));
    std::string charset;
    for (char c : named)
        if (c != '"' && c != '\'' && c != ' ' && c != '\t')
            charset += c;
    return charset.empty() ? "UTF-8" : charset;
}

std::optional<std::string> HttpRequest::responseString() const {
    // The body as received is read in place; only a compressed one is inflated first.
    std::optional<base::Data> inflated;
    if (isResponseCompressed() && !rawBody_.empty())
        inflated = responseData();
    const base::Data& body = inflated ? *inflated : rawBody_;
    std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    std::string encoding = responseEncoding();
    if (!isUtf8Name(encoding)) {
        if (auto text = base::decodeText(bytes, encoding))
            return text;
        if (base::decodeText("", encoding, base::Conversion::Lossy))
            return std::nullopt;  // a known encoding, and the bytes are not valid in it
        // An encoding nobody knows: read the bytes as UTF-8.
    }
    return base::decodeText(bytes, "UTF-8");
}

void HttpRequest::adoptCachedResponse(int statusCode, Headers headers, base::Data body) {
    statusCode_ = statusCode;
    statusMessage_ = "HTTP/1.1 " + std::to_string(statusCode);
    responseHeaders_ = std::move(headers);
    rawBody_ = std::move(body);
    contentLength_ = static_cast<int64_t>(rawBody_.size());
    usedCache_ = true;
    error_ = {};
}

}  // namespace net
