// Cloud chat history against the sandbox's messenger server and its cloud-history service: the
// service token comes over the messenger connection, the query state and password are asked
// for, and a chat log, fetched page by page, lands in the store once beside what came live.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNRoamingKit.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/Keychain.h"
#include "sandbox/MessengerCloudHistory.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

struct CloudSpy final : PNRoamingKitDelegate {
    void roamingRequestDidFinished(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>& request,
                                   const std::optional<base::Json>&) override {
        finished.push_back(request ? request->reqType : -100);
    }
    void roamingRequestFailed(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>&, int error, int) override {
        failed.push_back(error);
    }
    std::vector<int> finished, failed;
};

class CloudHistoryTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        if (HasFatalFailure()) return;
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
        kit_ = PNRoamingKit::shareRoamingService();
    }
    size_t cloudCalls(const std::string& api) const {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls())
            if (call.road == "messenger-web" && call.api == "cloud")
                for (const auto& [key, value] : call.fields) n += key == "api" && value == api;
        return n;
    }
    std::shared_ptr<PNRoamingKit> kit_;
    std::shared_ptr<CloudSpy> spy_ = std::make_shared<CloudSpy>();
};

TEST_F(CloudHistoryTest, AChatLogFetchedPageByPageJoinsTheMessagesReceivedLive) {
    auto bob = makeNet(bob_);
    bob->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    for (int i = 1; i <= 3; ++i) bob->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("alice", "hello " + std::to_string(i), 500 + i), calls_, 5);
    auto& util = MessengerUtil::shareInstance();
    ASSERT_TRUE(env_.runUntil([&] {
        auto session = util.getDoderedSessionById("rorivorubob");
        return session && session->countForKey("messages") == 3;
    }, 15));
    // A message alice sent from another device is known only to the cloud.
    const double now = base::Date::now().timeIntervalSince1970();
    road_->cloudHistory()->keepChatAt("alice", "bob", 9001, base::Json::array({{"T", "sent from the tablet"}}), now - 60);

    kit_->requestRoamingForGetQueryStateWithDelegate(spy_);
    ASSERT_TRUE(env_.runUntil([&] { return !spy_->finished.empty() || !spy_->failed.empty(); }, 15));
    EXPECT_EQ(spy_->finished, std::vector<int>({kRoamingGetQueryState}));
    EXPECT_TRUE(kit_->isRoamingServiceEnableStateHasSync());
    EXPECT_TRUE(kit_->isRoamingServiceEnable());
    ASSERT_TRUE(kit_->roamingServiceEnableDate.has_value());

    // A wrong query password is the service's refusal; the right one gives the query token.
    kit_->requestRoamingForAuthQueryPassword("not-it", spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->failed.size() == 1; }, 15));
    EXPECT_EQ(spy_->failed, std::vector<int>({50008}));
    EXPECT_FALSE(kit_->isQueryPwdAuth());
    kit_->requestRoamingForAuthQueryPassword("alice-password", spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->finished.size() == 2; }, 15));
    EXPECT_TRUE(kit_->isQueryPwdAuth());

    kit_->requestRoamingForChatLog("rorivorubob", base::Date(now - 3600), base::Date(now + 60), 2, false, 0, spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->finished.size() == 3 || spy_->failed.size() > 1; }, 15));
    EXPECT_EQ(spy_->finished.back(), kRoamingChatLog);
    EXPECT_EQ(cloudCalls("chat/log/binary"), 2u);  // four messages, two a page
    EXPECT_EQ(kit_->queueLength(), 0u);

    auto session = util.getDoderedSessionById("rorivorubob");
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->countForKey("messages"), 4u);
    auto tablet = util.getDoderedMessageById(9001, "rorivorualice");
    ASSERT_NE(tablet, nullptr);
    EXPECT_EQ(tablet->stringForKey("content"), "sent from the tablet");
    EXPECT_TRUE(tablet->boolForKey("isOutgoing"));
    EXPECT_EQ(tablet->integerForKey("status"), kMsgRead);

    // The recent contacts mark bob's session as one the cloud named.
    kit_->requestRoamingForRecentContact(10, spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->finished.size() == 4; }, 15));
    EXPECT_EQ(util.getDoderedSessionById("rorivorubob")->integerForKey("flag"), 1);

    // A logout by hand leaves no query-password token of alice's on the device.
    core_->manualLogout();
    EXPECT_FALSE(base::Keychain::shared()->get(base::Bundle::identifier(),
                                               std::string(kKeyImCloudServiceQueryPwdToke) + "rorivorualice"));
    EXPECT_FALSE(kit_->getRoamingServiceTokenInfo().has_value());
}

TEST_F(CloudHistoryTest, AGroupLogAddsOnlyWhatDidNotComeLive) {
    auto bob = makeNet(bob_);
    bob->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    core_->getTribeListWithDelegate(nullptr);  // alice joins the sample group by using it
    ASSERT_TRUE(env_.runUntil([&] { return TribeDBProcess::shareInstance().getTribeListObj("1001").has_value(); }, 15));
    CImReqTribe request;
    request.operation = "sendTribeMsg";
    request.params = base::dumpJson({{"tid", "1001"}, {"msgType", 0}, {"msgContent", "deal at 9"}, {"uuid", 77}});
    std::string body;
    request.PackData(body);
    bob->asyncCall(IM_REQ_TRIBE, body, calls_, 5);
    auto groupMessages = [] {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        return getObjectsWithEntityName(*context, kTribeMessageEntity).value_or(std::vector<ManagedObjectPtr>{}).size();
    };
    ASSERT_TRUE(env_.runUntil([&] { return groupMessages() == 1; }, 15));
    // Carol's message was said before alice's device knew the group.
    road_->cloudHistory()->keepTribeMessage("1001", "carol", 88, base::Json::array({{"T", "earlier news"}}));

    kit_->requestRoamingForAuthQueryPassword("alice-password", spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->finished.size() == 1; }, 15));
    const double now = base::Date::now().timeIntervalSince1970();
    kit_->requesRoamingForTribeLog("1001", base::Date(now - 3600), base::Date(now + 60), 50, false, 0, spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->finished.size() == 2 || !spy_->failed.empty(); }, 15));
    ASSERT_TRUE(spy_->failed.empty()) << spy_->failed[0];
    EXPECT_EQ(groupMessages(), 2u);
    auto earlier = TribeDBProcess::shareInstance().getTribeMessageObj("1001", 88, std::string("rorivorucarol"));
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->content, "earlier news");
    EXPECT_TRUE(TribeDBProcess::shareInstance().getTribeMessageObj("1001", 77, std::string("rorivorubob")));
}

}  // namespace
