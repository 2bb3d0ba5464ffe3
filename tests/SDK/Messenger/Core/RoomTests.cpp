// Rooms against the sandbox's messenger server: a room bob makes with alice appears as her room
// session with its members, bob's messages come in once each however often the room's info is
// fetched, a member bob invites is noted, and a failed room-info request is retried a bounded
// number of times.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/MpcsBizLogic.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/RoomPackets.h"
#include "store/ManagedObject.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

struct RoomSpy final : UIMpcsDelegate {
    void onMpcsOpResult(const std::shared_ptr<store::ManagedObject>& session, int type, const std::optional<NetError>& error,
                        const base::Json&) override {
        calls.push_back({session, type, error ? error->code : 0});
    }
    struct Call {
        std::shared_ptr<store::ManagedObject> session;
        int type;
        int code;
    };
    std::vector<Call> calls;
};

class RoomTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
        bobNet_ = makeNet(bob_);
        bobNet_->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
        ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    }
    std::string bobCalls(unsigned cmd, const std::string& body) {
        const size_t before = calls_.size();
        bobNet_->asyncCall(cmd, body, calls_, 5);
        EXPECT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        return calls_.list().back().reply;
    }
    std::vector<std::shared_ptr<store::ManagedObject>> texts(const std::shared_ptr<store::ManagedObject>& session,
                                                        int type = kMsgTypeText) {
        std::vector<std::shared_ptr<store::ManagedObject>> found;
        for (const auto& message : session->objectsForKey("messages"))
            if (message->integerForKey("type") == type) found.push_back(message);
        return found;
    }
    std::shared_ptr<IosNet> bobNet_;
};

TEST_F(RoomTest, ARoomItsMessagesOnceAndAnInvitedMember) {
    CMpcsReqCreateroom create;
    create.roomName = "weekend";
    create.members = VECTOR<SRoomUserInfo>(std::vector<SRoomUserInfo>{{"alice", "Alice"}});
    std::string body;
    create.PackData(body);
    CMpcsRspCreateroom created;
    ASSERT_EQ(created.UnpackData(bobCalls(MPCS_REQ_CREATEROOM, body)), 0);
    const std::string roomId = created.roomId;
    ASSERT_TRUE(env_.runUntil([&] { return MessengerUtil::shareInstance().getDoderedSessionById(roomId) != nullptr; }, 15));
    auto session = MessengerUtil::shareInstance().getDoderedSessionById(roomId);
    EXPECT_EQ(session->integerForKey("type"), kSessionTypeRoom);
    EXPECT_EQ(session->stringForKey("sessionName"), "weekend");
    EXPECT_EQ(session->countForKey("members"), 2u);

    auto say = [&](const std::string& text) {
        SMsgItem item;
        item.content = text;
        CMpcsReqSendMsg send;
        send.roomId = roomId;
        send.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
        std::string bytes;
        send.PackData(bytes);
        bobCalls(MPCS_REQ_SENDMSG, bytes);
    };
    say("lunch?");
    ASSERT_TRUE(env_.runUntil([&] { return texts(session).size() == 1; }, 15));
    EXPECT_EQ(texts(session)[0]->stringForKey("content"), "lunch?");
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    const int64_t mark = session->integerForKey("latestMessageTimeFlag");
    EXPECT_GT(mark, 0);
    say("at noon");
    ASSERT_TRUE(env_.runUntil([&] { return texts(session).size() == 2; }, 15));
    // The whole history again (marks 0): nothing is stored twice.
    auto spy = std::make_shared<RoomSpy>();
    MpcsBizLogic::sharedInstance()->asyncGetMpcsRoomInfo(roomId, 0, 0, spy);
    ASSERT_TRUE(env_.runUntil([&] { return spy->calls.size() == 1; }, 15));
    EXPECT_EQ(spy->calls[0].type, 2);
    EXPECT_EQ(spy->calls[0].code, 0);
    EXPECT_EQ(texts(session).size(), 2u);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2);

    // Bob invites carol: alice's room notes it and has her as a member.
    road_->addAccount("carol", "carol-password");
    CMpcsReqInviteroom invite;
    invite.roomId = roomId;
    invite.members = VECTOR<SRoomUserInfo>(std::vector<SRoomUserInfo>{{"carol", "Carol"}});
    invite.PackData(body);
    bobCalls(MPCS_REQ_INVITEROOM, body);
    ASSERT_TRUE(env_.runUntil([&] { return texts(session, kMsgTypeNotice).size() == 1 && session->countForKey("members") == 3; }, 15));
    EXPECT_NE(texts(session, kMsgTypeNotice)[0]->stringForKey("content").find("Carol"), std::string::npos);
}

TEST_F(RoomTest, RequestsForAnUnknownRoomFailAndAFailedInfoRequestIsRetriedBoundedly) {
    auto spy = std::make_shared<RoomSpy>();
    MpcsBizLogic::sharedInstance()->asyncGetMpcsRoomInfo("room-none", 0, 0, spy);
    ASSERT_TRUE(env_.runUntil([&] { return spy->calls.size() == 1; }, 15));
    EXPECT_EQ(spy->calls[0].code, -4);
    EXPECT_EQ(MessengerUtil::shareInstance().getDoderedSessionById("room-none"), nullptr);

    // Transport failures: three more attempts with growing pauses, then one failure report.
    auto callback = std::make_shared<MpcsAsyncCallback>();
    auto failing = std::make_shared<RoomSpy>();
    callback->deleGate = failing;
    CMpcsReqGetroominfo request;
    request.roomId = "room-none";
    std::string body;
    request.PackData(body);
    const base::Data bytes(body.begin(), body.end());
    for (int attempt = 0; attempt <= MpcsAsyncCallback::kRoomInfoRetries; ++attempt)
        callback->ResponseFail(MPCS_REQ_GETROOMINFO, bytes, NetError{"", 3});
    ASSERT_EQ(failing->calls.size(), 1u);
    EXPECT_EQ(failing->calls[0].code, -1);
    EXPECT_EQ(failing->calls[0].type, 2);
}

}  // namespace
