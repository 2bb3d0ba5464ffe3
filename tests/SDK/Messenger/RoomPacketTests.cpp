#include <gtest/gtest.h>

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/RoomPackets.h"

using namespace messenger;

namespace {

// A room record with `fields` fields (6 to 8), one member and one message of 4 fields.
void putRoom(CPackData& p, int fields) {
    p << uint8_t(fields);
    field::put(p, std::string("room"));
    field::put(p, std::string(""));
    field::put(p, int64_t(11));
    p << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << uint32_t(1) << SRoomUserInfo{"u1", "Una"};
    field::put(p, int64_t(0));
    p << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << uint32_t(1) << uint8_t(4);
    field::put(p, std::string("u1"));
    field::put(p, uint8_t(0));
    field::put(p, std::string("body"));
    field::put(p, int64_t(1700000000));
    if (fields >= 7) field::put(p, int64_t(22));
    if (fields >= 8) field::put(p, std::string("extra"));
}

std::string createReply(int roomFields) {
    std::string out;
    CPackData p;
    p.ResetOutBuff(out);
    p << uint8_t(4);
    field::put(p, uint8_t(0));
    field::put(p, std::string("r-1"));
    p << uint8_t(FT_STRUCT);
    putRoom(p, roomFields);
    field::put(p, std::string("fine"));
    return out;
}

}  // namespace

TEST(MessengerRoomPackets, RoomRecordOptionalAndExtraFields) {
    for (int fields : {6, 7, 8}) {
        CMpcsRspCreateroom reply;
        ASSERT_EQ(reply.UnpackData(createReply(fields)), 0) << fields;
        EXPECT_EQ(reply.roomId, "r-1");
        EXPECT_EQ(reply.room.roomName, "room");
        ASSERT_EQ(reply.room.members.size(), 1u);
        EXPECT_EQ(reply.room.members[0].nickname, "Una");
        ASSERT_EQ(reply.room.messages.size(), 1u);
        EXPECT_EQ(reply.room.messages[0].opaqueNumber, 0u);
        EXPECT_EQ(reply.room.messages[0].sendTime, 1700000000);
        EXPECT_EQ(reply.room.messageTimeFlag, fields >= 7 ? 22 : 0);
        // The field after the room record stays in step.
        EXPECT_EQ(reply.retMsg, "fine");
    }
    std::string five = createReply(6);
    five[0] = 3;
    EXPECT_EQ(CMpcsRspCreateroom().UnpackData(five), PACK_LENGTH_ERROR);
}

TEST(MessengerRoomPackets, RequestsRoundTrip) {
    CMpcsReqInviteroom invite;
    invite.roomId = "r-1";
    invite.members = std::vector<SRoomUserInfo>{{"a", "A"}, {"b", "B"}};
    std::string out;
    invite.PackData(out);
    CMpcsReqInviteroom back;
    ASSERT_EQ(back.UnpackData(out), 0);
    ASSERT_EQ(back.members.size(), 2u);
    EXPECT_EQ(back.members[1].userId, "b");

    CMpcsReqSendMsg send;
    send.roomId = "r-1";
    send.body = "packed";
    send.receiverId = "r-1";
    send.messageId = 99;
    send.PackData(out);
    CMpcsReqSendMsg sent;
    ASSERT_EQ(sent.UnpackData(out), 0);
    EXPECT_EQ(sent.messageId, 99);
    EXPECT_EQ(sent.body, "packed");
}
