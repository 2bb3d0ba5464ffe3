// Multi-person room packets: create, invite, leave, fetch and message a room, and the room
// pushes (created, new messages, a member joined or left).
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/PackData.h"

namespace messenger {

struct SRoomUserInfo {
    std::string userId;
    std::string nickname;
};
CPackData& operator<<(CPackData& pack, const SRoomUserInfo& value);
CPackData& operator>>(CPackData& pack, SRoomUserInfo& value);

struct SMpcsMessage {
    std::string senderId;
    uint8_t kind = 0;
    std::string body;  // a packed SMessageBody
    int64_t sendTime = 0;
    uint64_t opaqueNumber = 0;  // optional
};
CPackData& operator>>(CPackData& pack, SMpcsMessage& value);

struct SRoomInfo {
    std::string roomName;
    std::string opaqueText;
    int64_t memberTimeFlag = 0;
    VECTOR<SRoomUserInfo> members;
    int64_t opaqueNumber = 0;
    VECTOR<SMpcsMessage> messages;
    int64_t messageTimeFlag = 0;  // optional
};
CPackData& operator>>(CPackData& pack, SRoomInfo& value);

class CMpcsReqCreateroom : public CPackData {
public:
    std::string roomName;
    VECTOR<SRoomUserInfo> members;
    void PackData(std::string& out);
};

class CMpcsRspCreateroom : public CPackData {
public:
    uint8_t result = UINT8_MAX;
    std::string roomId;
    SRoomInfo room;
    std::string retMsg;
    int UnpackData(const std::string& in);
};

class CMpcsNtfCreateroom : public CPackData {
public:
    std::string roomId;
    std::string opaqueText;
    SRoomInfo room;
    int UnpackData(const std::string& in);
};

class CMpcsReqInviteroom : public CPackData {
public:
    std::string roomId;
    VECTOR<SRoomUserInfo> members;
    std::string message;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CMpcsRspInviteroom : public CPackData {
public:
    uint8_t result = UINT8_MAX;
    std::string roomId;
    VECTOR<SRoomUserInfo> members;
    int64_t memberTimeFlag = 0;
    std::string retMsg;
    int UnpackData(const std::string& in);
};

class CMpcsReqExitroom : public CPackData {
public:
    std::string roomId;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CMpcsRspExitroom : public CPackData {
public:
    uint8_t result = UINT8_MAX;
    std::string opaqueText;
    int UnpackData(const std::string& in);
};

class CMpcsReqGetroominfo : public CPackData {
public:
    std::string roomId;
    int64_t messageTimeFlag = 0;
    int64_t memberTimeFlag = 0;
    void PackData(std::string& out);
};

class CMpcsRspGetroominfo : public CPackData {
public:
    uint8_t result = UINT8_MAX;
    std::string roomId;
    SRoomInfo room;
    int UnpackData(const std::string& in);
};

class CMpcsReqSendMsg : public CPackData {
public:
    std::string roomId;
    uint8_t opaqueFlag = 0;
    std::string body;
    std::string receiverId;
    int64_t messageId = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CMpcsNtfMessage : public CPackData {
public:
    std::string roomId;
    std::string opaqueText;
    uint8_t kind = 0;
    int UnpackData(const std::string& in);
};

class CMpcsNtfUsersts : public CPackData {
public:
    std::string roomId;
    std::string userId;
    std::string nickname;
    std::string operatorId;
    uint8_t left = 0;
    int64_t memberTimeFlag = 0;
    std::string opaqueText;
    int UnpackData(const std::string& in);
};

}  // namespace messenger
