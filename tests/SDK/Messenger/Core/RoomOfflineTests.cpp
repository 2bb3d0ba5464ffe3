// Room notices among the offline pages, against the sandbox's messenger server: a room made,
// spoken in and grown while its member was away reaches her at her next login, its info asked
// for once however many notices name it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/RoomPackets.h"
#include "store/ManagedObject.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

class RoomOfflineTest : public MessengerCoreTest {
protected:
    std::string bobCalls(IosNet& bob, unsigned cmd, const std::string& body) {
        const size_t before = calls_.size();
        bob.asyncCall(cmd, body, calls_, 5);
        EXPECT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        return calls_.list().back().reply;
    }
    size_t roomInfoRequestsOf(const std::string& nick) const {
        size_t n = 0;
        for (const auto& call : serverCalls("room")) {
            bool byNick = false, info = false;
            for (const auto& [key, value] : call.fields) {
                byNick |= key == "loginId" && value == nick;
                info |= key == "command" && value == std::to_string(MPCS_REQ_GETROOMINFO);
            }
            n += byNick && info;
        }
        return n;
    }
};

TEST_F(RoomOfflineTest, ARoomThatChangedWhileAwayIsFetchedOnceAtTheNextLogin) {
    auto bob = makeNet(bob_);
    bob->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    road_->addAccount("carol", "carol-password");

    // Alice is away while bob makes the room, speaks twice and invites carol.
    CMpcsReqCreateroom create;
    create.roomName = "weekend";
    create.members = VECTOR<SRoomUserInfo>(std::vector<SRoomUserInfo>{{"alice", "Alice"}});
    std::string body;
    create.PackData(body);
    CMpcsRspCreateroom created;
    ASSERT_EQ(created.UnpackData(bobCalls(*bob, MPCS_REQ_CREATEROOM, body)), 0);
    const std::string roomId = created.roomId;
    for (const char* text : {"lunch?", "at noon"}) {
        SMsgItem item;
        item.content = text;
        CMpcsReqSendMsg send;
        send.roomId = roomId;
        send.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
        body.clear();  // a packer writes over what the string holds, keeping any longer tail
        send.PackData(body);
        bobCalls(*bob, MPCS_REQ_SENDMSG, body);
    }
    CMpcsReqInviteroom invite;
    invite.roomId = roomId;
    invite.members = VECTOR<SRoomUserInfo>(std::vector<SRoomUserInfo>{{"carol", "Carol"}});
    body.clear();
    invite.PackData(body);
    bobCalls(*bob, MPCS_REQ_INVITEROOM, body);
    ASSERT_EQ(road_->waitingFor("alice"), 4u);  // a room notice for each change

    login("alice-password");
    auto& util = MessengerUtil::shareInstance();
    ASSERT_TRUE(env_.runUntil([&] {
        auto session = util.getDoderedSessionById(roomId);
        return session && session->countForKey("messages") == 2;
    }, 15));
    auto session = util.getDoderedSessionById(roomId);
    EXPECT_EQ(session->integerForKey("type"), kSessionTypeRoom);
    EXPECT_EQ(session->stringForKey("sessionName"), "weekend");
    EXPECT_EQ(session->countForKey("members"), 3u);
    std::vector<std::string> said;
    for (const auto& message : session->objectsForKey("messages")) said.push_back(message->stringForKey("content"));
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, std::vector<std::string>({"at noon", "lunch?"}));
    // Four notices named the room; its info was asked for once, and the page was acknowledged.
    EXPECT_EQ(roomInfoRequestsOf("alice"), 1u);
    ASSERT_TRUE(env_.runUntil([&] { return serverCalls("offlineMessages").size() >= 2; }, 15));
}

}  // namespace
