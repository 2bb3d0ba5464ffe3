#include "net/HttpEngine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "net/UrlParts.h"

namespace net {

namespace {

constexpr size_t kSpareHandles = 16;
// The most room made ahead for a reply's chunks by its announced length.
constexpr int64_t kMostChunkReserved = 8 * 1024 * 1024;

std::atomic<bool> networkDown{false};

}  // namespace

bool isNetworkDown() {
    return networkDown.load(std::memory_order_relaxed);
}

std::string networkDownMessage(const std::string& url) {
    return "Failed to connect to " + splitUrl(url).host + ": Network is unreachable";
}

void ensureCurlInitialized() {
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialized;
}

HttpEngine& HttpEngine::shared() {
    // Never destroyed: the network thread may be inside curl when the process exits.
    static HttpEngine* engine = new HttpEngine;
    return *engine;
}

HttpEngine::HttpEngine() {
    ensureCurlInitialized();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = timer_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, timer_, &watch);
    // The network thread sleeps on the gate: the busy timer, and the epoll set while the main
    // thread is busy. Until the main loop first sleeps, the main thread counts as awake.
    gate_ = epoll_create1(EPOLL_CLOEXEC);
    busyTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    watch.data.fd = busyTimer_;
    epoll_ctl(gate_, EPOLL_CTL_ADD, busyTimer_, &watch);
    lookUpQueue_ = base::DispatchQueue::create("com.darev.net.cache-lookup");
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &HttpEngine::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &HttpEngine::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // The engine lives as long as the process, so the thread may use it to the end.
    std::thread([this] { run(); }).detach();
    // A reply's events end on the main thread: while it sleeps, it watches the transfers'
    // sockets itself and takes a reply up as it wakes, one thread's wake-up instead of the
    // network thread's and then its own.
    base::RunLoop::watchDuringMainSleeps({
        epoll_,
        [this] { mainWillSleep(); },
        [this](bool ready) { mainWoke(ready); },
    });
}

// --- who serves the epoll set ------------------------------------------------------------------
//
// The main thread, in its sleeps: a reply that arrives while it is awake waits for its next
// sleep, which finds the set ready at once. Only a main thread awake for kMainBusy (a long task,
// or a thread that does not run its loop) leaves the set to the network thread, until it sleeps
// again: waking the network thread for each reply that arrives in a short turn would cost a
// wake-up of each thread for what the main thread takes up a moment later. The busy timer runs
// from the main thread's wake while a transfer is under way, and stops as it sleeps: it fires
// only for a main thread awake for kMainBusy, and no turn that is over in time wakes the
// network thread.

void HttpEngine::mainWillSleep() {
    std::lock_guard guard(gateLock_);
    mainAsleep_ = true;
    if (setInGate_) {
        epoll_ctl(gate_, EPOLL_CTL_DEL, epoll_, nullptr);
        setInGate_ = false;
    }
    if (busyTimerArmed_) {
        const itimerspec stop{};
        timerfd_settime(busyTimer_, 0, &stop, nullptr);
        busyTimerArmed_ = false;
    }
}

void HttpEngine::mainWoke(bool ready) {
    {
        std::lock_guard guard(gateLock_);
        mainAsleep_ = false;
        ++mainWakes_;
    }
    if (ready)
        serveReady();  // arms the busy timer as it lets go, if a transfer is still under way
    else
        timeMainWhileUnderWay();
}

void HttpEngine::timeMainWhileUnderWay() {
    if (!underWay_.load(std::memory_order_relaxed))
        return;
    std::lock_guard guard(gateLock_);
    if (!mainAsleep_ && !busyTimerArmed_)
        armBusyTimer();
}

void HttpEngine::armBusyTimer() {
    itimerspec when{};
    when.it_value.tv_nsec = std::chrono::nanoseconds(kMainBusy).count();
    timerfd_settime(busyTimer_, 0, &when, nullptr);
    busyTimerArmed_ = true;
    wakesAtArm_ = mainWakes_;
}

void HttpEngine::busyTimerFired() {
    uint64_t expirations;
    if (read(busyTimer_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    std::lock_guard guard(gateLock_);
    if (!busyTimerArmed_ || mainAsleep_)
        return;  // stopped as the main thread went to sleep
    busyTimerArmed_ = false;
    if (mainWakes_ != wakesAtArm_) {
        // Fired as the main thread slept and woke again: awake for less than kMainBusy yet.
        if (underWay_.load(std::memory_order_relaxed))
            armBusyTimer();
        return;
    }
    if (!setInGate_) {
        epoll_event set{};
        set.events = EPOLLIN;
        set.data.fd = epoll_;
        epoll_ctl(gate_, EPOLL_CTL_ADD, epoll_, &set);
        setInGate_ = true;
    }
}

// --- curl's socket interface (under the curl lock) ---------------------------------------------

int HttpEngine::onSocket(CURL*, curl_socket_t socket, int what, void* engine, void*) {
    auto& self = *static_cast<HttpEngine*>(engine);
    if (what == CURL_POLL_REMOVE) {
        // No system call here: curl may tell of a socket it has closed already, whose number may
        // by then belong to a descriptor of another thread. A socket still open stays in the epoll
        // set, reporting at most once (each watch is one-shot) until curl wants it again; a closed
        // one left the set with its close.
        if (self.watched_.erase(socket))
            self.lingering_.insert(socket);
        return 0;
    }
    const uint32_t events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) |
                            ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    const bool inSet = self.watched_.count(socket) > 0 || self.lingering_.erase(socket) > 0;
    self.watched_[socket] = events;
    self.arm(socket, events, inSet);
    return 0;
}

void HttpEngine::arm(curl_socket_t socket, uint32_t events, bool inSet) {
    epoll_event watch{};
    watch.events = events | EPOLLONESHOT;
    watch.data.fd = socket;
    // A socket closed without a word to the engine left the epoll set with its close, and its
    // number may come back for a new socket: whichever call does not fit is followed by the
    // other, so the new socket is never left unwatched.
    if (epoll_ctl(epoll_, inSet ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &watch) != 0) {
        if (inSet && errno == ENOENT)
            epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &watch);
        else if (!inSet && errno == EEXIST)
            epoll_ctl(epoll_, EPOLL_CTL_MOD, socket, &watch);
    }
}

// curl closes its connections through here: the engine forgets the socket before its number is
// given back, and the close takes it out of the epoll set.
int HttpEngine::onCloseSocket(void* engine, curl_socket_t socket) {
    auto& self = *static_cast<HttpEngine*>(engine);
    self.watched_.erase(socket);
    self.lingering_.erase(socket);
    return ::close(socket);
}

// The timer is only ever moved earlier: a timer that fires before curl needs it costs one
// timeout action, after which curl names its next timeout again. This keeps the timer's system
// calls off the path of each request.
int HttpEngine::onTimer(CURLM*, long milliseconds, void* engine) {
    auto& self = *static_cast<HttpEngine*>(engine);
    if (milliseconds == 0)
        self.timeoutDue_ = true;  // drive() runs it before it lets go of the lock
    if (milliseconds <= 0)
        return 0;
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (self.timerDue_ && *self.timerDue_ <= due)
        return 0;
    self.timerDue_ = due;
    itimerspec when{};
    when.it_value.tv_sec = milliseconds / 1000;
    when.it_value.tv_nsec = (milliseconds % 1000) * 1000000;
    timerfd_settime(self.timer_, 0, &when, nullptr);
    return 0;
}

void HttpEngine::drive(curl_socket_t socket, int actions) {
    int running = 0;
    timeoutDue_ = false;  // every action also runs the timeouts that are due
    curl_multi_socket_action(multi_, socket, actions, &running);
    for (;;) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE)
                hopEnded(message->easy_handle, message->data.result);
        if (!timeoutDue_)
            break;
        timeoutDue_ = false;
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }
}

void HttpEngine::run() {
    for (;;) {
        // The thread sleeps until a transfer's socket or curl's timer is ready: a thread that
        // looked for the reply without sleeping would take the processor of the very thread
        // that makes the reply (a local server) or takes it (the main loop) on a machine of
        // few cores, and a phone pays for it in battery.
        epoll_event gate[2];
        const int count = epoll_wait(gate_, gate, 2, -1);
        bool ready = false;
        for (int i = 0; i < count; ++i) {
            if (gate[i].data.fd == busyTimer_)
                busyTimerFired();
            else
                ready = true;
        }
        if (ready)
            serveReady();
    }
}

void HttpEngine::serveReady() {
    // Whichever thread gets here second waits for the other's round (the main thread, idle
    // anyway, included: leaving what is ready to the network thread would wake the sleeping
    // main loop again and again meanwhile), then finds what that round left, often nothing.
    hold();
    try {
        serveHeld();
    } catch (...) {
        letGoAfterThrow();
        throw;
    }
    // The main loop is woken after the curl lock is let go, so that a main thread starting the
    // next request at once does not wait for this one; on the main thread the drain simply
    // runs in the loop's next turn.
    letGo();
}

void HttpEngine::serveHeld() {
    startLeft();
    epoll_event ready[32];
    const int count = epoll_wait(epoll_, ready, 32, 0);
    for (int i = 0; i < count; ++i) {
        int fd = ready[i].data.fd;
        if (fd == timer_) {
            uint64_t expirations;
            if (read(timer_, &expirations, sizeof expirations) == sizeof expirations) {
                timerDue_.reset();
                drive(CURL_SOCKET_TIMEOUT, 0);
            }
            continue;
        }
        // A socket curl no longer watches is passed over without a system call: it may have
        // been closed since the wait began, its number taken by another descriptor. Its
        // one-shot watch has fired, so an open one stays quiet until curl wants it.
        if (!watched_.count(fd))
            continue;
        uint32_t events = ready[i].events;
        int actions = ((events & EPOLLIN) ? CURL_CSELECT_IN : 0) |
                      ((events & EPOLLOUT) ? CURL_CSELECT_OUT : 0) |
                      ((events & (EPOLLERR | EPOLLHUP)) ? CURL_CSELECT_ERR : 0);
        drive(fd, actions);
        // Watched again for what curl wants of it, unless curl has let it go meanwhile (curl
        // tells of a socket it stops using within the call that stops it).
        auto still = watched_.find(fd);
        if (still != watched_.end())
            arm(fd, still->second, /*inSet*/ true);
    }
}

// --- transfers -----------------------------------------------------------------------------------

CURL* HttpEngine::takeHandle() {
    if (spareHandles_.empty())
        return curl_easy_init();
    CURL* easy = spareHandles_.back();
    spareHandles_.pop_back();
    return easy;
}

void HttpEngine::recycle(CURL* easy) {
    if (spareHandles_.size() >= kSpareHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    curl_easy_reset(easy);
    spareHandles_.push_back(easy);
}

void HttpEngine::start(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard guard(leftLock_);
        left_.push_back(std::move(transfer));
        // Another thread holds the curl lock (or is about to): it starts the transfer before
        // it lets go, and this one does not wait for it.
        if (curlHeld_)
            return;
        curlHeld_ = true;
    }
    curlLock_.lock();  // started from here at once
    letGo();
}

void HttpEngine::startLeft() {
    std::vector<std::shared_ptr<HttpTransfer>> left;
    {
        std::lock_guard guard(leftLock_);
        left.swap(left_);
    }
    for (auto& transfer : left) {
        if (transfer->cancelled)
            continue;
        CURL* easy = takeHandle();
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &HttpEngine::onCloseSocket);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
        if (!transfer->prepare(easy)) {
            recycle(easy);
        } else {
            curl_multi_add_handle(multi_, easy);
            active_.emplace(easy, std::move(transfer));
            drive(CURL_SOCKET_TIMEOUT, 0);  // sends the request from here
        }
    }
}

void HttpEngine::hold() {
    curlLock_.lock();
    std::lock_guard guard(leftLock_);
    curlHeld_ = true;
}

void HttpEngine::letGoAfterThrow() noexcept {
    {
        std::lock_guard guard(leftLock_);
        curlHeld_ = false;  // the next thread to start a transfer starts those left too
    }
    underWay_.store(!active_.empty(), std::memory_order_relaxed);
    curlLock_.unlock();
}

void HttpEngine::letGo() {
    uint64_t batch = 0;
    try {
        for (;;) {
            startLeft();
            if (const uint64_t queued = queueBatch())
                batch = queued;  // its drain delivers the batches before it too
            // Only with nothing left does the lock count as free: a transfer left from here on
            // is started by the thread that leaves it.
            std::lock_guard guard(leftLock_);
            if (left_.empty()) {
                curlHeld_ = false;
                break;
            }
        }
    } catch (...) {
        letGoAfterThrow();
        throw;
    }
    underWay_.store(!active_.empty(), std::memory_order_relaxed);
    curlLock_.unlock();
    timeMainWhileUnderWay();
    if (batch)
        postDrain(batch);
}

HttpEngine::CurlHold::CurlHold(HttpEngine& engine) : engine_(engine) {
    engine_.hold();
}

HttpEngine::CurlHold::~CurlHold() {
    engine_.letGo();
}

void HttpEngine::setNetworkDown(bool down) {
    networkDown.store(down, std::memory_order_relaxed);
    if (!down)
        return;
    CurlHold hold(*this);
    auto lost = std::exchange(active_, {});
    for (auto& [easy, transfer] : lost) {
        curl_multi_remove_handle(multi_, easy);
        if (transfer->cancelled)
            transfer->abandon();
        else
            transfer->lostNetwork();
        recycle(easy);
    }
}

bool HttpEngine::busy() {
    if (lookUpsPending_.load() > 0)
        return true;
    {
        std::lock_guard guard(leftLock_);
        if (!left_.empty())
            return true;
    }
    {
        CurlHold hold(*this);
        if (!active_.empty() || !batch_.empty())
            return true;
    }
    std::lock_guard guard(eventLock_);
    return !incoming_.empty();
}

void HttpEngine::lookUpCache(base::OnceClosure lookUp) {
    // Counted from here until the look-up has run (its events are queued by then) or its task
    // is dropped unrun.
    struct Pending {
        HttpEngine* engine;
        explicit Pending(HttpEngine* e) : engine(e) { engine->lookUpsPending_.fetch_add(1); }
        Pending(Pending&& other) noexcept : engine(std::exchange(other.engine, nullptr)) {}
        ~Pending() {
            if (engine)
                engine->lookUpsPending_.fetch_sub(1);
        }
    };
    lookUpQueue_->async([pending = Pending(this), lookUp = std::move(lookUp)]() mutable {
        lookUp();
        Pending done = std::move(pending);
    });
}

void HttpEngine::cancel(std::shared_ptr<HttpTransfer> transfer) {
    transfer->cancelled = true;  // one still left to start is passed over
    CurlHold hold(*this);
    CURL* easy = transfer->easy();
    auto found = easy ? active_.find(easy) : active_.end();
    if (found == active_.end() || found->second != transfer)
        return;  // never started, or already over
    curl_multi_remove_handle(multi_, easy);
    active_.erase(found);
    transfer->abandon();
    recycle(easy);
    if (timeoutDue_)
        drive(CURL_SOCKET_TIMEOUT, 0);
}

void HttpEngine::hopEnded(CURL* easy, CURLcode result) {
    auto found = active_.find(easy);
    if (found == active_.end())
        return;
    auto transfer = found->second;
    curl_multi_remove_handle(multi_, easy);
    if (transfer->cancelled) {
        transfer->abandon();
    } else if (transfer->hopEnded(result) && transfer->prepare(easy)) {
        curl_multi_add_handle(multi_, easy);  // the next hop of a redirect
        return;
    }
    active_.erase(found);
    recycle(easy);
}

// --- events --------------------------------------------------------------------------------------

void HttpEngine::push(const std::shared_ptr<HttpTransfer>& transfer, HttpEvent&& event) {
    // Counts of body bytes written to a file that follow one another wait together for the
    // main loop (bytes kept in memory come through pushBody).
    if (event.kind == HttpEvent::Kind::Data && event.data.empty() && !batch_.empty()) {
        Item& last = batch_.back();
        if (last.transfer == transfer && last.event.kind == HttpEvent::Kind::Data &&
            last.event.data.empty()) {
            last.event.count += event.count;
            last.event.total = event.total;
            return;
        }
    }
    batch_.push_back({transfer, std::move(event)});
}

void HttpEngine::pushBody(HttpTransfer& transfer, const uint8_t* bytes, size_t length,
                          int64_t remaining) {
    // Straight from curl's buffer to the event the main loop gets, joined to the chunk before
    // while that still waits in the batch: each byte is copied once on this side.
    base::Data* joined = nullptr;
    if (!batch_.empty()) {
        Item& last = batch_.back();
        if (last.transfer.get() == &transfer && last.event.kind == HttpEvent::Kind::Data &&
            !last.event.data.empty()) {
            last.event.total = remaining;
            joined = &last.event.data;
        }
    }
    if (!joined) {
        HttpEvent event;
        event.kind = HttpEvent::Kind::Data;
        event.total = remaining;
        batch_.push_back({transfer.shared_from_this(), std::move(event)});
        joined = &batch_.back().event.data;
    }
    // Room for the rest of the announced body at once, rather than growing by chunks; a body
    // of unknown length at least doubles its room, so joining chunks stays linear in its size.
    if (joined->capacity() < joined->size() + length)
        joined->reserve(std::max(joined->size() + length +
                                     static_cast<size_t>(std::min(remaining, kMostChunkReserved)),
                                 2 * joined->capacity()));
    joined->insert(joined->end(), bytes, bytes + length);
}

uint64_t HttpEngine::queueBatch() {
    if (batch_.empty())
        return 0;
    std::lock_guard guard(eventLock_);
    const uint64_t number = ++lastBatch_;
    incoming_.push_back({number, std::exchange(batch_, {})});
    return number;
}

void HttpEngine::post(const std::shared_ptr<HttpTransfer>& transfer,
                      std::vector<HttpEvent> events) {
    uint64_t number = 0;
    {
        std::lock_guard guard(eventLock_);
        std::vector<Item> items;
        items.reserve(events.size());
        for (auto& event : events)
            items.push_back({transfer, std::move(event)});
        number = ++lastBatch_;
        incoming_.push_back({number, std::move(items)});
    }
    postDrain(number);
}

void HttpEngine::postDrain(uint64_t batch) {
    // The drain task may be dropped unrun (a test discarding the loop's pending tasks): then
    // the events it would have delivered are dropped with it.
    struct Armed {
        HttpEngine* engine;
        uint64_t batch;
        Armed(HttpEngine* e, uint64_t b) : engine(e), batch(b) {}
        Armed(Armed&& other) noexcept : engine(std::exchange(other.engine, nullptr)), batch(other.batch) {}
        ~Armed() {
            if (engine)
                engine->discarded(batch);
        }
    };
    base::RunLoop::main().post([armed = Armed(this, batch)]() mutable {
        std::exchange(armed.engine, nullptr)->drainOnMain(armed.batch);
    });
}

void HttpEngine::discarded(uint64_t upTo) {
    std::vector<Batch> dropped;  // destroyed outside the lock
    std::lock_guard guard(eventLock_);
    while (!incoming_.empty() && incoming_.front().number <= upTo) {
        dropped.push_back(std::move(incoming_.front()));
        incoming_.pop_front();
    }
}

void HttpEngine::drainOnMain(uint64_t upTo) {
    {
        std::lock_guard guard(eventLock_);
        while (!incoming_.empty() && incoming_.front().number <= upTo) {
            for (auto& item : incoming_.front().items)
                delivering_.push_back(std::move(item));
            incoming_.pop_front();
        }
    }
    // A callback may run the loop again (a nested drain continues this queue, in order).
    while (!delivering_.empty()) {
        Item item = std::move(delivering_.front());
        delivering_.pop_front();
        HttpTransfer& transfer = *item.transfer;
        std::shared_ptr<HttpRequest> request = transfer.request;
        if (!request || transfer.cancelled)
            continue;
        bool last = item.event.kind == HttpEvent::Kind::Finished ||
                    item.event.kind == HttpEvent::Kind::Failed;
        if (last)
            transfer.request.reset();
        request->applyEvent(item.event, /*notify*/ true);
    }
}

}  // namespace net
