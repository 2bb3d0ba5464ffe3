// The messenger core against what the sandbox's strict messenger server sends beyond chat: a
// version check refused or unreadable fails the login; plug-in notices as messages (confirmed)
// and as tips, and those sent while the account was away among its offline pages; friend recommendations; status and check-code pushes that change nothing; a
// group message whose push data is GB 18030 text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "base/Date.h"

using namespace messenger;
using sandbox::MessengerRoad;
using test::MessengerCoreTest;

namespace {

class ServerPushTest : public MessengerCoreTest {
protected:
    void loginAlice() {
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
        ASSERT_TRUE(env_.runUntil([&] { return road_->isOnline("alice"); }, 15));
    }
    std::vector<ManagedObjectPtr> pluginNotices() {
        return getObjectsWithEntityName(*DataEnvironment::sharedDataEnvironment().managedObjectContext(),
                                        kPluginMessagesEntity, nullptr, store::SortDescriptor{"item_id", true})
            .value_or(std::vector<ManagedObjectPtr>{});
    }
    static MessengerRoad::PluginNotice notice(const std::string& item, uint32_t expire = 0) {
        MessengerRoad::PluginNotice n;
        n.pluginId = 102;
        n.itemId = item;
        n.notifyTime = 1'700'000'000 + uint32_t(item.size());
        n.expireTime = expire;
        n.notifyType = 3;
        n.title = "优惠券 " + item;
        n.content = "满100减10";
        n.detailUrl = "http://127.0.0.1/coupons/" + item;
        return n;
    }
};

TEST_F(ServerPushTest, AVersionCheckRefusedOrUnreadableFailsTheLogin) {
    const struct {
        MessengerRoad::VersionCheck answer;
        std::optional<int> code;  // the code the failure reports, when the reply is readable
    } cases[] = {{MessengerRoad::VersionCheck::Refuse, int(MessengerRoad::kVersionRefused)},
                 {MessengerRoad::VersionCheck::Garble, std::nullopt}};
    int failures = 0;
    for (const auto& c : cases) {
        road_->setVersionCheck(c.answer);
        const size_t checks = serverCalls("checkVersion").size();
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginFailed) == failures + 1; }, 15));
        ++failures;
        if (c.code) {
            EXPECT_EQ(std::static_pointer_cast<const NetError>(last(kPNNotificationLoginFailed)->object)->code, *c.code);
        }
        // One version check, no login request after it: the attempt ends there.
        EXPECT_EQ(serverCalls("checkVersion").size(), checks + 1);
        EXPECT_TRUE(serverCalls("login").empty());
        EXPECT_EQ(count(kPNNotificationLoginSuccess), 0);
    }
    road_->setVersionCheck(MessengerRoad::VersionCheck::Accept);
    loginAlice();
    EXPECT_TRUE(serverCalls("badRequest").empty());
}

TEST_F(ServerPushTest, PluginNoticesComeAsMessagesWhichAreConfirmedAndAsTips) {
    loginAlice();
    // The sandbox's coupon plug-in, installed for every account, once the list has come.
    ASSERT_TRUE(env_.runUntil([&] {
        auto plugin = PluginUtils::sharedInstance()->getPluginInfo(102);
        return plugin && plugin->boolForKey("installed");
    }, 15));

    // A notice about to expire is dropped; the one after it, as a message, is kept and confirmed.
    const auto soon = uint32_t(base::Date::now().timeIntervalSince1970() + 30);
    ASSERT_TRUE(road_->sendPluginNotice("alice", notice("expiring", soon), MessengerRoad::PluginRoute::Message));
    ASSERT_TRUE(road_->sendPluginNotice("alice", notice("a"), MessengerRoad::PluginRoute::Message));
    ASSERT_TRUE(env_.runUntil([&] { return pluginNotices().size() == 1 && road_->pluginNoticesWaitingFor("alice") == 0; },
                              15));
    EXPECT_EQ(pluginNotices()[0]->stringForKey("item_id"), "a");
    EXPECT_EQ(pluginNotices()[0]->stringForKey("title"), "优惠券 a");
    EXPECT_EQ(pluginNotices()[0]->stringForKey("content"), "满100减10");

    // As an operation tip: kept too, in the plug-in's session.
    ASSERT_TRUE(road_->sendPluginNotice("alice", notice("bb"), MessengerRoad::PluginRoute::Tip));
    ASSERT_TRUE(env_.runUntil([&] { return pluginNotices().size() == 2; }, 15));
    EXPECT_EQ(pluginNotices()[1]->stringForKey("detail_url"), "http://127.0.0.1/coupons/bb");
    auto session = PluginUtils::sharedInstance()->getPluginPZSessionById(102, false);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2);
    EXPECT_TRUE(serverCalls("badRequest").empty());
}

// A notice for an account that is away, as a message or as a tip, waits on the server among
// its offline pages and is kept after the account's next login.
TEST_F(ServerPushTest, PluginNoticesSentWhileAwayAreKeptAfterTheNextLogin) {
    loginAlice();
    ASSERT_TRUE(env_.runUntil([&] {
        auto plugin = PluginUtils::sharedInstance()->getPluginInfo(102);
        return plugin && plugin->boolForKey("installed");
    }, 15));
    core_->manualLogout();
    ASSERT_TRUE(env_.runUntil([&] { return !road_->isOnline("alice"); }, 15));

    EXPECT_FALSE(road_->sendPluginNotice("alice", notice("away"), MessengerRoad::PluginRoute::Message));
    EXPECT_FALSE(road_->sendPluginNotice("alice", notice("away-tip"), MessengerRoad::PluginRoute::Tip));
    EXPECT_FALSE(road_->sendPluginNotice("nobody-here", notice("lost"), MessengerRoad::PluginRoute::Message));
    EXPECT_TRUE(pluginNotices().empty());

    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return pluginNotices().size() == 2; }, 15));
    EXPECT_EQ(pluginNotices()[0]->stringForKey("item_id"), "away");
    EXPECT_EQ(pluginNotices()[1]->stringForKey("item_id"), "away-tip");
    EXPECT_EQ(pluginNotices()[1]->stringForKey("title"), "优惠券 away-tip");
    auto session = PluginUtils::sharedInstance()->getPluginPZSessionById(102, false);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2);
    // The page is acknowledged, so that the notices do not come again.
    ASSERT_TRUE(env_.runUntil([&] {
        for (const auto& call : serverCalls("offlineMessages"))
            if (const std::string* operation = call.field("operation"); operation && *operation == "ackGet") return true;
        return false;
    }, 15));
    EXPECT_TRUE(serverCalls("badRequest").empty());
}

TEST_F(ServerPushTest, StatusAndCheckCodePushesChangeNothingAndRecommendationsAddPeople) {
    loginAlice();
    road_->addAccount("carol", "carol-password");
    ASSERT_TRUE(road_->sendStatusPush("alice", "bob", 1));
    ASSERT_TRUE(road_->sendCheckCodePush("alice"));
    // The recommendation after them shows they were read past.
    ASSERT_TRUE(road_->recommendFriends("alice", {"bob", "carol"}, "你可能认识"));
    EXPECT_FALSE(road_->recommendFriends("alice", {"nobody-here"}, "x"));
    ASSERT_TRUE(env_.runUntil([&] { return BuddyBizHelper::getDoderedPersonById("rorivorucarol") != nullptr; }, 15));
    auto carol = BuddyBizHelper::getDoderedPersonById("rorivorucarol");
    EXPECT_EQ(carol->stringForKey("md5_phone"), road_->phoneHashOf("carol"));
    EXPECT_EQ(carol->stringForKey("avatar"), "http://127.0.0.1/avatars/carol.jpg");
    EXPECT_FALSE(carol->boolForKey("isFriend"));
    ASSERT_NE(BuddyBizHelper::getDoderedPersonById("rorivorubob"), nullptr);
    auto system = MessengerUtil::shareInstance().getDoderedSessionById(kSystemSessionId);
    ASSERT_NE(system, nullptr);
    int recommended = 0;
    for (const auto& message : system->objectsForKey("messages"))
        recommended += message->integerForKey("type") == kMsgTypeFriendRecommend &&
                       message->stringForKey("content") == "你可能认识";
    EXPECT_EQ(recommended, 2);

    // Still logged in, nothing asked of the user.
    EXPECT_EQ(count(kPNNotificationLogout), 0);
    EXPECT_EQ(count(kPNNotificationDisConnected), 0);
    EXPECT_EQ(count(kPNNotificationLoginNeedCheckCode), 0);
    EXPECT_TRUE(road_->isOnline("alice"));
}

TEST_F(ServerPushTest, AGroupMessageInGb18030IsReadAndAcknowledged) {
    loginAlice();
    // Alice joins the sample group by using it.
    core_->getTribeListWithDelegate(nullptr);
    ASSERT_TRUE(env_.runUntil([&] { return TribeDBProcess::shareInstance().getTribeListObj("1001").has_value(); }, 15));

    ASSERT_TRUE(road_->groupSaysInGb18030("bob", "今晚八点抢购，别错过"));
    auto stored = [&] {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        return getObjectsWithEntityName(*context, kTribeMessageEntity,
                                        store::Predicate::predicateWithFormat("tribeId == %@", {std::string("1001")}),
                                        store::SortDescriptor{"index", true})
            .value_or(std::vector<ManagedObjectPtr>{});
    };
    auto acks = [&] {
        size_t n = 0;
        for (const auto& call : serverCalls("tribe")) n += *call.field("operation") == "tribeAck";
        return n;
    };
    ASSERT_TRUE(env_.runUntil([&] { return stored().size() == 1 && acks() == 1; }, 15));
    TribeMessage message;
    TribeDBProcess::DBTribeMsgToTribeMsg(stored()[0], &message);
    EXPECT_EQ(message.content, "今晚八点抢购，别错过");
    EXPECT_EQ(message.fromUid, "rorivorubob");  // in the form of Alice's login
    EXPECT_TRUE(serverCalls("badRequest").empty());
}

}  // namespace
