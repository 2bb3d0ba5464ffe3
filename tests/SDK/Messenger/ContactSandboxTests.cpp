// The sandbox's messenger server on contacts, over the transport: a shopper's contacts need a
// verification message that the shopper answers, each side told by an operation tip; lists
// carry phone hashes and come back empty for an unchanged time flag; a tip for an account that
// is away waits among its offline entries; questions, refusals and searches.
#include <gtest/gtest.h>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/ContactPackets.h"
#include "base/Base64.h"
#include "base/Json.h"
#include "SDK/Messenger/SessionPackets.h"

using namespace messenger;

namespace test {
namespace {

class ContactSandboxTest : public MessengerSandboxTest {
protected:
    RecordingCallback::Result call(IosNet& net, uint32_t cmd, const std::string& body) {
        const size_t before = calls_.size();
        net.asyncCall(cmd, body, calls_, requestTimeout(cmd));
        EXPECT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        return calls_.list().back();
    }
    CCntRspAddContact add(IosNet& net, const std::string& id, uint8_t type, const std::string& message) {
        CCntReqAddContact request;
        request.contact.contactId = id;
        request.addType = type;
        request.message = message;
        std::string body;
        request.PackData(body);
        CCntRspAddContact reply;
        EXPECT_EQ(reply.UnpackData(call(net, CNT_REQ_ADDCONTACT, body).reply), 0);
        return reply;
    }
    // The contact operations tipped to a receiver so far.
    static std::vector<SNotifyContactOperate> tips(RecordingNotify& notify) {
        std::vector<SNotifyContactOperate> found;
        for (const auto& push : notify.pushList()) {
            if (push.cmd != IM_NTF_OPERATIONTIP) continue;
            CImNtfOperationtip tip;
            EXPECT_EQ(tip.UnpackData(push.body), 0);
            EXPECT_EQ(tip.tipKind, 1);
            SNotifyContactOperate notice;
            EXPECT_EQ(unpackNested(tip.payload, notice), 0);
            found.push_back(notice);
        }
        return found;
    }
    CCntRspGetContact list(IosNet& net, uint32_t flag) {
        CCntReqGetContact request;
        request.syncFlag = flag;
        std::string body;
        request.PackData(body);
        CCntRspGetContact reply;
        EXPECT_EQ(reply.UnpackData(call(net, CNT_REQ_GETCONTACT, body).reply), 0);
        return reply;
    }
};

TEST_F(ContactSandboxTest, VerifiedRequestAnsweredTellsBothSides) {
    auto a = makeNet(alice_);
    auto b = makeNet(bob_);
    login(*a, "alice", "alice-password");
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1 && bob_.successCount() == 1; }));

    EXPECT_EQ(add(*a, "bob", 0, "").result, 5u);  // a shopper needs a verification message
    const auto asked = add(*a, "bob", 1, "it is alice");
    EXPECT_EQ(asked.result, 0u);
    EXPECT_EQ(asked.addState, 1);  // asked, not added yet
    EXPECT_EQ(add(*a, "bob", 1, "again").result, 1u);
    ASSERT_TRUE(events_.waitFor([&] { return tips(bob_).size() == 1; }));
    EXPECT_EQ(tips(bob_)[0].operation, 1);
    EXPECT_EQ(tips(bob_)[0].contactId, "alice");
    EXPECT_EQ(tips(bob_)[0].detail, "it is alice");

    CCntReqAckContact ack;
    ack.contactId = "alice";
    std::string body;
    ack.PackData(body);
    CCntRspAddContact answered;
    ASSERT_EQ(answered.UnpackData(call(*b, CNT_REQ_ACKCONTACT, body).reply), 0);
    EXPECT_EQ(answered.result, 0u);
    ASSERT_TRUE(events_.waitFor([&] { return tips(alice_).size() == 1; }));
    EXPECT_EQ(tips(alice_)[0].operation, 2);
    EXPECT_EQ(tips(alice_)[0].contactId, "bob");
    // A second answer finds no request.
    CCntRspAddContact again;
    ASSERT_EQ(again.UnpackData(call(*b, CNT_REQ_ACKCONTACT, body).reply), 0);
    EXPECT_NE(again.result, 0u);

    const auto mine = list(*a, 0);
    ASSERT_EQ(mine.contacts.get().size(), 1u);
    EXPECT_EQ(mine.contacts.get()[0].contactId, "bob");
    EXPECT_EQ(mine.contacts.get()[0].md5Phone, road_->phoneHashOf("bob"));
    EXPECT_EQ(mine.contacts.get()[0].md5Phone.size(), 37u);
    EXPECT_EQ(road_->phoneNumberOf("bob").size(), 11u);
    // The same time flag again: nothing changed, nothing listed.
    const auto unchanged = list(*a, mine.syncFlag);
    EXPECT_EQ(unchanged.result, 0u);
    EXPECT_TRUE(unchanged.contacts.get().empty());
    EXPECT_EQ(unchanged.syncFlag, mine.syncFlag);
    EXPECT_EQ(road_->contactsOf("bob"), std::vector<std::string>{"alice"});

    // Potential friends: nobody left; nearby: the other account once it searched there too.
    CImReqSearchLatentContact search;
    search.searchType = 9;
    search.longitude = 120.15;
    search.latitude = 30.28;
    body.clear();  // a packer writes over what the string holds, keeping any longer tail
    search.PackData(body);
    CImRspSearchLatentContact nearby;
    ASSERT_EQ(nearby.UnpackData(call(*b, IM_REQ_SEARCHLATENTCONTACT, body).reply), 0);
    EXPECT_EQ(nearby.result, 0u);
    EXPECT_TRUE(nearby.contacts.get().empty());
    search.latitude = 30.29;
    body.clear();
    search.PackData(body);
    ASSERT_EQ(nearby.UnpackData(call(*a, IM_REQ_SEARCHLATENTCONTACT, body).reply), 0);
    ASSERT_EQ(nearby.contacts.get().size(), 1u);
    EXPECT_EQ(nearby.contacts.get()[0].userId, "bob");
    EXPECT_NEAR(nearby.contacts.get()[0].distance, 1112, 5);
}

TEST_F(ContactSandboxTest, QuestionsRefusalsAndTipsWaitingOffline) {
    road_->addAccount("carol", "carol-password");
    road_->setAddPolicy("carol", sandbox::MessengerRoad::AddPolicy::Question, "favourite colour?", "blue");
    road_->addAccount("dave", "dave-password");
    road_->setAddPolicy("dave", sandbox::MessengerRoad::AddPolicy::Refuse);
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));

    const auto needsAnswer = add(*a, "carol", 0, "");
    EXPECT_EQ(needsAnswer.result, 34u);
    EXPECT_EQ(needsAnswer.question, "favourite colour?");
    EXPECT_EQ(add(*a, "carol", 16, "red").result, 32u);
    EXPECT_EQ(add(*a, "dave", 1, "hi").result, 9u);
    EXPECT_NE(add(*a, "nobody-here", 0, "").result, 0u);
    // The right answer adds at once; carol is away, so the tip waits as her offline entry.
    const auto added = add(*a, "carol", 16, "blue");
    EXPECT_EQ(added.result, 0u);
    EXPECT_EQ(added.addState, 0);
    EXPECT_EQ(road_->contactsOf("alice"), std::vector<std::string>{"carol"});
    ASSERT_TRUE(events_.waitFor([&] { return road_->waitingFor("carol") == 1; }));  // told after the reply

    // Carol logs in from the app and fetches it: an entry of type 1 holding the notice.
    RecordingNotify carol{events_};
    auto c = makeNet(carol);
    login(*c, "derodizucarol", "carol-password");
    ASSERT_TRUE(events_.waitFor([&] { return carol.successCount() == 1; }));
    CImReqOfflinemsg get;
    get.m_operation = "get";
    get.m_params = base::dumpJson({{"lastMsgTime", 0}, {"count", 50}});
    std::string body;
    get.PackData(body);
    CImRspOfflinemsg page;
    ASSERT_EQ(page.UnpackData(call(*c, IM_REQ_OFFLINEMSG, body).reply), 0);
    const auto json = base::parseJson(page.m_messages);
    ASSERT_TRUE(json && (*json)["rsp_data"].size() == 1) << page.m_messages;
    const auto& entry = (*json)["rsp_data"][0];
    EXPECT_EQ(entry["msgType"], 1);
    const auto data = base::base64Decode(entry["data"].get<std::string>());
    ASSERT_TRUE(data);
    SNotifyContactOperate notice;
    ASSERT_EQ(unpackNested(std::string(data->begin(), data->end()), notice), 0);
    EXPECT_EQ(notice.operation, 4);
    EXPECT_EQ(notice.contactId, "rorivorualice");
    EXPECT_TRUE(tips(carol).empty());  // waiting entries are not pushed as messages
}

}  // namespace
}  // namespace test
