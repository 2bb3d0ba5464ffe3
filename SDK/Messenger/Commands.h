// The messenger protocol's command ids, with their time-outs and the few rules that follow
// from an id: a push has bit 0x00020000; three commands are sent again after a lost line.
#pragma once

#include <cstdint>

namespace messenger {

enum ImCommand : uint32_t {
    IM_REQ_HELTHCHECK = 0x01000001,
    IM_REQ_CHECKVERSION = 0x01000002,
    IM_REQ_LOGIN = 0x01000003,
    IM_REQ_GETTOKEN = 0x01000006,
    IM_REQ_LOGOFF = 0x01000007,
    IM_REQ_CHGSTATUS = 0x0100001C,
    IM_REQ_OFFLINEMSG = 0x0100001D,
    IM_REQ_DELOFFLINEMSG = 0x0100001F,
    IM_REQ_SENDIMMESSAGE = 0x01000021,
    IM_REQ_SENDIMMESSAGE2 = 0x01000022,
    IM_REQ_GETCONTACTSFLAG = 0x01000053,
    IM_REQ_SEARCHLATENTCONTACT = 0x01000061,
    IM_REQ_SENDIMMESSAGE3 = 0x01000080,
    IM_REQ_TRIBE = 0x01000101,
    CNT_REQ_GETCONTACT = 0x02000001,
    CNT_REQ_ADDCONTACT = 0x02000002,
    CNT_REQ_CHGCONTACT = 0x02000003,
    CNT_REQ_DELCONTACT = 0x02000004,
    CNT_REQ_ACKCONTACT = 0x02000005,
    CNT_REQ_GETGROUP = 0x02000006,
    MPCS_REQ_CREATEROOM = 0x0D000001,
    MPCS_REQ_EXITROOM = 0x0D000003,
    MPCS_REQ_GETROOMINFO = 0x0D000004,
    MPCS_REQ_SENDMSG = 0x0D000005,
    MPCS_REQ_INVITEROOM = 0x0D000007,
    IM_NTF_FORCEDISCONNECT = 0x01020005,
    IM_NTF_STATUS = 0x0102000F,
    IM_NTF_IMMESSAGE = 0x01020010,
    IM_NTF_OPERATIONTIP = 0x0102002B,
    IM_NTF_NEEDAUTHCODE = 0x01020040,
    IM_NTF_TRIBE = 0x01020101,
    MPCS_NTF_CREATEROOM = 0x0D020001,
    MPCS_NTF_MESSAGE = 0x0D020005,
    MPCS_NTF_USERSTS = 0x0D020101,
};

inline constexpr uint32_t kPushBit = 0x00020000;

// A frame is a push when its id has the push bit or its message type is 2.
inline bool isPushCommand(uint32_t cmdId, uint8_t msgType = 0) {
    return (cmdId & kPushBit) != 0 || msgType == 2;
}

// Requests sent again, not reported, when the line fails while they are in flight.
inline bool isResentAfterLoss(uint32_t cmdId) {
    return cmdId == IM_REQ_SENDIMMESSAGE || cmdId == IM_REQ_SENDIMMESSAGE2 ||
           cmdId == IM_REQ_SENDIMMESSAGE3;
}

// Seconds the sender waits for the reply.
inline unsigned requestTimeout(uint32_t cmdId) {
    switch (cmdId) {
    case IM_REQ_GETCONTACTSFLAG:
    case CNT_REQ_GETGROUP:
    case MPCS_REQ_GETROOMINFO: return 30;
    default: return 5;
    }
}

}  // namespace messenger
