// Contact packets: the contact list and its sync flag, adding, answering, renaming and
// deleting contacts, contact groups, messenger-contact flags, nearby search, and the contact
// records carried inside operation tips.
//
// Contract: plain values, one thread at a time. A contact id longer than 64 bytes in an
// answer to an add request is refused (empty output, tooLong()) rather than sent emptied.
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/PackData.h"

namespace messenger {

inline constexpr size_t kMaxContactIdLength = 64;

struct SContactInfo {
    std::string contactId;
    std::string nickname;
    std::string md5Phone;
    std::string opaqueText;
    int64_t groupId = 0;  // read as unsigned by the callers
};
CPackData& operator<<(CPackData& pack, const SContactInfo& value);
CPackData& operator>>(CPackData& pack, SContactInfo& value);

struct SChgContactInfo {
    int64_t changeMask = 0;  // bit 0: the nickname
    std::string contactId;
    std::string nickname;
    std::string opaqueText;
    int64_t opaqueNumber = 0;
};
CPackData& operator<<(CPackData& pack, const SChgContactInfo& value);
CPackData& operator>>(CPackData& pack, SChgContactInfo& value);

struct SUserGroup {
    int64_t groupId = 0;
    int64_t parentId = 0;
    std::string name;
};
CPackData& operator>>(CPackData& pack, SUserGroup& value);

struct SLatentContact {
    std::string userId, nickname, phoneMD5, reason;
    int32_t distance = 0;
    int32_t gender = 0;
    std::string avatar, signature;
};
CPackData& operator>>(CPackData& pack, SLatentContact& value);

struct SNotifyContactOperate {
    uint8_t operation = 0;
    std::string contactId, nickname, detail;
};
CPackData& operator>>(CPackData& pack, SNotifyContactOperate& value);

struct SContactAddNotify {
    uint32_t opaqueNumber = 0;
    std::string contactRecord;  // a packed SContactInfo
};
CPackData& operator>>(CPackData& pack, SContactAddNotify& value);

struct SFriendRecommendItem {
    std::string userId, nickname, md5Phone;
    uint32_t relation = 0;
    std::string message, opaqueText, avatar;
};
CPackData& operator>>(CPackData& pack, SFriendRecommendItem& value);

struct SFriendRecommendList {
    VECTOR<SFriendRecommendItem> items;
};
CPackData& operator>>(CPackData& pack, SFriendRecommendList& value);

class CCntReqGetContact : public CPackData {
public:
    uint32_t syncFlag = 0;
    uint32_t contactCount = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CCntRspGetContact : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    VECTOR<SContactInfo> contacts;
    uint32_t syncFlag = 0;
    int UnpackData(const std::string& in);
};

class CCntReqAddContact : public CPackData {
public:
    SContactInfo contact;
    uint8_t addType = 0;
    std::string message;
    uint32_t opaqueNumber = 1;  // optional when read
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CCntRspAddContact : public CPackData {
public:
    uint32_t result = UINT32_MAX;  // 34: a question must be answered
    uint8_t addState = 0;          // 1: not added yet
    SContactInfo contact;
    uint32_t syncFlag = 0;
    std::string opaqueText;
    std::string question;     // optional
    std::string opaqueText2;  // optional
    int UnpackData(const std::string& in);
};

class CCntReqAckContact : public CPackData {
public:
    uint8_t ackType = 0;  // 0 accept, 1 decline
    std::string contactId;
    int64_t opaqueNumber = 0;
    std::string displayName;
    std::string message;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
    std::string tooLong() const;
};

class CCntReqChgContact : public CPackData {
public:
    VECTOR<SChgContactInfo> changes;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CCntRspChgContact : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    VECTOR<SChgContactInfo> changes;
    uint32_t syncFlag = 0;
    int UnpackData(const std::string& in);
};

class CCntReqDelContact : public CPackData {
public:
    std::vector<std::string> contactIds;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CCntRspDelContact : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    std::vector<std::string> contactIds;
    uint32_t syncFlag = 0;
    int UnpackData(const std::string& in);
};

class CCntReqGetGroup : public CPackData {
public:
    uint32_t groupStamp = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CCntRspGetGroup : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    VECTOR<SUserGroup> groups;
    uint32_t groupStamp = 0;
    int UnpackData(const std::string& in);
};

class CImReqGetContactsFlag : public CPackData {
public:
    std::vector<std::string> userIds;
    uint32_t opaqueNumber = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImRspGetContactsFlag : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    std::vector<std::string> contactIds;
    int UnpackData(const std::string& in);
};

class CImReqSearchLatentContact : public CPackData {
public:
    uint32_t searchType = 0;
    double longitude = 0;  // optional when read
    double latitude = 0;   // optional when read
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImRspSearchLatentContact : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    VECTOR<SLatentContact> contacts;
    int UnpackData(const std::string& in);
};

}  // namespace messenger
