// The phone offline: no request leaves it. Each fails as a connection to an unreachable
// network does, a transfer under way included, and the same requests go out again once the
// network is back.
#include <future>

#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "net/HttpRequest.h"
#include "net/Reachability.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::ErrorCode;
using net::HttpRequest;
using net::NetworkStatus;
using net::Reachability;

class OfflineTest : public testing::Test {
protected:
    ~OfflineTest() override { Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWiFi); }

    // Runs a GET of `path` the given way; the request once it has ended.
    std::shared_ptr<HttpRequest> get(const std::string& path, bool synchronous) {
        auto request = HttpRequest::create(server.url(path));
        if (synchronous)
            request->startSynchronous();
        else
            nettest::runToEnd(env, *request);
        return request;
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
};

TEST_F(OfflineTest, RequestsFailWithoutReachingTheServerUntilTheNetworkIsBack) {
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
        const std::string path = synchronous ? "/sync" : "/async";
        server.route("GET", path, test::Reply{.body = "hello"});
        Reachability::setSimulatedNetwork(NetworkStatus::NotReachable);
        auto offline = get(path, synchronous);
        EXPECT_EQ(offline->error().code, ErrorCode::ConnectionFailure);
        EXPECT_NE(offline->error().message.find("Network is unreachable"), std::string::npos);
        EXPECT_EQ(offline->responseStatusCode(), 0);
        EXPECT_EQ(server.requestCount(path), 0u);

        // Cellular carries requests as Wi-Fi does.
        Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWWAN);
        auto online = get(path, synchronous);
        EXPECT_FALSE(online->error()) << online->error().message;
        EXPECT_EQ(base::stringFromData(online->responseData()), "hello");
        EXPECT_EQ(server.requestCount(path), 1u);
    }
}

TEST_F(OfflineTest, ATransferUnderWayFailsWhenTheNetworkGoes) {
    // The reply would come long after the test's bound: only the lost network ends them.
    server.route("GET", "/slow", test::Reply{.body = "late", .delaySeconds = 30});
    auto asynchronous = HttpRequest::create(server.url("/slow"));
    asynchronous->timeOutSeconds = 60;
    bool ended = false;
    asynchronous->completionBlock = asynchronous->failedBlock = [&](HttpRequest&) { ended = true; };
    asynchronous->startAsynchronous();
    auto synchronous = HttpRequest::create(server.url("/slow"));
    synchronous->timeOutSeconds = 60;
    auto syncEnded = std::async(std::launch::async, [&] { return synchronous->startSynchronous(); });
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/slow") == 2; }));

    Reachability::setSimulatedNetwork(NetworkStatus::NotReachable);
    ASSERT_TRUE(env.runUntil([&] { return ended; }));
    EXPECT_EQ(asynchronous->error().code, ErrorCode::ConnectionFailure);
    ASSERT_EQ(syncEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(syncEnded.get());
    EXPECT_EQ(synchronous->error().code, ErrorCode::ConnectionFailure);
}

}  // namespace
