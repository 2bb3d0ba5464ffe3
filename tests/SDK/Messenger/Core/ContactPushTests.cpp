// Contact pushes against the sandbox's messenger server: an add request waiting offline and one
// pushed live land in the system session, an accepted request makes a friend with its tip and
// notice; through the push entry, a repeated request replaces the first, recommendations add
// people and ask for their profiles once, ignored operations, malformed tips, and profiles
// stored from the profile service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/NotificationCenter.h"
#include "sandbox/MessengerWire.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

namespace im = sandbox::im;

base::Data tipBody(uint8_t kind, const std::string& payload) {
    const auto bytes = im::Record().str("").u32(0).u8(kind).str(payload).bytes();
    return base::Data(bytes.begin(), bytes.end());
}

std::string contactNotice(uint8_t operation, const std::string& uid, const std::string& nick,
                          const std::string& detail = "") {
    return im::Record().u8(operation).str(uid).str(nick).str(detail).bytes();
}

im::Record recommendation(const std::string& uid, uint32_t relation, const std::string& message) {
    return im::Record().str(uid).str(uid.substr(8)).str("<hash of " + uid + ">").u32(relation).str(message).str("")
        .str("http://avatars.example/" + uid);
}

class ContactPushTest : public MessengerCoreTest {
protected:
    void loginAlice() {
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    }
    ManagedObjectPtr systemSession() { return MessengerUtil::shareInstance().getDoderedSessionById(kSystemSessionId); }
    std::vector<ManagedObjectPtr> messagesOf(const ManagedObjectPtr& session) {
        return session ? session->objectsForKey("messages") : std::vector<ManagedObjectPtr>{};
    }
    // A raw transport logged in as an account of the sandbox.
    std::shared_ptr<IosNet> account(test::RecordingNotify& notify, const std::string& nick) {
        road_->addAccount(nick, nick + "-password");
        auto net = makeNet(notify);
        net->startLoginWithLoginId(nick, nick + "-password", 1, {}, "", "", nick + "-device");
        return net;
    }
    void call(IosNet& net, unsigned cmd, const std::string& body) {
        const size_t before = calls_.size();
        net.asyncCall(cmd, body, calls_, 5);
        ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
    }
    std::string addBody(const std::string& to, const std::string& message) {
        CCntReqAddContact add;
        add.contact.contactId = to;
        add.addType = 1;
        add.message = message;
        std::string body;
        add.PackData(body);
        return body;
    }
};

TEST_F(ContactPushTest, RequestsWaitOfflineArriveLiveAndAnAcceptedOneMakesAFriend) {
    // Dave asks while alice is away: the request waits among her offline entries.
    test::RecordingNotify dave{events_}, carol{events_};
    auto daveNet = account(dave, "dave");
    ASSERT_TRUE(events_.waitFor([&] { return dave.successCount() == 1; }));
    call(*daveNet, CNT_REQ_ADDCONTACT, addBody("alice", "dave here"));
    ASSERT_TRUE(events_.waitFor([&] { return road_->waitingFor("alice") == 1; }));  // told after the reply

    loginAlice();
    ASSERT_TRUE(env_.runUntil([&] { return messagesOf(systemSession()).size() == 1; }, 15));
    auto session = systemSession();
    auto request = messagesOf(session)[0];
    EXPECT_EQ(request->integerForKey("type"), kMsgTypeFriendRequest);
    EXPECT_EQ(request->stringForKey("content"), "dave here");
    EXPECT_EQ(request->stringForKey("senderId"), "rorivorudave");
    EXPECT_EQ(request->stringForKey("reserve"), "0");
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    ASSERT_NE(BuddyBizHelper::getDoderedPersonById("rorivorudave"), nullptr);
    EXPECT_FALSE(BuddyBizHelper::isPZFriend("rorivorudave"));

    // Alice accepts: dave is her friend, and dave is told.
    BuddyBizLogic::sharedInstance()->asyncAddBuddyAck("rorivorudave", 0, std::nullopt, std::string("Dave"), nullptr);
    ASSERT_TRUE(env_.runUntil([&] { return BuddyBizHelper::isPZFriend("rorivorudave"); }, 15));
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& push : dave.pushList())
            if (push.cmd == IM_NTF_OPERATIONTIP) return true;
        return false;
    }));

    // Alice asks carol, who accepts: alice's core hears it live.
    auto carolNet = account(carol, "carol");
    ASSERT_TRUE(events_.waitFor([&] { return carol.successCount() == 1; }));
    std::vector<std::shared_ptr<const void>> accepted;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kNotificationAcceptAddRequest, nullptr, [&](const base::Notification& n) { accepted.push_back(n.object); });
    BuddyBizLogic::sharedInstance()->asyncAddBuddyWithMsg("rorivorucarol", std::nullopt, "hello carol", nullptr);
    ASSERT_TRUE(events_.waitFor([&] { return !carol.pushList().empty(); }));
    EXPECT_FALSE(BuddyBizHelper::isPZFriend("rorivorucarol"));  // asked, not added yet
    CCntReqAckContact ack;
    ack.contactId = "alice";
    std::string body;
    ack.PackData(body);
    call(*carolNet, CNT_REQ_ACKCONTACT, body);
    ASSERT_TRUE(env_.runUntil([&] { return accepted.size() == 1; }, 15));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    auto person = BuddyBizHelper::getFriendById("rorivorucarol");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(accepted[0].get(), person.get());
    EXPECT_EQ(person->integerForKey("pz_friend"), 1);
    auto chat = MessengerUtil::shareInstance().getDoderedSessionById("rorivorucarol");
    ASSERT_NE(chat, nullptr);
    const auto tips = messagesOf(chat);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->integerForKey("type"), kMsgTypeNotice);
    EXPECT_EQ(tips[0]->stringForKey("content"),
              "carol \u540C\u610F\u4E86\u4F60\u52A0\u597D\u53CB\u7684\u8BF7\u6C42\uFF0C\u73B0\u5728\u53EF\u4EE5\u6C9F\u901A\u4E86");
}

TEST_F(ContactPushTest, RepeatedRequestsRecommendationsIgnoredOperationsAndMalformedTips) {
    loginAlice();
    auto tip = [&](uint8_t kind, const std::string& payload) { core_->Notify(IM_NTF_OPERATIONTIP, tipBody(kind, payload)); };
    tip(1, contactNotice(1, "rorivorubob", "bob", "first"));
    auto session = systemSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    // The second request replaces the first: one request, unread 1 + 1 - 1.
    tip(1, contactNotice(1, "rorivorubob", "bob", "second"));
    auto messages = messagesOf(session);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->stringForKey("content"), "second");
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    // With the system session open: read at once, the count unchanged.
    core_->setCurDoderedSessionId(std::string(kSystemSessionId));
    tip(1, contactNotice(1, "rorivorucarol", "carol", "from carol"));
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    core_->setCurDoderedSessionId(std::nullopt);

    // Ignored operations and malformed tips change nothing.
    const size_t before = messagesOf(session).size();
    for (uint8_t operation : {0, 3, 6, 8}) tip(1, contactNotice(operation, "rorivorudave", "dave", "x"));
    tip(1, "\x01\x02");
    tip(3, "garbage");
    core_->Notify(IM_NTF_OPERATIONTIP, base::Data{1, 2, 3});
    EXPECT_EQ(messagesOf(session).size(), before);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorudave"), nullptr);

    // Operation 7: the list is asked for again.
    ASSERT_TRUE(env_.runUntil([&] { return serverCalls("getContact").size() == 1; }, 15));  // the login's
    tip(1, contactNotice(7, "rorivorubob", "bob"));
    ASSERT_TRUE(env_.runUntil([&] { return serverCalls("getContact").size() == 2; }, 15));

    // Operation 5: the friend with the phone hash the notice carries, and its tip.
    const auto entry = im::Record().str("rorivorueve").str("eve").str("<eve's hash>").str("").i64(0).bytes();
    tip(1, contactNotice(5, "rorivorueve", "eve", im::Record().u32(0).str(entry).bytes()));
    auto eve = BuddyBizHelper::getFriendById("rorivorueve");
    ASSERT_NE(eve, nullptr);
    EXPECT_EQ(eve->stringForKey("md5_phone"), "<eve's hash>");
    EXPECT_EQ(messagesOf(MessengerUtil::shareInstance().getDoderedSessionById("rorivorueve")).size(), 1u);

    // Recommendations: people new to the store are added and their profiles asked for in one
    // request; relation 0 makes a friend, whose message is marked "2".
    tip(3, im::Record().records({recommendation("rorivorufrank", 1, "you may know frank"),
                                 recommendation("rorivorugina", 0, "gina is your friend"),
                                 recommendation("rorivorucarol", 1, "carol again")})
               .bytes());
    auto frank = BuddyBizHelper::getDoderedPersonById("rorivorufrank");
    ASSERT_NE(frank, nullptr);
    EXPECT_EQ(frank->stringForKey("avatar"), "http://avatars.example/rorivorufrank");
    EXPECT_EQ(frank->stringForKey("md5_phone"), "<hash of rorivorufrank>");
    EXPECT_FALSE(frank->boolForKey("isFriend"));
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorugina"));
    std::map<std::string, std::string> reserves;
    for (const auto& message : messagesOf(session))
        if (message->integerForKey("type") == kMsgTypeFriendRecommend)
            reserves[message->stringForKey("senderId")] = message->stringForKey("reserve");
    EXPECT_EQ(reserves, (std::map<std::string, std::string>{
                            {"rorivorucarol", "0"}, {"rorivorufrank", "0"}, {"rorivorugina", "2"}}));
    auto asked = [&](const std::string& uids) {
        int n = 0;
        for (const auto& call : server_.callRecord().calls())
            if (call.api == "userList" && call.field("uids")) n += *call.field("uids") == uids;
        return n;
    };
    ASSERT_TRUE(env_.runUntil([&] { return asked("rorivorufrank,rorivorugina,") == 1; }, 15));
    EXPECT_EQ(asked("rorivorufrank,"), 0);
}

TEST_F(ContactPushTest, ProfilesFillOnlyProfileFieldsAndStopWhenAbandoned) {
    loginAlice();
    BuddyBizHelper::addFriend("rorivorubob", "bob", "<bob>");
    DataEnvironment::sharedDataEnvironment().setAddressBookNames({{"<bob>", "Bob from the phone"}});
    core_->updateLocalPZPersonsInfosInBackground(
        {{"data",
          {{"users",
            {{{"kv_id", "rorivorubob"}, {"kvnick", "not me"}, {"avatar", "http://a/b.png"}, {"isFriend", false}},
             {{"kv_id", "abc"}, {"self_desc", "hello"}}}}}}});
    auto bob = BuddyBizHelper::getDoderedPersonById("rorivorubob");
    EXPECT_EQ(bob->stringForKey("kvnick"), "bob");
    EXPECT_EQ(bob->stringForKey("avatar"), "http://a/b.png");
    EXPECT_TRUE(bob->boolForKey("isFriend"));  // not a profile field
    EXPECT_EQ(bob->stringForKey("comments"), "Bob from the phone");
    EXPECT_EQ(bob->stringForKey("sortKey"), "BBBob from the phone");
    EXPECT_TRUE(bob->boolForKey("profileHasUpdated"));
    auto abc = BuddyBizHelper::getDoderedPersonById("rorivoruabc");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->stringForKey("self_desc"), "hello");

    core_->setNeedAbandonBackGroundTask(true);
    core_->updateLocalPZPersonsInfosWithData({{"data", {{"users", {{{"kv_id", "zed"}}}}}}});
    env_.runUntilIdle();
    core_->setNeedAbandonBackGroundTask(false);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivoruzed"), nullptr);
}

}  // namespace
