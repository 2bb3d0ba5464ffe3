// Group operations against the sandbox's messenger server: the list, the info and the members
// stored and told to the screen, one outstanding operation per key, the core's own parameter
// errors, a silent server's time-out reported as a failure, and a result whose delegate is
// gone dropped with its entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Core/TribeProcess.h"
#include "base/NotificationCenter.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

struct ScreenSpy final : TribleUIDelegate {
    struct Call {
        bool success;
        int type;
        base::Json result;
    };
    void onTribeOperationResult(bool success, int type, const base::Json& result) override {
        calls.push_back({success, type, result});
    }
    std::vector<Call> calls;
};

struct ResultSpy final : tribeProcessResultDelegate {
    void processTribeResult(bool success, const std::string& operation, const base::Json& param,
                            const std::shared_ptr<TribleUIDelegate>&) override {
        results.push_back({success, operation, param});
    }
    struct Result {
        bool success;
        std::string operation;
        base::Json param;
    };
    std::vector<Result> results;
};

class TribeOperationTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    }
    size_t tribeCalls(const std::string& operation) {
        size_t n = 0;
        for (const auto& call : serverCalls("tribe")) n += *call.field("operation") == operation;
        return n;
    }
};

TEST_F(TribeOperationTest, ListInfoAndMembersAreStoredAndToldToTheScreen) {
    auto screen = std::make_shared<ScreenSpy>();
    std::vector<base::Json> refreshed;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        "kNotificationRefreshTribeListMessage", nullptr,
        [&](const base::Notification& n) { refreshed.push_back(n.userInfo); });
    core_->getTribeListWithDelegate(screen);
    ASSERT_TRUE(env_.runUntil([&] { return !screen->calls.empty() && !refreshed.empty(); }, 15));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(screen->calls[0].success);
    EXPECT_EQ(screen->calls[0].type, 0);
    EXPECT_EQ(refreshed[0]["datas"][0]["tid"], "1001");
    auto& store = TribeDBProcess::shareInstance();
    auto stored = store.getTribeListObj("1001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tribeName, "捡漏小分队");
    EXPECT_TRUE(stored->recvFlag);

    // Two info requests for one group before the reply: one is sent, the first caller told.
    auto second = std::make_shared<ScreenSpy>();
    core_->getTribeInfo(std::string("1001"), screen);
    core_->getTribeInfo(std::string("1001"), second);
    ASSERT_TRUE(env_.runUntil([&] { return screen->calls.size() == 2; }, 15));
    env_.runUntilIdle();
    EXPECT_EQ(tribeCalls("getTribeInfo"), 1u);
    EXPECT_TRUE(second->calls.empty());
    EXPECT_EQ(screen->calls[1].type, 1);
    stored = store.getTribeListObj("1001");
    EXPECT_EQ(stored->bulletin, "看到好价就分享给大家吧。");
    EXPECT_FALSE(stored->recvFlag);                         // the info reply resets it
    EXPECT_EQ(stored->tribeSign, "每日好价");  // and keeps the sign

    // Members: alice is the group's first by name (its host), but stored as herself (2).
    core_->getTribeMembers(std::string("1001"), screen);
    ASSERT_TRUE(env_.runUntil([&] { return screen->calls.size() == 3; }, 15));
    EXPECT_EQ(screen->calls[2].type, 2);
    auto members = store.getTribeMemberAllObj("1001");
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ((*members)[0].uid, "rorivorualice");
    EXPECT_EQ((*members)[0].flag, 2);
    EXPECT_EQ(core_->pendingTribeOperationCount(), 0u);
}

TEST_F(TribeOperationTest, ParameterErrorsTimeOutsAndGoneDelegates) {
    auto screen = std::make_shared<ScreenSpy>();
    core_->getTribeInfo(std::nullopt, screen);
    core_->getTribeMembers(std::string(""), screen);
    core_->agreeToJoinTribe(std::string(""), std::nullopt, true, screen);
    core_->agreeToJoinTribe(std::string("1001"), std::nullopt, false, screen);
    core_->exitTribe("1001", screen);
    ASSERT_EQ(screen->calls.size(), 5u);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "invalid params"}, {2, "invalid params"}, {3, "invalid params"}, {3, "not suported"}, {3, "not suported"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(screen->calls[i].success);
        EXPECT_EQ(screen->calls[i].type, expected[i].first);
        EXPECT_EQ(screen->calls[i].result["error"], expected[i].second);
    }
    // An invitation without a manager sends the group id alone.
    core_->agreeToJoinTribe(std::string("1001"), std::string(R"({"recommender":"bob"})"), true, screen);
    ASSERT_TRUE(env_.runUntil([&] { return screen->calls.size() == 6; }, 15));
    EXPECT_TRUE(screen->calls[5].success);
    EXPECT_EQ(screen->calls[5].type, 3);

    // A result delegate that is gone: the reply ends the entry silently.
    {
        auto gone = std::make_shared<ResultSpy>();
        auto process = std::make_shared<TribeProcess>();
        process->operation = "getMembers";
        process->param = {{"tid", 1001}};
        process->clientData = "1001";
        process->delegate = gone;
        core_->processTribeOperation(process);
    }
    ASSERT_TRUE(env_.runUntil([&] { return tribeCalls("getMembers") == 1; }, 15));
    ASSERT_TRUE(env_.runUntil([&] { return core_->pendingTribeOperationCount() == 0; }, 15));

    // A silent server: the time-out fails the operation with -1, and its key is free again.
    auto spy = std::make_shared<ResultSpy>();
    auto ack = [&](const std::string& ackId) {
        auto process = std::make_shared<TribeProcess>();
        process->operation = "tribeAck";
        process->param = {{"operation", "tribeMsg"}, {"ackId", ackId}};
        process->delegate = spy;
        return process;
    };
    road_->setSilent(true);
    core_->processTribeOperation(ack("1"));
    core_->processTribeOperation(ack("1"));  // the same acknowledgement: dropped
    core_->processTribeOperation(ack("2"));  // another one has a key of its own
    EXPECT_EQ(core_->pendingTribeOperationCount(), 2u);
    net_->socketLayer().advanceDeadlineClock(Messenger::kTribeTimeout);  // their time runs out
    ASSERT_TRUE(env_.runUntil([&] { return spy->results.size() == 2; }, 20));
    EXPECT_FALSE(spy->results[0].success);
    EXPECT_EQ(spy->results[0].operation, "tribeAck");
    EXPECT_EQ(spy->results[0].param["errorcode"], -1);
    EXPECT_EQ(core_->pendingTribeOperationCount(), 0u);
}

}  // namespace
