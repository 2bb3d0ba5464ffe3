#include <gtest/gtest.h>

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"

using namespace messenger;

namespace {

SMsgItem item(const std::string& text, uint32_t extra = kAbsentExtraNumber) {
    SMsgItem i;
    i.type = 0;
    i.content = text;
    i.fileSize = 3;
    i.duration = 4;
    i.extraNumber = extra;
    return i;
}

}  // namespace

TEST(MessengerMessagePackets, ItemsWriteTheirOptionalFieldOnlyWhenSet) {
    for (uint32_t extra : {kAbsentExtraNumber, 0u, 7u}) {
        const std::string bytes = packNested(item("hi", extra));
        EXPECT_EQ(uint8_t(bytes[0]), extra == kAbsentExtraNumber ? 5 : 6);
        SMsgItem back;
        ASSERT_EQ(unpackNested(bytes, back), 0);
        EXPECT_EQ(back.content, "hi");
        EXPECT_EQ(back.extraNumber, extra);
    }
}

TEST(MessengerMessagePackets, BodyReadsItemsWithExtraFieldsInStep) {
    // Two items, the first with a seventh field the reader does not know.
    std::string bytes;
    CPackData pack;
    pack.ResetOutBuff(bytes);
    pack << uint8_t(1) << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << uint32_t(2);
    pack << uint8_t(7);
    field::put(pack, uint8_t(0));
    field::put(pack, std::string("first"));
    field::put(pack, std::string(""));
    field::put(pack, uint32_t(0));
    field::put(pack, uint32_t(0));
    field::put(pack, uint32_t(1));
    field::put(pack, std::string("unknown"));
    pack << item("second");
    SMessageBody body;
    ASSERT_EQ(unpackNested(bytes, body), 0);
    ASSERT_EQ(body.items.size(), 2u);
    EXPECT_EQ(body.items[0].content, "first");
    EXPECT_EQ(body.items[1].content, "second");

    SMessageBody none;
    EXPECT_EQ(unpackNested(std::string(1, '\0'), none), PACK_LENGTH_ERROR);
    std::string stringField;
    CPackData other;
    other.ResetOutBuff(stringField);
    other << uint8_t(1);
    field::put(other, std::string("not a vector"));
    EXPECT_EQ(unpackNested(stringField, none), PACK_TYPEMATCH_ERROR);
}

TEST(MessengerMessagePackets, CopiesShareItemsUntilOneChanges) {
    VECTOR<SMsgItem> items(std::vector<SMsgItem>{item("a")});
    SMessageBody body(items);
    EXPECT_TRUE(body.items.shares(items));
    body.items.mutate().push_back(item("b"));
    EXPECT_FALSE(body.items.shares(items));
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(body.items.size(), 2u);
}

TEST(MessengerMessagePackets, SendRequestRoundTripsAndRefusesLongReceivers) {
    CImReqSendimmessage request;
    request.receiverId = std::string(64, 'r');
    request.chatFlag = 1;
    request.messageId = -5;
    request.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item("yo")})));
    request.appIdType = 8;
    std::string out;
    request.PackData(out);
    CImReqSendimmessage back;
    ASSERT_EQ(back.UnpackData(out), 0);
    EXPECT_EQ(back.receiverId, request.receiverId);
    EXPECT_EQ(back.messageId, -5);
    EXPECT_EQ(back.appIdType, 8u);
    // Six fields: the optional application type keeps its constructed value.
    out[0] = 6;
    CImReqSendimmessage six;
    ASSERT_EQ(six.UnpackData(out), 0);
    EXPECT_EQ(six.appIdType, 0u);

    request.receiverId += "r";
    EXPECT_EQ(request.tooLong(), "receiver id");
    request.PackData(out);
    EXPECT_TRUE(out.empty());
}

TEST(MessengerMessagePackets, PushNeedsSixFieldsAndIgnoresMore) {
    CImNtfImmessage push;
    push.senderId = "s";
    push.sendTime = 9;
    push.messageId = 3;
    push.body = "b";
    std::string bytes;
    push.PackData(bytes);
    CImNtfImmessage back;
    ASSERT_EQ(back.UnpackData(bytes), 0);
    EXPECT_EQ(back.senderId, "s");
    std::string seven = bytes;
    seven[0] = 7;
    CPackData extra;
    extra.ResetOutBuff(seven);
    extra.setWritePosition(uint32_t(seven.size()));
    field::put(extra, std::string("more"));
    EXPECT_EQ(CImNtfImmessage().UnpackData(seven), 0);
    std::string five = bytes;
    five[0] = 5;
    EXPECT_EQ(CImNtfImmessage().UnpackData(five), PACK_LENGTH_ERROR);
}
