#include "SDK/Messenger/SessionPackets.h"

#include "SDK/Messenger/FieldIO.h"

namespace messenger {

using field::get;
using field::put;

std::string CImReqCheckversion::tooLong() const {
    return m_version.size() > kMaxVersionLength ? "client version" : "";
}

void CImReqCheckversion::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        if (!tooLong().empty()) throw PACK_SYSTEM_ERROR;
        *this << uint8_t(1);
        put(*this, m_version);
    });
}

int CImReqCheckversion::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        get(*this, m_version);
    });
}

void CImRspCheckversion::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, m_retcode);
        put(*this, m_remark);
        put(*this, m_sessionKey);
    });
}

int CImRspCheckversion::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, m_retcode);
        get(*this, m_remark);
        get(*this, m_sessionKey);
    });
}

std::string CImReqLogin::tooLong() const {
    if (m_password.size() > kMaxPasswordLength) return "password";
    if (m_version.size() > kMaxVersionLength) return "client version";
    return "";
}

void CImReqLogin::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        if (!tooLong().empty()) throw PACK_SYSTEM_ERROR;
        *this << uint8_t(12);
        put(*this, m_pwtype);
        put(*this, m_password);
        put(*this, m_version);
        put(*this, m_reserved);
        put(*this, m_checkcode);
        put(*this, m_uuid);
        put(*this, m_devtype);
        put(*this, m_osver);
        put(*this, m_longitude);
        put(*this, m_latitude);
        put(*this, m_authCodeUrl);
        put(*this, uint32_t(m_appId & 0xFF));
    });
}

int CImReqLogin::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(12);
        get(*this, m_pwtype);
        get(*this, m_password);
        get(*this, m_version);
        get(*this, m_reserved);
        get(*this, m_checkcode);
        get(*this, m_uuid);
        get(*this, m_devtype);
        get(*this, m_osver);
        get(*this, m_longitude);
        get(*this, m_latitude);
        get(*this, m_authCodeUrl);
        get(*this, m_appId);
    });
}

void CImRspLogin::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(m_authCodeUrl.empty() ? 14 : 15);
        put(*this, m_retcode);
        put(*this, m_clientIp);
        put(*this, m_serverTime);
        put(*this, m_sessionKey);
        put(*this, m_token);
        put(*this, m_extra);
        put(*this, m_webPwd);
        put(*this, m_lastClientIp);
        put(*this, m_reserved9);
        put(*this, m_newVersion);
        put(*this, m_newVersionUrl);
        put(*this, m_newVersionDesc);
        put(*this, m_userId);
        put(*this, m_nickname);
        if (!m_authCodeUrl.empty()) put(*this, m_authCodeUrl);
    });
}

int CImRspLogin::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        const uint8_t count = readFieldCount(14);
        get(*this, m_retcode);
        get(*this, m_clientIp);
        get(*this, m_serverTime);
        get(*this, m_sessionKey);
        get(*this, m_token);
        get(*this, m_extra);
        get(*this, m_webPwd);
        get(*this, m_lastClientIp);
        get(*this, m_reserved9);
        get(*this, m_newVersion);
        get(*this, m_newVersionUrl);
        get(*this, m_newVersionDesc);
        get(*this, m_userId);
        get(*this, m_nickname);
        if (count > 14) get(*this, m_authCodeUrl);
    });
}

void CImReqLogoff::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, m_loginId);
        put(*this, m_reason);
    });
}

int CImReqLogoff::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, m_loginId);
        get(*this, m_reason);
    });
}

void CImNtfForcedisconnect::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(4);
        put(*this, m_type);
        put(*this, m_text1);
        put(*this, m_text2);
        put(*this, m_uuid);
    });
}

int CImNtfForcedisconnect::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(4);
        get(*this, m_type);
        get(*this, m_text1);
        get(*this, m_text2);
        get(*this, m_uuid);
    });
}

void CImReqOfflinemsg::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, m_operation);
        put(*this, m_params);
    });
}

int CImReqOfflinemsg::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, m_operation);
        get(*this, m_params);
    });
}

void CImRspOfflinemsg::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, m_retcode);
        put(*this, m_operation);
        put(*this, m_messages);
    });
}

int CImRspOfflinemsg::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, m_retcode);
        get(*this, m_operation);
        get(*this, m_messages);
    });
}

void CImReqGetToken::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, m_kind);
        put(*this, m_code);
    });
}

int CImReqGetToken::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, m_kind);
        get(*this, m_code);
    });
}

void CImRspGetToken::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(4);
        put(*this, m_retcode);
        put(*this, m_kind);
        put(*this, m_token);
        put(*this, m_code);
    });
}

int CImRspGetToken::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(4);
        get(*this, m_retcode);
        get(*this, m_kind);
        get(*this, m_token);
        get(*this, m_code);
    });
}

CPackData& operator<<(CPackData& pack, const SInputstatus& value) {
    pack << uint8_t(1);
    put(pack, value.m_status);
    return pack;
}

CPackData& operator>>(CPackData& pack, SInputstatus& value) {
    const uint8_t count = pack.readFieldCount(1);
    get(pack, value.m_status);
    pack.skipFields(count, 1);
    return pack;
}

}  // namespace messenger
