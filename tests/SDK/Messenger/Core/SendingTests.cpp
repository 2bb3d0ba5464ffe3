// Sending: alice's core chats with bob (a plain transport) through the sandbox's messenger
// server; a send the silent server never answers fails and is sent again; the rare paths of
// the acknowledgement through the transmitter's own entry points.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/RoomPackets.h"
#include "base/NotificationCenter.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

class SendingTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        if (HasFatalFailure()) return;
        bobNet_ = makeNet(bob_);
        MessengerSandboxTest::login(*bobNet_, "bob", "bob-password");
        ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
        bob = PNDataKit::insertDoderedSession(kSessionTypeChat, "rorivorubob", std::nullopt, true);
        ASSERT_NE(bob, nullptr);
    }
    // What bob was pushed, in order.
    std::vector<test::MessagePush> bobsPushes() {
        std::vector<test::MessagePush> found;
        for (const auto& push : bob_.pushList())
            if (push.cmd == IM_NTF_IMMESSAGE) found.push_back(test::readMessagePush(push.body));
        return found;
    }
    std::vector<std::shared_ptr<store::ManagedObject>> messagesOf(const std::string& sessionId) {
        auto context = PNDataKit::pnManagedObjectContext();
        auto found = getObjectsWithEntityName(*context, kMessageEntity,
                                              store::Predicate::predicateWithFormat("session.sessionId == %@", {sessionId}),
                                              store::SortDescriptor{"index", true});
        return found.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }
    static int64_t status(const std::shared_ptr<store::ManagedObject>& message) { return message->integerForKey("status"); }
    std::vector<sandbox::RecordedCall> sent() { return serverCalls("sendMessage"); }

    std::shared_ptr<IosNet> bobNet_;
    std::shared_ptr<store::ManagedObject> bob;
    Transmitter& transmitter = Transmitter::shareInstance();
};

TEST_F(SendingTest, TwoAccountsChatAndEachSendEndsSent) {
    bob->setValueForKey("flag", 1);  // named by the cloud history: a send clears it
    PNMessageKit::sendDoderedText("hello bob", bob);
    auto stored = messagesOf("rorivorubob");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(status(stored[0]), kMsgSending);
    EXPECT_TRUE(stored[0]->boolForKey("isOutgoing"));
    EXPECT_EQ(stored[0]->stringForKey("senderId"), "rorivorualice");
    EXPECT_EQ(stored[0]->stringForKey("receiverId"), "rorivorubob");
    EXPECT_EQ(bob->integerForKey("flag"), 0);
    ASSERT_TRUE(env_.runUntil([&] { return status(stored[0]) == kMsgSent; }, 15));
    EXPECT_TRUE(transmitter.reSendMsgInfoList().empty());
    ASSERT_TRUE(events_.waitFor([&] { return bobsPushes().size() == 1; }));
    EXPECT_EQ(bobsPushes()[0].text, "hello bob");
    EXPECT_EQ(bobsPushes()[0].id, stored[0]->valueForKey("messageId").toInt64());
    EXPECT_EQ(bobsPushes()[0].sender, "alice");  // bob logged in without the site prefix

    // A place goes as "longitude,latitude,name" with six decimals; the emoticon from the
    // transmitter's queue; both end sent.
    PNMessageKit::sendDoderedLocationWithLatitude(30.25, 120.5, "Shop, Gate 2", bob);
    PNMessageKit::sendDoderedGifEmoticonWithSessionId("[smile]", "rorivorubob");
    ASSERT_TRUE(env_.runUntil([&] { return messagesOf("rorivorubob").size() == 3; }, 15));
    ASSERT_TRUE(events_.waitFor([&] { return bobsPushes().size() == 3; }));
    EXPECT_EQ(bobsPushes()[1].text, "120.500000,30.250000,Shop, Gate 2");
    EXPECT_EQ(bobsPushes()[2].text, "[smile]");
    ASSERT_TRUE(env_.runUntil([&] {
        for (const auto& message : messagesOf("rorivorubob"))
            if (status(message) != kMsgSent) return false;
        return true;
    }, 15));
    const auto place = messagesOf("rorivorubob")[1];
    EXPECT_EQ(place->integerForKey("type"), kMsgTypeLocation);
    EXPECT_EQ(place->stringForKey("content"), "");
    EXPECT_EQ(place->objectForKey("location")->stringForKey("name"), "Shop, Gate 2");
    EXPECT_EQ(messagesOf("rorivorubob")[2]->integerForKey("type"), kMsgTypeGif);

    // Bob answers; alice's core stores it in the same session.
    bobNet_->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("rorivorualice", "hi alice", 4242), calls_, 5);
    ASSERT_TRUE(env_.runUntil([&] { return messagesOf("rorivorubob").size() == 4; }, 15));
    EXPECT_EQ(messagesOf("rorivorubob")[3]->stringForKey("content"), "hi alice");

    // No session with the id: nothing is stored or sent.
    PNMessageKit::sendDoderedTextWithSessionId("lost", "rorivorunobody");
    EXPECT_EQ(MessengerUtil::shareInstance().getDoderedSessionById("rorivorunobody"), nullptr);
}

TEST_F(SendingTest, SessionTypesChooseTheRoad) {
    // A group session keeps the message at "sending" and sends nothing.
    auto group = PNDataKit::insertDoderedSession(kSessionTypeTribe, "9001", std::nullopt, true);
    group->setValueForKey("flag", 1);
    const size_t before = sent().size();
    PNMessageKit::sendDoderedText("to the group", group);
    ASSERT_EQ(messagesOf("9001").size(), 1u);
    EXPECT_EQ(status(messagesOf("9001")[0]), kMsgSending);
    EXPECT_EQ(group->integerForKey("flag"), 1);

    // A room's text goes as a room packet; its item card as a one-to-one packet.
    std::vector<std::string> added;
    auto room = MessengerUtil::shareInstance().createMpcsSession("room-77", "Buyers", kSessionTypeRoom,
                                                                base::Json::object(), 0, true, &added);
    ASSERT_NE(room, nullptr);
    PNMessageKit::sendDoderedText("to the room", room);
    PNMessageKit::sendDoderedKVItemInfo("{\"item\":1}", room);
    ASSERT_TRUE(env_.runUntil([&] { return sent().size() == before + 1; }, 15));
    EXPECT_EQ(*sent().back().field("to"), "room-77");
    auto inRoom = messagesOf("room-77");
    ASSERT_EQ(inRoom.size(), 2u);
    EXPECT_EQ(inRoom[0]->stringForKey("receiverId"), "room-77");
    EXPECT_EQ(inRoom[1]->integerForKey("type"), kMsgTypeItemCard);
    // The room packet names a room the sandbox does not have; the card's packet went to its
    // receiver as a one-to-one message and was acknowledged.
    ASSERT_TRUE(env_.runUntil([&] { return status(inRoom[1]) == kMsgSent; }, 15));
    EXPECT_EQ(status(messagesOf("9001")[0]), kMsgSending);
}

TEST_F(SendingTest, ARoomMessageReachesTheOtherMembers) {
    // Bob opens a room with alice; alice's core sends into it.
    CMpcsReqCreateroom create;
    create.roomName = "Buyers";
    create.members = std::vector<SRoomUserInfo>{{"alice", "alice"}};
    std::string bytes;
    create.PackData(bytes);
    bobNet_->asyncCall(MPCS_REQ_CREATEROOM, bytes, calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.list().size() == 1; }));
    CMpcsRspCreateroom created;
    ASSERT_EQ(created.UnpackData(calls_.list()[0].reply), 0);
    ASSERT_EQ(created.result, 0);
    auto room = MessengerUtil::shareInstance().createMpcsSession(created.roomId, "Buyers", kSessionTypeRoom,
                                                                base::Json::object(), 0, true, nullptr);
    ASSERT_NE(room, nullptr);
    PNMessageKit::sendDoderedText("hello room", room);
    auto message = messagesOf(created.roomId).at(0);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 15));
    EXPECT_EQ(message->stringForKey("receiverId"), created.roomId);
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& push : bob_.pushList())
            if (push.cmd == MPCS_NTF_MESSAGE) return true;
        return false;
    }));
}

TEST_F(SendingTest, ASendTheServerNeverAnswersFailsAndIsSentAgain) {
    road_->setSilent(true);
    PNMessageKit::sendDoderedText("are you there", bob);
    auto message = messagesOf("rorivorubob").at(0);
    ASSERT_EQ(transmitter.reSendMsgInfoList().size(), 1u);
    // Its time runs out on the transport's deadline clock, moved on instead of waited for.
    net_->socketLayer().advanceDeadlineClock(Transmitter::kSendTimeout);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgFailed; }, 20));
    EXPECT_TRUE(transmitter.reSendMsgInfoList().empty());
    EXPECT_TRUE(message->boolForKey("unread"));

    // The user sends it again: "sending" at once and saved, then sent.
    road_->setSilent(false);
    ASSERT_TRUE(env_.runUntil([&] { return road_->isOnline("alice"); }, 20));
    PNMessageKit::sendDoderedMessage(message, kMsgFailed);
    EXPECT_EQ(status(message), kMsgSending);
    EXPECT_EQ(transmitter.reSendMsgInfoList().size(), 1u);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 20));
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& push : bobsPushes())
            if (push.text == "are you there") return true;
        return false;
    }));
}

TEST_F(SendingTest, ASendCaughtByTheServersDeathFailsAfterItsTimeOutAndGoesOnceItIsBack) {
    // The server reads the message and dies before it answers: the line drops and nothing
    // answers the login rounds that follow.
    road_->setSilent(true);
    PNMessageKit::sendDoderedText("still there?", bob);
    auto message = messagesOf("rorivorubob").at(0);
    ASSERT_TRUE(events_.waitFor([&] { return road_->messagesUnanswered() == 1; }));
    road_->dropConnections();
    // The transport keeps it for the next login, and it is still "sending".
    ASSERT_TRUE(env_.runUntil([&] { return net_->deferredCount() == 1; }, 20));
    EXPECT_EQ(status(message), kMsgSending);
    // Its time-out, counted from its sending, runs out with no login: it fails.
    net_->socketLayer().advanceDeadlineClock(Transmitter::kSendTimeout + 1);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgFailed; }, 20));
    EXPECT_EQ(net_->deferredCount(), 0u);

    // The server is back: the core logs in again and the user's resend is acknowledged.
    road_->setSilent(false);
    ASSERT_TRUE(env_.runUntil([&] { return road_->isOnline("alice"); }, 20));
    PNMessageKit::sendDoderedMessage(message, kMsgFailed);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 20));
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& push : bobsPushes())
            if (push.text == "still there?") return true;
        return false;
    }));
}

// The transmitter's acknowledgement entry points, fed the packets it sends.
TEST_F(SendingTest, AcknowledgementsSettleOnlyTheirOwnMessages) {
    road_->setSilent(true);  // nothing is acknowledged by the server here
    PNMessageKit::sendDoderedText("one", bob);
    PNMessageKit::sendDoderedText("two", bob);
    auto stored = messagesOf("rorivorubob");
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_EQ(transmitter.reSendMsgInfoList().size(), 2u);
    const auto requestOf = [](const std::shared_ptr<store::ManagedObject>& message) {
        const auto bytes = test::sendMessageBody("rorivorubob", "", message->valueForKey("messageId").toInt64());
        return base::Data(bytes.begin(), bytes.end());
    };

    // The acknowledgement of an input status or a confirmation changes no message.
    for (uint8_t kind : {1, 2}) {
        const auto control = test::sendMessageBody("rorivorubob", "", stored[0]->valueForKey("messageId").toInt64(), kind);
        transmitter.doResponseImReqSendImMessage(true, base::Data(control.begin(), control.end()));
    }
    transmitter.doResponseImReqSendImMessage(true, base::Data{1, 2, 3});
    EXPECT_EQ(status(stored[0]), kMsgSending);
    EXPECT_EQ(transmitter.reSendMsgInfoList().size(), 2u);

    // One fails: the list is emptied; the other's later acknowledgement still marks it sent.
    transmitter.ResponseFail(IM_REQ_SENDIMMESSAGE, requestOf(stored[0]), NetError{});
    EXPECT_EQ(status(stored[0]), kMsgFailed);
    EXPECT_TRUE(transmitter.reSendMsgInfoList().empty());
    transmitter.doResponseImReqSendImMessage(true, requestOf(stored[1]));
    EXPECT_EQ(status(stored[1]), kMsgSent);

    // A resend does not double its entry; an entry of a session of another kind has no kind.
    PNMessageKit::sendDoderedMessage(stored[0], kMsgFailed);
    transmitter.addIntoResentMsgListIfNeed(stored[0]);
    EXPECT_EQ(transmitter.reSendMsgInfoList(),
              (std::vector<std::vector<int64_t>>{{stored[0]->valueForKey("messageId").toInt64(), 0}}));
    transmitter.deleteResendMsg(nullptr);  // id 0 only
    EXPECT_EQ(transmitter.reSendMsgInfoList().size(), 1u);
    transmitter.deleteResendMsg(stored[0]);
    EXPECT_TRUE(transmitter.reSendMsgInfoList().empty());

    // A room's acknowledgement finds the message by id and own sender.
    auto room = MessengerUtil::shareInstance().createMpcsSession("room-9", "R", kSessionTypeRoom, base::Json::object(),
                                                                0, true, nullptr);
    PNMessageKit::sendDoderedText("in the room", room);
    auto roomMessage = messagesOf("room-9").at(0);
    CMpcsReqSendMsg roomRequest;
    roomRequest.roomId = "room-9";
    roomRequest.messageId = roomMessage->valueForKey("messageId").toInt64();
    std::string roomBytes;
    roomRequest.PackData(roomBytes);
    transmitter.doResponseMPCSReqSendMessage(true, base::Data(roomBytes.begin(), roomBytes.end()));
    EXPECT_EQ(status(roomMessage), kMsgSent);

    // A target id longer than 64 bytes is never sent: the message fails at once.
    auto far = PNDataKit::insertDoderedSession(kSessionTypeChat, "rorivoru" + std::string(70, 'z'), std::nullopt, true);
    PNMessageKit::sendDoderedText("too far", far);
    EXPECT_EQ(status(messagesOf(far->stringForKey("sessionId")).at(0)), kMsgFailed);

    // A manual logout empties the lists.
    PNMessageKit::sendDoderedMessage(stored[0], kMsgFailed);
    ASSERT_FALSE(transmitter.reSendMsgInfoList().empty());
    base::NotificationCenter::defaultCenter().postNotificationName(kPNNotificationLogout, nullptr);
    EXPECT_TRUE(transmitter.reSendMsgInfoList().empty());
}

TEST_F(SendingTest, ARemovedSessionGoesOnTheWorkThreadUnlessBackgroundWorkIsAbandoned) {
    PNMessageKit::sendDoderedText("soon gone", bob);
    auto sessions = [] {
        auto context = PNDataKit::pnManagedObjectContext();
        return getCountWithEntityName(*context, kSessionEntity,
                                      store::Predicate::predicateWithFormat("sessionId == %@", {"rorivorubob"}));
    };
    // A logout by hand stops the work: nothing is deleted or saved, in this store or on disk.
    core_->setNeedAbandonBackGroundTask(true);
    MessengerUtil::shareInstance().removePZSessionById("rorivorubob");
    DataEnvironment::sharedDataEnvironment().deleteManagedObjectsWithIds({});  // nothing to do
    env_.runUntilIdle();
    std::atomic<bool> worked{false};
    core_->performOnWorkThread([&] { worked = true; });
    ASSERT_TRUE(env_.runUntil([&] { return worked.load(); }, 15));  // the removal has run by now
    EXPECT_EQ(sessions(), 1u);
    core_->setNeedAbandonBackGroundTask(false);
    MessengerUtil::shareInstance().removePZSessionById("rorivorubob");
    ASSERT_TRUE(env_.runUntil([&] { return sessions() == 0; }, 15));
}

TEST_F(SendingTest, ThePeerMustBeAFriendForThePrecondition) {
    EXPECT_FALSE(transmitter.sendOperaPreConditionMeet(bob));
    auto note = messagesOf("rorivorubob").at(0);
    EXPECT_EQ(note->integerForKey("type"), kMsgTypeNotice);
    EXPECT_EQ(note->integerForKey("status"), kMsgRead);
    EXPECT_EQ(note->stringForKey("content"), kNotFriendYetText);
    PNDataKit::getDoderedPersonById("rorivorubob")->setValueForKey("pz_friend", 1);
    EXPECT_TRUE(transmitter.sendOperaPreConditionMeet(bob));
    EXPECT_EQ(messagesOf("rorivorubob").size(), 1u);
}

}  // namespace
