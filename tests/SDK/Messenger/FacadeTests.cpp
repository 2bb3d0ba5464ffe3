// The facade and its main-thread bridges, against the sandbox's messenger server.
#include <gtest/gtest.h>

#include <atomic>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "support/TestEnvironment.h"
#include "base/AppLog.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

using namespace messenger;

namespace {

class MainThreadReceiver final : public AsyncCallbackBase, public ClientAsyncNotifyServiceBase {
public:
    void ResponseSuccess(unsigned cmd, const base::Data&, const base::Data&) override {
        EXPECT_TRUE(base::RunLoop::isMainThread());
        successes.push_back(cmd);
    }
    void ResponseFail(unsigned, const base::Data&, const NetError& error) override {
        EXPECT_TRUE(base::RunLoop::isMainThread());
        failures.push_back(error.code);
    }
    void Notify(unsigned cmd, const base::Data& body) override {
        EXPECT_TRUE(base::RunLoop::isMainThread());
        pushes.push_back({cmd, std::string(body.begin(), body.end())});
    }
    std::vector<unsigned> successes;
    std::vector<int> failures;
    std::vector<test::Push> pushes;
};

class MessengerFacadeTest : public test::MessengerSandboxTest {
protected:
    void SetUp() override {
        test::MessengerSandboxTest::SetUp();
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {"uiloginSuccess", "uiloginFail", "uiReLoginSuccess", "uiloginIng"})
            tokens_.push_back(center.addObserverForName(name, nullptr, [this](const base::Notification& n) {
                EXPECT_TRUE(base::RunLoop::isMainThread());
                notices_.push_back(n);
            }));
    }
    void TearDown() override {
        for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
        test::MessengerSandboxTest::TearDown();
    }

    int count(const std::string& name) {
        int n = 0;
        for (const auto& notice : notices_) n += notice.name == name;
        return n;
    }

    test::TestEnvironment env_;
    std::vector<base::NotificationCenter::Token> tokens_;
    std::vector<base::Notification> notices_;
};

}  // namespace

TEST_F(MessengerFacadeTest, LoginNoticesRepliesAndPushesArriveOnTheMainThread) {
    auto receiver = std::make_shared<MainThreadReceiver>();
    auto bridge = std::make_unique<IMNetAsyncNotifyService4iOS>(receiver);
    auto net = std::make_shared<IosNet>();
    net->timing = IosNetTiming{.tick = 0.02, .connectMinSeconds = 0.05, .loginCallTimeout = 1,
                               .deferSweep = 0.1, .pushRetry = 0.01};
    nets_.push_back(net);
    IMNetInterfaceService facade(net);
    facade.setCliVersion(std::nullopt);  // a missing string counts as empty
    facade.setAllotSrv("127.0.0.1:" + std::to_string(road_->allotPort()));
    facade.setIMNetAsyncNotifyService(bridge.get());
    ASSERT_TRUE(facade.initNet(1));
    base::AppLogCapture log;
    facade.startLoginWithLoginId("alice", "alice-password", 1, {std::nullopt}, std::nullopt,
                                 std::nullopt, "device-1");
    ASSERT_TRUE(env_.runUntil([&] { return count("uiloginSuccess") == 1; }, 15));
    EXPECT_GE(count("uiloginIng"), 1);
    const base::Notification* success = nullptr;
    for (const auto& n : notices_)
        if (n.name == "uiloginSuccess") success = &n;
    const auto& info = *std::static_pointer_cast<const base::Json>(success->object);
    for (const char* key : {kIOSNetKeyToken, kIOSNetKeyBaseNumber, kIOSNetKeyLoginId, kIOSNetKeyUserId,
                            kIOSNetKeyNickname, kIOSNetKeyNewestVersion, kIOSNetKeyNewestVersionURL,
                            kIOSNetKeyNewestVersionDesc})
        EXPECT_TRUE(info.contains(key)) << key;
    EXPECT_EQ(info[kIOSNetKeyLoginId], "alice");
    const int64_t base = info[kIOSNetKeyBaseNumber].get<int64_t>();
    EXPECT_GT(base, 0);
    EXPECT_EQ(base % 10000, 0);
    EXPECT_EQ(facade.getLoginUid(), "alice");
    EXPECT_EQ(*facade.getToken(), info[kIOSNetKeyToken].get<std::string>());
    EXPECT_EQ(facade.getLastloginsrvs().size(), 1u);

    // A reply reaches its receiver once, on the main thread; the wrapper is gone afterwards.
    const std::string request = test::sendMessageBody("alice", "note to self", 5);
    const base::Data body(request.begin(), request.end());
    EXPECT_NE(facade.asyncCall(IM_REQ_SENDIMMESSAGE, &body, receiver, 5), 0u);
    ASSERT_TRUE(env_.runUntil([&] { return !receiver->successes.empty() && !receiver->pushes.empty(); }, 15));
    EXPECT_EQ(receiver->successes, std::vector<unsigned>{IM_REQ_SENDIMMESSAGE});
    EXPECT_EQ(receiver->pushes[0].cmd, IM_NTF_IMMESSAGE);
    EXPECT_TRUE(env_.runUntil([] { return IMNetAsyncCallbackService4iOS::liveCount() == 0; }, 5));

    // No password, token or session key reaches the log.
    const std::string token = info[kIOSNetKeyToken].get<std::string>();
    const std::string key = net->sessionKeyForTesting();
    ASSERT_FALSE(key.empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("alice-password"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
    net->stop();
}

// A call made before any login waits; cancelled, it is never answered and its wrapper goes.
TEST_F(MessengerFacadeTest, ACancelledCallLetsItsWrapperGoUnanswered) {
    auto receiver = std::make_shared<MainThreadReceiver>();
    auto net = std::make_shared<IosNet>();
    nets_.push_back(net);
    IMNetInterfaceService facade(net);
    const int before = IMNetAsyncCallbackService4iOS::liveCount();
    const base::Data body{1, 2, 3};
    const uint32_t cancelled = facade.asyncCall(IM_REQ_SENDIMMESSAGE, &body, receiver, 5);
    ASSERT_NE(cancelled, 0u);
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before + 1);
    facade.cancelAsyncCall(cancelled);
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before);
    facade.cancelAsyncCall(cancelled);  // once only
    env_.runUntilIdle();
    EXPECT_TRUE(receiver->successes.empty());
    EXPECT_TRUE(receiver->failures.empty());
}

// The calls still unanswered when the transport stops each hear once that they failed, and
// every wrapper goes: stopped, destroyed, or with the failure's delivery thrown away.
TEST_F(MessengerFacadeTest, ATransportThatStopsFailsTheCallsStillWaiting) {
    const int before = IMNetAsyncCallbackService4iOS::liveCount();
    const base::Data body{1, 2, 3};
    // Never logged in and no worker running: the calls wait for a login, and past 512 the
    // oldest is failed into the reply queue, which nothing reads.
    constexpr int kCalls = 514;
    auto receiver = std::make_shared<MainThreadReceiver>();
    {
        auto net = std::make_shared<IosNet>();
        IMNetInterfaceService facade(net);
        for (int i = 0; i < kCalls; ++i) ASSERT_NE(facade.asyncCall(IM_REQ_SENDIMMESSAGE, &body, receiver, 5), 0u);
        ASSERT_EQ(net->pendingCount(), 1u);
        ASSERT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before + kCalls);
        facade.stop();
        EXPECT_EQ(net->pendingCount(), 0u);
        EXPECT_EQ(net->deferredCount(), 0u);
        facade.stop();  // nothing is failed twice
    }
    ASSERT_TRUE(env_.runUntil([&] { return receiver->failures.size() >= size_t(kCalls); }, 5));
    env_.runUntilIdle();
    EXPECT_EQ(receiver->failures, std::vector<int>(kCalls, kCallDropped));
    EXPECT_TRUE(receiver->successes.empty());
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before);

    // Destroyed without a stop: the same.
    auto dropped = std::make_shared<MainThreadReceiver>();
    {
        IMNetInterfaceService facade(std::make_shared<IosNet>());
        ASSERT_NE(facade.asyncCall(IM_REQ_SENDIMMESSAGE, &body, dropped, 5), 0u);
    }
    ASSERT_TRUE(env_.runUntil([&] { return !dropped->failures.empty(); }, 5));
    EXPECT_EQ(dropped->failures, std::vector<int>{kCallDropped});
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before);

    // The failure's delivery thrown away unrun: the wrapper and its receiver go with it.
    auto unheard = std::make_shared<MainThreadReceiver>();
    std::weak_ptr<MainThreadReceiver> watch = unheard;
    {
        IMNetInterfaceService facade(std::make_shared<IosNet>());
        ASSERT_NE(facade.asyncCall(IM_REQ_SENDIMMESSAGE, &body, std::move(unheard), 5), 0u);
    }
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before + 1);
    base::RunLoop::main().clearPendingTasks();
    EXPECT_EQ(IMNetAsyncCallbackService4iOS::liveCount(), before);
    EXPECT_TRUE(watch.expired());
}

TEST_F(MessengerFacadeTest, RefusedLoginPostsTheCodeWithAnEmptyDomain) {
    auto receiver = std::make_shared<MainThreadReceiver>();
    auto bridge = std::make_unique<IMNetAsyncNotifyService4iOS>(receiver);
    auto net = std::make_shared<IosNet>();
    net->timing = IosNetTiming{.tick = 0.02, .connectMinSeconds = 0.05, .loginCallTimeout = 1,
                               .deferSweep = 0.1};
    nets_.push_back(net);
    IMNetInterfaceService facade(net);
    facade.setAllotSrv("127.0.0.1:" + std::to_string(road_->allotPort()));
    facade.setIMNetAsyncNotifyService(bridge.get());
    facade.initNet(1);
    facade.startLoginWithLoginId("alice", "nope", 1, {}, std::nullopt, std::nullopt, "device-1");
    ASSERT_TRUE(env_.runUntil([&] { return count("uiloginFail") == 1; }, 15));
    for (const auto& n : notices_)
        if (n.name == "uiloginFail") {
            const auto& error = *std::static_pointer_cast<const NetError>(n.object);
            EXPECT_EQ(error.domain, "");
            EXPECT_EQ(error.code, int(sandbox::MessengerRoad::kLoginRefused));
        }
    // Before any login a request waits; its expiry reaches the receiver as a failure.
    auto late = std::make_shared<MainThreadReceiver>();
    const base::Data nothing;
    facade.asyncCall(IM_REQ_OFFLINEMSG, &nothing, late, 1);
    ASSERT_TRUE(env_.runUntil([&] { return !late->failures.empty(); }, 15));
    EXPECT_EQ(late->failures, std::vector<int>{-4});
    net->stop();
}

TEST_F(MessengerFacadeTest, InvalidUtf8AnswersNothingAndEmptyServersAreLeftOut) {
    auto net = std::make_shared<IosNet>();
    nets_.push_back(net);
    IMNetInterfaceService facade(net);
    net->stop();  // no login thread starts on a stopped transport; the state is still set
    net->startLoginWithLoginId(std::string("al\xFFice"), "x", 1, {"1.2.3.4:80", "", "5.6.7.8:80"}, "", "", "");
    EXPECT_EQ(facade.getLoginUid(), std::nullopt);
    EXPECT_EQ(facade.getLastloginsrvs(), (std::vector<std::string>{"1.2.3.4:80", "5.6.7.8:80"}));
}
