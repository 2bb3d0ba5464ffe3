// Requests for one address under way at once share one transfer: the server is asked once,
// and every request ends with the reply (or the failure) of that transfer.
#include <algorithm>

#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "net/DownloadCache.h"
#include "net/HttpRequest.h"
#include "net/NetworkQueue.h"
#include "net/Reachability.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::ErrorCode;
using net::HttpRequest;
using nettest::Recorder;

class JoinedRequestsTest : public testing::Test {
protected:
    JoinedRequestsTest() {
        cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "JoinCache"));
        queue->setMaxConcurrentOperationCount(0);
        queue->shouldCancelAllRequestsOnFailure = false;
        queue->go();
        // The reply waits until the test lets it go, so that every request is under way.
        server.route("GET", "/pic.jpg", [this](const test::RecordedRequest&) {
            gate.wait();
            return test::Reply{.contentType = "image/jpeg", .body = "picture"};
        });
    }
    ~JoinedRequestsTest() override {
        gate.open();
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    }

    // `count` joining requests for the picture, started together; runs until each has started.
    void start(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            auto recorder = std::make_shared<Recorder>();
            auto request = HttpRequest::create(server.url("/pic.jpg"));
            request->joinSameRequests = true;
            request->downloadCache = cache;
            request->delegate = recorder;
            recorders.push_back(recorder);
            requests.push_back(request);
            queue->addOperation(request);
        }
        ASSERT_TRUE(env.runUntil([&] {
            return std::all_of(recorders.begin(), recorders.end(), [](auto& r) { return !r->events.empty(); });
        }));
    }

    bool allEnded() {
        return std::all_of(recorders.begin(), recorders.end(), [](auto& r) { return r->ended(); });
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    nettest::Gate gate;
    std::shared_ptr<net::DownloadCache> cache = net::DownloadCache::create();
    std::shared_ptr<net::NetworkQueue> queue = net::NetworkQueue::create();
    std::vector<std::shared_ptr<Recorder>> recorders;
    std::vector<std::shared_ptr<HttpRequest>> requests;
};

TEST_F(JoinedRequestsTest, RequestsUnderWayForOneAddressShareOneTransferAndItsOutcome) {
    for (bool networkLost : {true, false}) {
        SCOPED_TRACE(networkLost ? "the network goes" : "the reply comes");
        const std::string url = server.url("/pic.jpg");
        recorders.clear();
        requests.clear();
        cache->removeCachedDataForURL(url);
        const size_t before = server.requestCount("/pic.jpg");
        start(5);
        ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/pic.jpg") == before + 1; }));
        if (networkLost)
            net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
        else
            gate.open();
        ASSERT_TRUE(env.runUntil([&] { return allEnded(); }));

        EXPECT_EQ(server.requestCount("/pic.jpg"), before + 1);
        int64_t bytesRead = 0;
        for (size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE(i);
            bytesRead += requests[i]->totalBytesRead();
            if (networkLost) {
                EXPECT_EQ(recorders[i]->events.back(), "failed 1");
                EXPECT_EQ(requests[i]->error().code, ErrorCode::ConnectionFailure);
            } else {
                EXPECT_EQ(recorders[i]->events.back(), "finished");
                EXPECT_EQ(requests[i]->responseStatusCode(), 200);
                EXPECT_EQ(requests[i]->responseHeaders().get("Content-Type"), "image/jpeg");
                EXPECT_EQ(base::stringFromData(requests[i]->responseData()), "picture");
            }
        }
        // The traffic is counted once, on the request that carried the transfer.
        EXPECT_EQ(bytesRead, networkLost ? 0 : 7);
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    }
}

TEST_F(JoinedRequestsTest, ACancelledRequestLeavesTheTransferToThoseStillWaiting) {
    start(3);
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/pic.jpg") == 1; }));
    requests[1]->clearDelegatesAndCancel();  // a waiting one leaves
    requests[0]->clearDelegatesAndCancel();  // the one carrying the transfer leaves too
    gate.open();
    ASSERT_TRUE(env.runUntil([&] { return recorders[2]->ended(); }));
    EXPECT_EQ(recorders[2]->events.back(), "finished");
    EXPECT_EQ(base::stringFromData(requests[2]->responseData()), "picture");
    EXPECT_EQ(server.requestCount("/pic.jpg"), 1u);
    EXPECT_FALSE(recorders[0]->ended());
    EXPECT_FALSE(recorders[1]->ended());

    // The transfer went on to its end: the picture is in the download cache for the next one.
    auto next = HttpRequest::create(server.url("/pic.jpg"));
    next->downloadCache = cache;
    next->cachePolicy = net::OnlyLoadIfNotCachedCachePolicy;
    nettest::runToEnd(env, *next);
    EXPECT_TRUE(next->didUseCachedResponse());
    EXPECT_EQ(base::stringFromData(next->responseData()), "picture");
    EXPECT_EQ(server.requestCount("/pic.jpg"), 1u);
}

TEST_F(JoinedRequestsTest, AbandoningEveryRequestEndsASharedTransferInsteadOfPassingItOn) {
    // A carrier with a download cache passes its transfer to a stand-in when it alone is
    // cancelled; when every request is abandoned (a program that stops), nothing goes on.
    start(2);
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/pic.jpg") == 1; }));
    EXPECT_EQ(HttpRequest::abandonAll(), 2u);
    EXPECT_EQ(HttpRequest::abandonAll(), 0u);
    gate.open();
    env.runUntilIdle();
    for (const auto& recorder : recorders)
        EXPECT_FALSE(recorder->ended());
}

}  // namespace
