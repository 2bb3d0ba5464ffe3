// Group messages received: a group conversation of three accounts through the sandbox's
// messenger server, and through the push entry's batches: segments split into messages,
// pictures completed by their file details whichever comes first, a redelivered batch, notices
// ending the own membership, invitations and offline notices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/NotificationCenter.h"
#include "sandbox/MessengerWire.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

class TribeReceiptTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    }
    std::vector<TribeMessage> stored(const std::string& tid = "1001") {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        auto found = getObjectsWithEntityName(*context, kTribeMessageEntity,
                                              store::Predicate::predicateWithFormat("tribeId == %@", {tid}),
                                              store::SortDescriptor{"index", true});
        std::vector<TribeMessage> list;
        for (const auto& record : found.value_or(std::vector<ManagedObjectPtr>{})) {
            TribeMessage message;
            TribeDBProcess::DBTribeMsgToTribeMsg(record, &message);
            list.push_back(message);
        }
        return list;
    }
    size_t acks() {
        size_t n = 0;
        for (const auto& call : serverCalls("tribe")) n += *call.field("operation") == "tribeAck";
        return n;
    }
    void push(const std::string& operation, const base::Json& content) {
        const auto bytes = sandbox::im::Record().str(operation).str(base::dumpJson(content)).bytes();
        core_->Notify(IM_NTF_TRIBE, base::Data(bytes.begin(), bytes.end()));
        env_.runUntilIdle();
    }
    static base::Json item(int type, const base::Json& content, int64_t uuid, const std::string& from = "rorivorubob",
                           int64_t time = 1700000000) {
        return {{"msgType", type}, {"fromId", from}, {"uuid", uuid}, {"msgSendTime", time}, {"msgContent", content}};
    }
};

TEST_F(TribeReceiptTest, AGroupConversationOfThreeAccountsIsStoredAndAcknowledged) {
    test::RecordingNotify bob{events_}, carol{events_};
    road_->addAccount("carol", "carol-password");
    auto bobNet = makeNet(bob);
    auto carolNet = makeNet(carol);
    bobNet->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
    carolNet->startLoginWithLoginId("carol", "carol-password", 1, {}, "", "", "carol-device");
    ASSERT_TRUE(events_.waitFor([&] { return bob.successCount() == 1 && carol.successCount() == 1; }));
    // Everyone joins the sample group by using it.
    auto send = [&](IosNet& net, const std::string& operation, const base::Json& params) {
        CImReqTribe request;
        request.operation = operation;
        request.params = base::dumpJson(params);
        std::string body;
        request.PackData(body);
        const size_t before = calls_.size();
        net.asyncCall(IM_REQ_TRIBE, body, calls_, 5);
        ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
    };
    send(*carolNet, "getTribeList", {{"lastModified", 0}});
    core_->getTribeListWithDelegate(nullptr);
    ASSERT_TRUE(env_.runUntil([&] { return TribeDBProcess::shareInstance().getTribeListObj("1001").has_value(); }, 15));

    send(*bobNet, "sendTribeMsg",
         {{"tid", "1001"}, {"msgType", 1}, {"msgContent", base::Json::array({base::Json::array({"T", "deal at 9"}),
                                                                            base::Json::array({"T", "hurry"})})},
          {"uuid", 77}});
    ASSERT_TRUE(env_.runUntil([&] { return stored().size() == 2 && acks() == 1; }, 15));
    const auto messages = stored();
    EXPECT_EQ(messages[0].content, "deal at 9");
    EXPECT_EQ(messages[0].msgId, 77);
    EXPECT_EQ(messages[0].flag, 0);
    EXPECT_EQ(messages[1].content, "hurry");
    EXPECT_EQ(messages[1].flag, 16);
    EXPECT_EQ(messages[0].fromUid, "rorivorubob");
    auto session = TribeDBProcess::shareInstance().getTribeSession("1001");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2);
    // Carol, online too, got the same push.
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& p : carol.pushList())
            if (p.cmd == IM_NTF_TRIBE) return true;
        return false;
    }));
}

TEST_F(TribeReceiptTest, SegmentsPicturesRedeliveriesNoticesAndInvitations) {
    int told = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kNotificationNewMessage, nullptr, [&](const base::Notification&) { ++told; });
    const auto segments = base::Json::array({base::Json::array({"T", " "}), base::Json::array({"P", "a.JPG"}),
                                             base::Json::array({"P", "x"}), base::Json::array({"G", "sticker"}),
                                             base::Json::array({"P", "http://pics/p.png"})});
    const base::Json batch = {{"tid", 2002}, {"ackId", "a1"}, {"isOffline", 0},
                              {"messages", base::Json::array({item(1, segments, 5), item(1, base::Json::array(), 6),
                                                              item(1, base::Json::array({base::Json::array({"T", "after"})}), 0, "rorivorubob", 1700000001)})}};
    push("tribeMsg", batch);
    ASSERT_TRUE(env_.runUntil([&] { return acks() == 1 && told == 1; }, 15));
    auto messages = stored("2002");
    // The blank text is left out, "x" gives way to the "G" element, the empty item is skipped.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].contentType, 1);
    EXPECT_EQ(messages[0].content, R"({"fileName":"a.jpg"})");
    EXPECT_EQ(messages[0].msgId, 5);
    EXPECT_EQ(messages[1].contentType, 8);
    EXPECT_EQ(messages[1].flag, 16);
    EXPECT_EQ(messages[2].contentType, 0);
    EXPECT_EQ(messages[2].content, R"({"previewUrl":"http://pics/p.png","url":"http://pics/p.png"})");
    EXPECT_EQ(messages[3].flag, 8);  // an id made here

    // The picture's details come later: the stored message gets both addresses.
    push("tribeMsg", {{"tid", 2002}, {"ackId", "a2"},
                      {"messages", base::Json::array({item(16, {{"filehash", "a"}, {"fileextend", "JPG"}, {"filelen", 300},
                                                                {"width", 240}, {"height", 120}, {"ssession", "s&1"},
                                                                {"ftsip", "10.0.0.1"}, {"ftsport", 8080}}, 0)})}});
    ASSERT_TRUE(env_.runUntil([&] { return acks() == 2; }, 15));
    const auto completed = base::parseJson(stored("2002")[0].content);
    ASSERT_TRUE(completed);
    const std::string url = (*completed)["url"];
    EXPECT_NE(url.find("/fetch?uid=rorivorualice&ftsip=10.0.0.1&ftsport=8080&ssession=s%261&filesize=300&filename=a.jpg&thumbnail=0"),
              std::string::npos) << url;
    EXPECT_NE(std::string((*completed)["previewUrl"]).find("thumbnail=1&width=120&height=60"), std::string::npos);

    // The same batch again: nothing new stored, acknowledged again.
    const size_t before = stored("2002").size();
    push("tribeMsg", {{"tid", 2002}, {"ackId", "a3"}, {"messages", base::Json::array({item(1, base::Json::array({base::Json::array({"T", "x"})}), 5)})}});
    ASSERT_TRUE(env_.runUntil([&] { return acks() == 3; }, 15));
    EXPECT_EQ(stored("2002").size(), before);

    // A removal of the own user, on another screen: the group session goes and a notice stays.
    push("tribeMsg", {{"tid", 2002}, {"ackId", "a4"}, {"messages", base::Json::array({item(9, {{"userId", "rorivorualice"}}, 90)})}});
    ASSERT_TRUE(env_.runUntil([&] { return acks() == 4; }, 15));
    EXPECT_EQ(TribeDBProcess::shareInstance().getTribeSession("2002"), nullptr);
    ASSERT_TRUE(TribeDBProcess::shareInstance().getLastTribeSysList());
    EXPECT_EQ(TribeDBProcess::shareInstance().getLastTribeSysList()->status, 5);

    // An invitation: acknowledged, kept as a notice of its recommender.
    push("inviteTribe", {{"tid", 3003}, {"manager", "rorivorumgr"}, {"recommender", "rorivorubob"}, {"ackId", "i1"},
                         {"validatecode", "v"}});
    ASSERT_TRUE(env_.runUntil([&] { return acks() == 5; }, 15));
    auto invitation = TribeDBProcess::shareInstance().getLastTribeSysList();
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->msgType, 32);
    EXPECT_EQ(invitation->fromUid, "rorivorubob");
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(told, 1);  // only the first batch began with a chat message

    // Offline items: notices kept, chat messages skipped, nothing acknowledged.
    core_->processOfflineTribeSysMsgs(base::Json::array(
        {{{"msgId", 400}, {"datas", {{"operation", "tribeMsg"},
                                     {"opData", base::dumpJson({{"tid", 4004},
                                                                {"messages", base::Json::array({item(1, base::Json::array({base::Json::array({"T", "chat"})}), 0),
                                                                                                item(3, {{"note", "renamed"}}, 0)})}})}}}}}));
    const auto offline = stored("4004");
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].contentType, 33);
    EXPECT_EQ(offline[0].msgId, 400);
    EXPECT_EQ(acks(), 5u);
}

}  // namespace
