#include <gtest/gtest.h>

#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/FieldIO.h"

using namespace messenger;

TEST(MessengerContactPackets, ContactListSkipsExtraFieldsOfEachContact) {
    // Two contacts, the first with a sixth field (a vector of strings).
    std::string reply;
    CPackData p;
    p.ResetOutBuff(reply);
    p << uint8_t(3);
    field::put(p, uint32_t(0));
    p << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << uint32_t(2);
    p << uint8_t(6);
    field::put(p, std::string("c1"));
    field::put(p, std::string("One"));
    field::put(p, std::string("md5"));
    field::put(p, std::string(""));
    field::put(p, int64_t(3));
    p << uint8_t(FT_VECTOR) << uint8_t(FT_STRING) << uint32_t(1) << std::string("x");
    p << SContactInfo{"c2", "Two", "", "", 0};
    field::put(p, uint32_t(77));
    CCntRspGetContact read;
    ASSERT_EQ(read.UnpackData(reply), 0);
    ASSERT_EQ(read.contacts.size(), 2u);
    EXPECT_EQ(read.contacts[0].groupId, 3);
    EXPECT_EQ(read.contacts[1].nickname, "Two");
    EXPECT_EQ(read.syncFlag, 77u);
}

TEST(MessengerContactPackets, OptionalFieldsAndRequiredCounts) {
    CCntReqAddContact add;
    add.contact.contactId = "c9";
    add.addType = 1;
    add.message = "hi";
    std::string out;
    add.PackData(out);
    CCntReqAddContact three;
    out[0] = 3;
    ASSERT_EQ(three.UnpackData(out), 0);
    EXPECT_EQ(three.contact.contactId, "c9");
    out[0] = 2;
    EXPECT_EQ(CCntReqAddContact().UnpackData(out), PACK_LENGTH_ERROR);

    CImReqSearchLatentContact search;
    search.searchType = 4;
    search.longitude = 120.5;
    search.latitude = 30.25;
    search.PackData(out);
    CImReqSearchLatentContact one;
    one.longitude = 1;
    out[0] = 1;
    ASSERT_EQ(one.UnpackData(out), 0);
    EXPECT_EQ(one.searchType, 4u);
    EXPECT_EQ(one.longitude, 1);

    // An add reply with a question (result 34, six fields).
    std::string reply;
    CPackData p;
    p.ResetOutBuff(reply);
    p << uint8_t(6);
    field::put(p, uint32_t(34));
    field::put(p, uint8_t(1));
    p << uint8_t(FT_STRUCT) << SContactInfo{"c9", "", "", "", 0};
    field::put(p, uint32_t(5));
    field::put(p, std::string(""));
    field::put(p, std::string("Favourite colour?"));
    CCntRspAddContact rsp;
    ASSERT_EQ(rsp.UnpackData(reply), 0);
    EXPECT_EQ(rsp.result, 34u);
    EXPECT_EQ(rsp.question, "Favourite colour?");
    EXPECT_EQ(rsp.opaqueText2, "");
}

TEST(MessengerContactPackets, AnswerRefusesLongIdsAndSendsDeclineAsOne) {
    CCntReqAckContact ack;
    ack.ackType = 7;
    ack.contactId = std::string(64, 'c');
    std::string out;
    ack.PackData(out);
    CCntReqAckContact back;
    ASSERT_EQ(back.UnpackData(out), 0);
    EXPECT_EQ(back.ackType, 1);
    ack.contactId += "c";
    EXPECT_EQ(ack.tooLong(), "contact id");
    ack.PackData(out);
    EXPECT_TRUE(out.empty());
}

TEST(MessengerContactPackets, RecommendationsAndNotices) {
    std::string list;
    CPackData p;
    p.ResetOutBuff(list);
    p << uint8_t(1) << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << uint32_t(1) << uint8_t(7);
    for (const char* s : {"u1", "Una", "md5"}) field::put(p, std::string(s));
    field::put(p, uint32_t(0));
    for (const char* s : {"met at the shop", "", "http://a/1.png"}) field::put(p, std::string(s));
    SFriendRecommendList read;
    ASSERT_EQ(unpackNested(list, read), 0);
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].avatar, "http://a/1.png");
    SFriendRecommendList empty;
    EXPECT_EQ(unpackNested(std::string(1, '\0'), empty), PACK_LENGTH_ERROR);

    // Operation 5 carries a packed contact inside a packed notice.
    std::string contact = packNested(SContactInfo{"c5", "Five", "m5", "", 0});
    std::string added;
    CPackData a;
    a.ResetOutBuff(added);
    a << uint8_t(2);
    field::put(a, uint32_t(0));
    field::put(a, contact);
    SContactAddNotify notify;
    ASSERT_EQ(unpackNested(added, notify), 0);
    SContactInfo inner;
    ASSERT_EQ(unpackNested(notify.contactRecord, inner), 0);
    EXPECT_EQ(inner.nickname, "Five");
}
