#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODServer.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "support/TestEnvironment.h"

namespace {

class RecordingDelegate : public VADODServerDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>* log) : log_(log) {}
    void requestStarted(VADODServer&) override { log_->push_back("delegate start"); }
    void requestSuccess(VADODServer&) override { log_->push_back("delegate success"); }
    void requestFailed(VADODServer&) override { log_->push_back("delegate fail"); }
    void custom() { log_->push_back("delegate custom"); }

private:
    std::vector<std::string>* log_;
};

// A request that leaves the registry when cancelled, as the protocol subclasses do.
class CancellableRequest : public VADODServer {
public:
    void clearDelegatesAndCancel() override {
        ++cancelled;
        setDelegate(nullptr);
        VADODServerQueue::shareInstance()->removeRequest(shared_from_this());
    }
    int cancelled = 0;
};

// A request serving several delegates, like a multiplexed batch.
class BatchRequest : public CancellableRequest {
public:
    bool servesDelegateList() const override { return true; }
    std::vector<std::shared_ptr<VADODServerDelegate>> delegates() const override {
        std::vector<std::shared_ptr<VADODServerDelegate>> live;
        for (const auto& d : members)
            if (auto strong = d.lock()) live.push_back(strong);
        return live;
    }
    std::vector<std::weak_ptr<VADODServerDelegate>> members;
};

TEST(VADODServerTest, CallbacksReachDelegateAndBlocksInOrder) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto delegate = std::make_shared<RecordingDelegate>(&log);
    auto request = std::make_shared<VADODServer>();
    EXPECT_EQ(request->timeOutSeconds, 30);
    request->setDelegate(delegate);
    request->onStartBlock = [&](VADODServer&) { log.push_back("block start"); };
    request->onFinishedBlock = [&](VADODServer&) { log.push_back("block success"); };
    request->onFailBlock = [&](VADODServer&) { log.push_back("block fail"); };

    request->performDelegatStartSelector();
    request->performDelegatFailSelector();
    request->performDelegatSuccessSelector();
    // The success selector comes from the main queue, after the block.
    EXPECT_EQ(log, (std::vector<std::string>{"delegate start", "block start", "delegate fail",
                                             "block fail", "block success"}));
    env.runUntilIdle();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "delegate success");

    // A caller's own selector replaces the default one; an empty one is not performed.
    log.clear();
    request->requestDidFinishSelector = [](VADODServerDelegate& d, VADODServer&) {
        static_cast<RecordingDelegate&>(d).custom();
    };
    request->requestDidStartSelector = nullptr;
    request->onStartBlock = nullptr;
    request->performDelegatStartSelector();
    request->performDelegatSuccessSelector();
    env.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"block success", "delegate custom"}));
}

TEST(VADODServerTest, FreedDelegateIsNeverCalled) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto request = std::make_shared<VADODServer>();
    auto delegate = std::make_shared<RecordingDelegate>(&log);
    request->setDelegate(delegate);
    request->performDelegatSuccessSelector();  // queued while the delegate lives
    delegate.reset();
    env.runUntilIdle();
    request->performDelegatStartSelector();
    request->performDelegatFailSelector();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(request->delegate(), nullptr);
}

TEST(VADODServerTest, ResponseTextAndJSON) {
    test::TestEnvironment env;
    auto request = std::make_shared<VADODServer>();
    EXPECT_EQ(request->responseString(), std::nullopt);
    EXPECT_EQ(request->responseJSON(), std::nullopt);
    const std::string body = R"({"ret":["SUCCESS::ok"]})";
    request->setResponseData(base::Data(body.begin(), body.end()));
    EXPECT_EQ(request->responseString(), body);
    const auto reply = request->responseJSON();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["ret"][0], "SUCCESS::ok");
    const std::string html = "<html>";
    request->setResponseData(base::Data(html.begin(), html.end()));
    EXPECT_EQ(request->responseJSON(), std::nullopt);

    // Another encoding decodes the bytes with it: "中" in GB 18030.
    request->responseEncoding = "GB18030";
    request->setResponseData(base::Data{0xD6, 0xD0});
    EXPECT_EQ(request->responseString(), "中");

    request->vadodError = VADODErrorResponse::modelWithJSON(base::Json{{"code", "X"}});
    request->responseHeaders = base::Json::object();
    request->clearData();
    EXPECT_FALSE(request->responseData() || request->vadodError || request->responseHeaders);
}

class ProgressRecorder : public VADODNetworkProgressProtocol {
public:
    void setProgress(float value) override { progress = value; }
    void requestDidSendBytes(VADODServer& server, int64_t bytes) override {
        sender = &server;
        sent += bytes;
    }
    float progress = 0;
    VADODServer* sender = nullptr;
    int64_t sent = 0;
};

TEST(VADODServerTest, ProgressReachesTheProgressDelegateWhileItLives) {
    test::TestEnvironment env;
    auto request = std::make_shared<VADODServer>();
    auto progress = std::make_shared<ProgressRecorder>();
    request->networkProgressDelegate = progress;
    // The wrapper reports to the request, which passes itself on as the sender.
    auto wrapper = request->vadodRequest();
    EXPECT_EQ(wrapper->requestProgressDelegate().get(),
              static_cast<VADODRequestProgressProtocol*>(request.get()));
    wrapper->requestProgressDelegate()->setProgress(0.5f);
    wrapper->requestProgressDelegate()->requestDidSendBytes(*wrapper, 100);
    EXPECT_EQ(progress->progress, 0.5f);
    EXPECT_EQ(progress->sender, request.get());
    EXPECT_EQ(progress->sent, 100);
    progress.reset();
    request->setProgress(1.0f);  // a gone progress delegate is not called
}

TEST(VADODServerQueueTest, HoldsEachRequestOnce) {
    auto queue = VADODServerQueue::shareInstance();
    EXPECT_EQ(queue, VADODServerQueue::shareInstance());
    auto request = std::make_shared<CancellableRequest>();
    queue->addRequest(request);
    queue->addRequest(request);
    queue->addRequest(nullptr);
    EXPECT_EQ(queue->requests().size(), 1u);
    queue->removeRequest(request);
    EXPECT_TRUE(queue->requests().empty());
}

TEST(VADODServerQueueTest, DepartingDelegateCancelsItsRequests) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto queue = VADODServerQueue::shareInstance();
    auto screen = std::make_shared<RecordingDelegate>(&log);
    auto other = std::make_shared<RecordingDelegate>(&log);
    auto mine = std::make_shared<CancellableRequest>();
    auto batch = std::make_shared<BatchRequest>();
    auto others = std::make_shared<CancellableRequest>();
    mine->setDelegate(screen);
    batch->members = {screen, other};
    others->setDelegate(other);
    for (auto r : {std::static_pointer_cast<VADODServer>(mine),
                   std::static_pointer_cast<VADODServer>(batch),
                   std::static_pointer_cast<VADODServer>(others)})
        queue->addRequest(r);

    EXPECT_EQ(queue->getRequestForDelegate(screen).size(), 2u);
    queue->cancelRequestNetworkAndClearDelegateForDelegate(screen);
    EXPECT_EQ(mine->cancelled, 1);
    EXPECT_EQ(batch->cancelled, 1);
    EXPECT_EQ(others->cancelled, 0);
    EXPECT_EQ(queue->requests(), (std::vector<std::shared_ptr<VADODServer>>{others}));
    queue->removeRequest(others);
}

TEST(VADODServerQueueTest, UnknownDelegateSweepsOnlyOrphans) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto queue = VADODServerQueue::shareInstance();
    auto live = std::make_shared<RecordingDelegate>(&log);
    auto gone = std::make_shared<RecordingDelegate>(&log);
    auto kept = std::make_shared<CancellableRequest>();
    auto orphan = std::make_shared<CancellableRequest>();
    auto emptyBatch = std::make_shared<BatchRequest>();
    auto liveBatch = std::make_shared<BatchRequest>();
    kept->setDelegate(live);
    orphan->setDelegate(gone);
    emptyBatch->members = {gone};
    liveBatch->members = {live};
    for (auto r : {std::static_pointer_cast<VADODServer>(kept),
                   std::static_pointer_cast<VADODServer>(orphan),
                   std::static_pointer_cast<VADODServer>(emptyBatch),
                   std::static_pointer_cast<VADODServer>(liveBatch)})
        queue->addRequest(r);
    gone.reset();

    auto stranger = std::make_shared<RecordingDelegate>(&log);
    queue->cancelRequestNetworkAndClearDelegateForDelegate(stranger);
    EXPECT_EQ(orphan->cancelled, 1);
    EXPECT_EQ(emptyBatch->cancelled, 1);
    EXPECT_EQ(kept->cancelled + liveBatch->cancelled, 0);
    EXPECT_EQ(queue->requests().size(), 2u);
    queue->cancelRequestNetworkAndClearDelegateForDelegate(nullptr);  // nothing more to sweep
    EXPECT_EQ(queue->requests().size(), 2u);
}

}  // namespace
