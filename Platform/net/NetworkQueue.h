// A queue of HTTP requests: at most maxConcurrentOperationCount() of them run at once. Waiting
// requests start by their queuePriority, highest first, and in the order they were added among
// equal priorities.
//
// Contract:
// - addOperation() keeps the request until it finishes, fails or is cancelled. Nothing starts
//   before go() has been called once; after that, added requests start as slots free up
//   (unless the queue is suspended).
// - Any thread may add, go, suspend, resize and cancel. The callbacks run on the main thread,
//   after the request's own delegate and slots have heard of the event; a request whose
//   delegates were cleared (clearDelegatesAndCancel) is not reported.
// - queueDidFinish is called when the last request of the queue has ended.
// - shouldCancelAllRequestsOnFailure: a request that fails, for any reason but a cancel of its
//   own, cancels every other request of the queue (each then fails with RequestCancelled).
// - showAccurateProgress: a request added while it is on gets showAccurateProgress too.
// - sharedQueue() is the process-wide queue behind HttpRequest::startAsynchronous(): going,
//   four at a time, and a failure cancels nothing.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace net {

class HttpRequest;

class NetworkQueue final : public std::enable_shared_from_this<NetworkQueue> {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = 4;

    static std::shared_ptr<NetworkQueue> create();
    static std::shared_ptr<NetworkQueue> sharedQueue();

    // A request already started, cancelled or added to a queue is ignored.
    void addOperation(std::shared_ptr<HttpRequest> request);
    void go();
    void cancelAllOperations();
    // Requests added and not yet ended, running or waiting.
    size_t requestsCount() const;
    void setSuspended(bool suspended);
    bool isSuspended() const;
    // 0 or less: no limit.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    bool shouldCancelAllRequestsOnFailure = true;
    bool showAccurateProgress = false;
    std::function<void(HttpRequest&)> requestDidStart;
    std::function<void(HttpRequest&)> requestDidFinish;
    std::function<void(HttpRequest&)> requestDidFail;
    std::function<void(NetworkQueue&)> queueDidFinish;

    NetworkQueue(const NetworkQueue&) = delete;
    NetworkQueue& operator=(const NetworkQueue&) = delete;

private:
    friend class HttpRequest;
    NetworkQueue() = default;
    void startMore();
    void requestStarted(HttpRequest& request);
    void requestEnded(HttpRequest& request, bool failed, bool notify);

    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<HttpRequest>> waiting_;
    std::vector<std::shared_ptr<HttpRequest>> running_;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
    bool going_ = false;
    bool suspended_ = false;
    int cancelling_ = 0;
};

}  // namespace net
