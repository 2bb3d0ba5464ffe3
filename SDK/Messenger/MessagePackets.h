// One-to-one message packets: sending a message, an input status or a receipt, the incoming
// message push and its body, the operation-tip push, offline-message deletion and presence.
//
// Contract: plain values, one thread at a time; vector members share their elements between
// copies until one of them changes (VECTOR). A receiver id longer than 64 bytes is refused
// (PackData leaves its output empty and tooLong() names the field) rather than sent emptied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SDK/Messenger/PackData.h"

namespace messenger {

inline constexpr size_t kMaxReceiverIdLength = 64;
inline constexpr uint32_t kAbsentExtraNumber = 0xFFFF;

// A record's vector member over the copy-on-write holder.
template <class T>
class VECTOR {
public:
    VECTOR() = default;
    VECTOR(const std::vector<T>& elements) { holder_.mutate() = elements; }
    VECTOR& operator=(const std::vector<T>& elements) {
        holder_ = cow_struct<T>();
        holder_.mutate() = elements;
        return *this;
    }
    const std::vector<T>& get() const { return holder_.get(); }
    std::vector<T>& mutate() { return holder_.mutate(); }
    size_t size() const { return get().size(); }
    const T& operator[](size_t i) const { return get()[i]; }
    bool shares(const VECTOR& other) const { return holder_.shares(other.holder_); }

private:
    cow_struct<T> holder_;
};

struct SMsgItem {
    uint8_t type = 0;
    std::string content;
    std::string previewUrl;
    uint32_t fileSize = 0;
    uint32_t duration = 0;
    uint32_t extraNumber = kAbsentExtraNumber;  // written only when not absent
};
CPackData& operator<<(CPackData& pack, const SMsgItem& value);
CPackData& operator>>(CPackData& pack, SMsgItem& value);

struct SMessageBody {
    SMessageBody() = default;
    explicit SMessageBody(const VECTOR<SMsgItem>& items) : items(items) {}
    VECTOR<SMsgItem> items;
};
CPackData& operator<<(CPackData& pack, const SMessageBody& value);
CPackData& operator>>(CPackData& pack, SMessageBody& value);

struct SMsgStatus {
    uint32_t status = 0;
};
CPackData& operator<<(CPackData& pack, const SMsgStatus& value);

struct SNotifyOffmsgItem {
    uint32_t messageCount = 0;
    uint32_t totalSize = 0;
};
CPackData& operator>>(CPackData& pack, SNotifyOffmsgItem& value);

class CImReqSendimmessage : public CPackData {
public:
    std::string receiverId;
    uint8_t chatFlag = 0;
    uint8_t messageKind = 0;
    int64_t messageId = 0;
    std::string opaqueText;
    std::string body;
    uint32_t appIdType = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
    std::string tooLong() const;
};

class CImNtfImmessage : public CPackData {
public:
    std::string senderId;
    uint32_t sendTime = 0;
    uint8_t messageKind = 0;
    int64_t messageId = 0;
    std::string body;
    std::string senderNick;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImNtfOperationtip : public CPackData {
public:
    std::string opaqueText;
    uint32_t opaqueNumber = 0;
    uint8_t tipKind = 0;
    std::string payload;
    int UnpackData(const std::string& in);
};

class CImReqDelofflinemsg : public CPackData {
public:
    uint32_t lastTime = 0;
    uint32_t messageCount = 0;
    void PackData(std::string& out);
};

class CImReqChgstatus : public CPackData {
public:
    uint8_t status = 1;
    uint8_t previousStatus = 2;
    void PackData(std::string& out);
};

// A nested record packed into the bytes of a string field, and read back from them.
template <class R>
std::string packNested(const R& record) {
    std::string out;
    CPackData pack;
    pack.ResetOutBuff(out);
    try {
        pack << record;
    } catch (...) {
        out.clear();
    }
    return out;
}
template <class R>
int unpackNested(const std::string& bytes, R& record) {
    CPackData pack;
    pack.ResetInBuff(bytes);
    try {
        pack >> record;
        return PACK_RIGHT;
    } catch (PACKRETCODE code) {
        return code;
    } catch (...) {
        return PACK_SYSTEM_ERROR;
    }
}

}  // namespace messenger
