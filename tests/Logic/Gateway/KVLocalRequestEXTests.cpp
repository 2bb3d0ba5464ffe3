// The local request: its work on the background queue, the answer on the main thread through
// the chosen or the default selector, and no answer to a delegate that has gone or cancelled.
#include "Logic/Gateway/KVLocalRequestEX.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"

namespace {

// A local request whose work answers a set outcome and a reply, and notes its thread.
class CountRequest : public KVLocalRequestEX {
public:
    explicit CountRequest(bool succeeds) : succeeds_(succeeds) {}
    bool process() override {
        processedOnMain = base::RunLoop::isMainThread();
        if (succeeds_)
            setResponseJSON(base::Json{{"count", 3}});
        else
            setResponseError(std::make_shared<VADODErrorResponse>(
                base::Json{{"code", "LOCAL_FAIL"}, {"msg", "store unreadable"}}));
        return succeeds_;
    }
    std::atomic<bool> processedOnMain = true;

private:
    bool succeeds_;
};

class Caller : public KVLocalRequestEXDelegate {
public:
    void kvRequestSuccess(KVLocalRequestEX& r) override { note("default success", r); }
    void kvRequestFailed(KVLocalRequestEX& r) override { note("default failed", r); }
    void note(const std::string& what, KVLocalRequestEX& r) {
        log.push_back(what);
        onMain.push_back(base::RunLoop::isMainThread());
        lastReply = r.responseJSON();
        lastError = r.responseError() ? r.responseError()->errorString() : std::nullopt;
        processedOnMain = static_cast<CountRequest&>(r).processedOnMain.load();
    }
    std::vector<std::string> log;
    std::vector<bool> onMain;
    std::optional<base::Json> lastReply;
    std::optional<std::string> lastError;
    bool processedOnMain = true;
};

std::shared_ptr<CountRequest> makeRequest(bool succeeds, bool withSelectors,
                                          const std::shared_ptr<Caller>& caller) {
    auto request = std::make_shared<CountRequest>(succeeds);
    request->apiMethod = "local.search.history";
    request->setDelegate(caller);
    if (withSelectors) {
        request->requestDidFinishSelector = [](KVLocalRequestEXDelegate& d, KVLocalRequestEX& r) {
            static_cast<Caller&>(d).note("finish selector", r);
        };
        request->requestDidFailedSelector = [](KVLocalRequestEXDelegate& d, KVLocalRequestEX& r) {
            static_cast<Caller&>(d).note("failed selector", r);
        };
    }
    return request;
}

TEST(KVLocalRequestEXTest, ProcessRunsInTheBackgroundAndTheAnswerComesOnTheMainThread) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    struct Case {
        bool succeeds, withSelectors;
        std::string expected;
    };
    const Case cases[] = {
        {true, true, "finish selector"},
        {false, true, "failed selector"},
        {true, false, "default success"},
        {false, false, "default failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto caller = std::make_shared<Caller>();
        auto request = makeRequest(c.succeeds, c.withSelectors, caller);
        request->sendRequest();
        request.reset();  // the send keeps the request alive until it has answered
        ASSERT_TRUE(env.runUntil([&] { return !caller->log.empty(); }));
        env.runUntilIdle();
        EXPECT_EQ(caller->log, std::vector<std::string>{c.expected});
        EXPECT_EQ(caller->onMain, std::vector<bool>{true});
        EXPECT_FALSE(caller->processedOnMain);
        if (c.succeeds) {
            EXPECT_EQ(caller->lastReply, (base::Json{{"count", 3}}));
        } else {
            EXPECT_EQ(caller->lastReply, std::nullopt);
            EXPECT_EQ(caller->lastError, "store unreadable");
        }
    }
}

TEST(KVLocalRequestEXTest, GoneOrCancelledDelegateHearsNothing) {
    test::TestEnvironment env;
    auto kept = std::make_shared<Caller>();

    // The delegate goes while the work is pending.
    auto gone = std::make_shared<Caller>();
    auto orphan = makeRequest(true, true, gone);
    orphan->sendRequest();
    std::weak_ptr<Caller> watch = gone;
    gone.reset();
    ASSERT_TRUE(watch.expired());

    // The caller cancels; a later send of another request to the same caller still answers.
    auto cancelled = makeRequest(true, false, kept);
    cancelled->sendRequest();
    cancelled->cancel();
    auto answered = makeRequest(true, false, kept);
    answered->sendRequest();

    env.runUntilIdle();
    EXPECT_EQ(kept->log, std::vector<std::string>{"default success"});
    EXPECT_EQ(cancelled->delegate(), nullptr);
}

}  // namespace
