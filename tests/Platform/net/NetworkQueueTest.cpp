// The request queue against the loopback server, whose handlers hold their replies behind a
// gate so that the test sees which requests run at the same time.
#include "net/NetworkQueue.h"

#include <atomic>

#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::ErrorCode;
using net::HttpRequest;
using net::NetworkQueue;
using nettest::Gate;

class NetworkQueueTest : public testing::Test {
protected:
    NetworkQueueTest() {
        server.route("GET", "/held", [this](const test::RecordedRequest& request) {
            int now = ++inFlight;
            int seen = maxInFlight;
            while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
            }
            gate.wait();
            --inFlight;
            return test::Reply{.body = request.query};
        });
        queue->requestDidStart = [this](HttpRequest& r) { started.push_back(r.tag); };
        queue->requestDidFinish = [this](HttpRequest& r) { finished.push_back(r.tag); };
        queue->requestDidFail = [this](HttpRequest& r) { failed.push_back(r.tag); };
        queue->queueDidFinish = [this](NetworkQueue&) { ++queueFinished; };
    }
    ~NetworkQueueTest() override { gate.open(); }

    std::shared_ptr<HttpRequest> add(const std::string& url, int tag) {
        auto request = HttpRequest::create(url);
        request->tag = tag;
        queue->addOperation(request);
        return request;
    }

    test::TestEnvironment env;
    Gate gate;
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    test::LoopbackServer server;
    std::shared_ptr<NetworkQueue> queue = NetworkQueue::create();
    std::vector<int> started, finished, failed;
    int queueFinished = 0;
};

TEST_F(NetworkQueueTest, AtMostTheLimitRunAtOnceInTheOrderAdded) {
    queue->setMaxConcurrentOperationCount(2);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 5; ++i)
        requests.push_back(add(server.url("/held?n=" + std::to_string(i)), i));
    EXPECT_EQ(queue->requestsCount(), 5u);
    for (const auto& request : requests)
        EXPECT_FALSE(request->isExecuting());  // nothing before go()

    queue->go();
    env.runUntil([&] { return inFlight == 2 && started.size() == 2; });
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(requests[i]->isExecuting()) << i;

    gate.open();
    env.runUntil([&] { return queueFinished > 0; });
    EXPECT_EQ(maxInFlight, 2);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(finished.size(), 5u);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(queueFinished, 1);
    EXPECT_EQ(queue->requestsCount(), 0u);
    EXPECT_EQ(requests[3]->responseString(), "n=3");
}

TEST_F(NetworkQueueTest, WaitingRequestsStartByPriorityThenInTheOrderAdded) {
    queue->setMaxConcurrentOperationCount(1);
    queue->go();
    const int priorities[] = {net::QueuePriorityNormal, net::QueuePriorityLow, net::QueuePriorityNormal,
                              net::QueuePriorityHigh,   net::QueuePriorityLow, net::QueuePriorityNormal};
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 6; ++i) {
        auto request = HttpRequest::create(server.url("/held?n=" + std::to_string(i)));
        request->tag = i;
        request->queuePriority = priorities[i];
        queue->addOperation(request);
        requests.push_back(request);
    }
    env.runUntil([&] { return started.size() == 1; });
    // A waiting request's priority may still change.
    requests[4]->queuePriority = net::QueuePriorityVeryHigh;

    gate.open();
    env.runUntil([&] { return queueFinished > 0; });
    EXPECT_EQ(started, (std::vector<int>{0, 4, 3, 2, 5, 1}));
    EXPECT_EQ(finished.size(), 6u);
}

TEST_F(NetworkQueueTest, ASuspendedQueueStartsNothingUntilResumed) {
    gate.open();
    queue->setSuspended(true);
    queue->go();
    auto request = add(server.url("/held?n=1"), 1);
    EXPECT_FALSE(request->isExecuting());
    EXPECT_TRUE(queue->isSuspended());

    queue->setSuspended(false);  // already going: starts at once
    EXPECT_TRUE(request->isExecuting());
    env.runUntil([&] { return queueFinished == 1; });
    EXPECT_EQ(finished, (std::vector<int>{1}));
}

TEST_F(NetworkQueueTest, CancellingAllFailsRunningAndWaitingRequests) {
    queue->setMaxConcurrentOperationCount(1);
    auto running = add(server.url("/held?n=0"), 0);
    auto waiting = add(server.url("/held?n=1"), 1);
    queue->go();
    env.runUntil([&] { return inFlight == 1 && started.size() == 1; });

    queue->cancelAllOperations();
    EXPECT_EQ(failed, (std::vector<int>{0, 1}));
    EXPECT_EQ(running->error().code, ErrorCode::RequestCancelled);
    EXPECT_EQ(waiting->error().code, ErrorCode::RequestCancelled);
    EXPECT_EQ(queueFinished, 1);
    EXPECT_EQ(queue->requestsCount(), 0u);
    EXPECT_EQ(server.requestCount("/held"), 1u);
}

TEST_F(NetworkQueueTest, AFailureCancelsTheOthersUnlessTurnedOff) {
    for (bool cancelOnFailure : {true, false}) {
        SCOPED_TRACE(cancelOnFailure ? "cancels" : "does not cancel");
        started.clear();
        finished.clear();
        failed.clear();
        queueFinished = 0;
        queue = NetworkQueue::create();
        queue->shouldCancelAllRequestsOnFailure = cancelOnFailure;
        queue->requestDidFinish = [this](HttpRequest& r) { finished.push_back(r.tag); };
        queue->requestDidFail = [this](HttpRequest& r) { failed.push_back(r.tag); };
        queue->queueDidFinish = [this](NetworkQueue&) { ++queueFinished; };

        auto held = add(server.url("/held?n=1"), 1);
        queue->go();
        env.runUntil([&] { return held->isExecuting() && inFlight > 0; });
        add("http://127.0.0.1:1/refused", 2);
        env.runUntil([&] { return !failed.empty(); });

        if (cancelOnFailure) {
            EXPECT_EQ(failed, (std::vector<int>{2, 1}));
            EXPECT_EQ(held->error().code, ErrorCode::RequestCancelled);
            EXPECT_EQ(queueFinished, 1);
        } else {
            EXPECT_EQ(failed, (std::vector<int>{2}));
            EXPECT_TRUE(held->isExecuting());
            gate.open();
            env.runUntil([&] { return queueFinished == 1; });
            EXPECT_EQ(finished, (std::vector<int>{1}));
        }
    }
}

TEST_F(NetworkQueueTest, StartAsynchronousGoesThroughTheSharedQueue) {
    gate.open();
    auto shared = NetworkQueue::sharedQueue();
    EXPECT_EQ(shared->maxConcurrentOperationCount(), 4);
    EXPECT_FALSE(shared->shouldCancelAllRequestsOnFailure);

    auto request = HttpRequest::create(server.url("/held?n=9"));
    bool done = false;
    request->completionBlock = [&](HttpRequest&) { done = true; };
    request->startAsynchronous();
    EXPECT_EQ(shared->requestsCount(), 1u);
    request->startAsynchronous();  // a second start does nothing
    EXPECT_EQ(shared->requestsCount(), 1u);
    env.runUntil([&] { return done; });
    EXPECT_EQ(shared->requestsCount(), 0u);
    EXPECT_EQ(server.requestCount("/held"), 1u);

    // A queue with accurate progress passes it on.
    queue->showAccurateProgress = true;
    EXPECT_TRUE(add(server.url("/held"), 3)->showAccurateProgress);
}

}  // namespace
