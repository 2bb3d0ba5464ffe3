#include <gtest/gtest.h>

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/MessagePackets.h"

using namespace messenger;

namespace {

std::string plugin(int fields) {
    std::string out;
    CPackData pack;
    pack.ResetOutBuff(out);
    pack << uint8_t(fields);
    for (int i = 1; i <= fields; ++i) {
        if (i == 1 || i == 4 || i == 5 || i == 6 || i == 12)
            field::put(pack, uint32_t(i));
        else
            field::put(pack, "f" + std::to_string(i));
    }
    return out;
}

}  // namespace

TEST(MessengerGroupPackets, PluginNoticeFieldCounts) {
    SNotifyPlugin ten;
    ASSERT_EQ(unpackNested(plugin(10), ten), 0);
    EXPECT_EQ(ten.pluginId, 1u);
    EXPECT_EQ(ten.detailUrl, "f10");
    EXPECT_EQ(ten.opaqueText2, "");
    EXPECT_EQ(ten.opaqueNumber, 0u);
    SNotifyPlugin nine;
    EXPECT_EQ(unpackNested(plugin(9), nine), PACK_LENGTH_ERROR);
    // Thirteen fields: the last is skipped and what follows the record stays in step.
    std::string thirteen = plugin(13) + std::string(1, char(0x5A));
    CPackData pack;
    pack.ResetInBuff(thirteen);
    SNotifyPlugin read;
    pack >> read;
    uint8_t after = 0;
    pack >> after;
    EXPECT_EQ(read.opaqueNumber, 12u);
    EXPECT_EQ(after, 0x5A);
}

TEST(MessengerGroupPackets, TribeRequestReplyAndPushText) {
    CImReqTribe request;
    request.operation = "getTribeInfo";
    request.params = R"({"tid":"7"})";
    request.clientData = "c1";
    std::string out;
    request.PackData(out);
    CImReqTribe back;
    ASSERT_EQ(back.UnpackData(out), 0);
    EXPECT_EQ(back.params, request.params);
    EXPECT_EQ(back.clientData, "c1");
    EXPECT_EQ(CImRspTribe().UnpackData(out), PACK_LENGTH_ERROR);

    // A push whose data is GB 18030 text (not valid UTF-8) is still read as text.
    std::string push;
    CPackData pack;
    pack.ResetOutBuff(push);
    pack << uint8_t(2);
    field::put(pack, std::string("tribeMsg"));
    field::put(pack, std::string("{\"name\":\"\xC4\xE3\xBA\xC3\"}"));
    CImNtfTribe notice;
    ASSERT_EQ(notice.UnpackData(push), 0);
    EXPECT_EQ(notice.dataText(), "{\"name\":\"你好\"}");
}
