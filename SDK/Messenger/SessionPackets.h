// Packets of the messenger session: keep-alive, version check, login, logoff, forced
// disconnect, offline messages, tokens and the input-status record.
//
// Contract: plain values. PackData leaves `out` empty when packing fails; a request whose
// field is longer than the protocol allows is refused that way (tooLong() names the field)
// instead of going out with the field emptied. UnpackData answers 0 or a PACKRETCODE.
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Messenger/PackData.h"

namespace messenger {

inline constexpr size_t kMaxPasswordLength = 48;
inline constexpr size_t kMaxVersionLength = 128;

class CImHelthCheck : public CPackData {
public:
    void PackData(std::string& out) { out.clear(); }
};

class CImReqCheckversion : public CPackData {
public:
    std::string m_version;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
    std::string tooLong() const;  // "" when every field fits
};

class CImRspCheckversion : public CPackData {
public:
    uint32_t m_retcode = UINT32_MAX;  // never read as success before a reply was read
    std::string m_remark;
    std::string m_sessionKey;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImReqLogin : public CPackData {
public:
    uint8_t m_pwtype = 0;
    std::string m_password;
    std::string m_version;
    uint32_t m_reserved = 0;
    std::string m_checkcode;
    std::string m_uuid;
    uint8_t m_devtype = 0;
    std::string m_osver;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    std::string m_authCodeUrl;
    uint32_t m_appId = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
    std::string tooLong() const;
};

class CImRspLogin : public CPackData {
public:
    uint32_t m_retcode = UINT32_MAX;
    uint32_t m_clientIp = 0;
    uint32_t m_serverTime = 0;
    std::string m_sessionKey;
    std::string m_token;
    std::string m_extra;
    std::string m_webPwd;
    uint32_t m_lastClientIp = 0;
    std::string m_reserved9;
    std::string m_newVersion;
    std::string m_newVersionUrl;
    std::string m_newVersionDesc;
    std::string m_userId;
    std::string m_nickname;
    std::string m_authCodeUrl;  // optional 15th field
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImReqLogoff : public CPackData {
public:
    std::string m_loginId;
    uint32_t m_reason = 0;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImNtfForcedisconnect : public CPackData {
public:
    uint8_t m_type = 0;
    std::string m_text1;
    std::string m_text2;
    std::string m_uuid;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImReqOfflinemsg : public CPackData {
public:
    std::string m_operation;  // "get" or "ackGet"
    std::string m_params;     // JSON object text
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImRspOfflinemsg : public CPackData {
public:
    uint32_t m_retcode = UINT32_MAX;
    std::string m_operation;
    std::string m_messages;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImReqGetToken : public CPackData {
public:
    uint8_t m_kind = 0;
    std::string m_code;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImRspGetToken : public CPackData {
public:
    uint32_t m_retcode = UINT32_MAX;
    uint8_t m_kind = 0;
    std::string m_token;
    std::string m_code;
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

struct SInputstatus {
    uint8_t m_status = 0;
};
CPackData& operator<<(CPackData& pack, const SInputstatus& value);
CPackData& operator>>(CPackData& pack, SInputstatus& value);

// Runs a record's reader or writer and turns what it throws into a code.
template <class F>
int runUnpack(F&& read) {
    try {
        read();
        return PACK_RIGHT;
    } catch (PACKRETCODE code) {
        return code;
    } catch (...) {
        return PACK_SYSTEM_ERROR;
    }
}
template <class F>
void runPack(std::string& out, F&& write) {
    try {
        write();
    } catch (...) {
        out.clear();
    }
}

}  // namespace messenger
