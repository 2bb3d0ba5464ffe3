#include "net/NetworkQueue.h"

#include <algorithm>

#include "base/SharedInstance.h"
#include "base/TestingReset.h"
#include "net/HttpRequest.h"

namespace net {

std::shared_ptr<NetworkQueue> NetworkQueue::create() {
    return std::shared_ptr<NetworkQueue>(new NetworkQueue);
}

namespace {
base::SharedInstance<NetworkQueue>& sharedNetworkQueue() {
    static auto* slot = new base::SharedInstance<NetworkQueue>();
    return *slot;
}
}  // namespace

std::shared_ptr<NetworkQueue> NetworkQueue::sharedQueue() {
    return sharedNetworkQueue().get([] {
        auto made = create();
        made->shouldCancelAllRequestsOnFailure = false;
        made->go();
        return made;
    });
}

void resetNetworkQueueForTesting() { sharedNetworkQueue().resetForTesting(); }

void NetworkQueue::addOperation(std::shared_ptr<HttpRequest> request) {
    if (!request || request->isComplete() || request->isCancelled() ||
        request->started_.exchange(true))
        return;
    request->queue_ = weak_from_this();
    request->enterFlight();
    if (showAccurateProgress)
        request->showAccurateProgress = true;
    {
        std::lock_guard guard(mutex_);
        waiting_.push_back(std::move(request));
    }
    startMore();
}

void NetworkQueue::go() {
    {
        std::lock_guard guard(mutex_);
        going_ = true;
    }
    startMore();
}

void NetworkQueue::startMore() {
    std::vector<std::shared_ptr<HttpRequest>> starting;
    {
        std::lock_guard guard(mutex_);
        while (going_ && !suspended_ && cancelling_ == 0 && !waiting_.empty() &&
               (maxConcurrent_ <= 0 || running_.size() < size_t(maxConcurrent_))) {
            // The first of the highest priority: the order added decides among equals.
            auto next = waiting_.begin();
            int best = (*next)->queuePriority;
            for (auto it = std::next(next); it != waiting_.end(); ++it) {
                const int priority = (*it)->queuePriority;
                if (priority > best) {
                    best = priority;
                    next = it;
                }
            }
            running_.push_back(*next);
            starting.push_back(std::move(*next));
            waiting_.erase(next);
        }
    }
    for (auto& request : starting) {
        // A request cancelled meanwhile ends through its cancel; one already over ends here.
        if (!request->beginAsynchronous() && request->isComplete())
            requestEnded(*request, /*failed*/ true, /*notify*/ false);
    }
}

void NetworkQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<HttpRequest>> all;
    {
        std::lock_guard guard(mutex_);
        all.assign(running_.begin(), running_.end());
        all.insert(all.end(), waiting_.begin(), waiting_.end());
        ++cancelling_;  // a slot freed by a cancel must not start a request about to be cancelled
    }
    for (auto& request : all)
        request->cancel();
    {
        std::lock_guard guard(mutex_);
        --cancelling_;
    }
    startMore();  // requests added meanwhile
}

size_t NetworkQueue::requestsCount() const {
    std::lock_guard guard(mutex_);
    return running_.size() + waiting_.size();
}

void NetworkQueue::setSuspended(bool suspended) {
    {
        std::lock_guard guard(mutex_);
        suspended_ = suspended;
    }
    startMore();
}

bool NetworkQueue::isSuspended() const {
    std::lock_guard guard(mutex_);
    return suspended_;
}

void NetworkQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard guard(mutex_);
        maxConcurrent_ = count;
    }
    startMore();
}

int NetworkQueue::maxConcurrentOperationCount() const {
    std::lock_guard guard(mutex_);
    return maxConcurrent_;
}

void NetworkQueue::requestStarted(HttpRequest& request) {
    if (requestDidStart) {
        auto slot = requestDidStart;
        slot(request);
    }
}

void NetworkQueue::requestEnded(HttpRequest& request, bool failed, bool notify) {
    auto self = shared_from_this();
    std::shared_ptr<HttpRequest> ended;
    bool emptied = false;
    {
        std::lock_guard guard(mutex_);
        auto same = [&](const std::shared_ptr<HttpRequest>& r) { return r.get() == &request; };
        auto running = std::find_if(running_.begin(), running_.end(), same);
        auto waiting = std::find_if(waiting_.begin(), waiting_.end(), same);
        if (running != running_.end()) {
            ended = std::move(*running);
            running_.erase(running);
        } else if (waiting != waiting_.end()) {
            ended = std::move(*waiting);
            waiting_.erase(waiting);
        } else {
            return;  // ended before (a cancel of a request that was already over)
        }
        emptied = running_.empty() && waiting_.empty();
    }
    if (notify) {
        auto slot = failed ? requestDidFail : requestDidFinish;
        if (slot)
            slot(request);
    }
    if (failed && shouldCancelAllRequestsOnFailure &&
        request.error().code != ErrorCode::RequestCancelled)
        cancelAllOperations();
    startMore();
    if (emptied && requestsCount() == 0 && queueDidFinish) {
        auto slot = queueDidFinish;
        slot(*this);
    }
}

}  // namespace net
