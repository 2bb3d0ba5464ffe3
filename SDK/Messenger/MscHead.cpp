#include "SDK/Messenger/MscHead.h"

namespace messenger {

void CMscHead::PackData(std::string& out) {
    ResetOutBuff(out);
    m_lrc = 0;
    *this << m_magic << m_version << m_reserved1 << m_msgType << m_encrypted << m_compressed
          << m_reserved2 << m_lrc;
    *this << m_seqId << m_length << m_cmdId << m_checksum << m_options;
    if (m_options & 1) *this << m_userId;
    m_lrc = CalcLrc(out, kHeadSize);
    out[7] = static_cast<char>(m_lrc);
}

int CMscHead::UnpackData(const std::string& in) {
    try {
        ResetInBuff(in);
        if (CalcLrc(in, kHeadSize) != 0) return PACK_CHECK_ERROR;
        *this >> m_magic >> m_version >> m_reserved1 >> m_msgType >> m_encrypted >>
            m_compressed >> m_reserved2 >> m_lrc;
        *this >> m_seqId >> m_length >> m_cmdId >> m_checksum >> m_options;
        m_userId.clear();
        if (m_options & 1) *this >> m_userId;
        return PACK_RIGHT;
    } catch (PACKRETCODE code) {
        return code;
    } catch (...) {
        return PACK_SYSTEM_ERROR;
    }
}

uint16_t bodyChecksum(const std::string& body) {
    uint32_t sum = 0;
    for (unsigned char c : body) sum += c;
    return static_cast<uint16_t>(sum & 0xFFFF);
}

std::string buildFrame(uint8_t msgType, uint32_t cmdId, uint32_t seqId, const std::string& userId,
                       const std::string& body, bool encrypted, bool compressed,
                       uint16_t checksum) {
    CMscHead head;
    head.m_msgType = msgType;
    head.m_encrypted = encrypted ? 1 : 0;
    head.m_compressed = compressed ? 1 : 0;
    head.m_seqId = seqId;
    head.m_cmdId = cmdId;
    head.m_checksum = checksum;
    head.m_options = 1;
    head.m_userId = userId;
    head.m_length = static_cast<uint32_t>(body.size() + 4 + userId.size());
    std::string frame;
    frame.reserve(kHeadSize + head.m_length);
    head.PackData(frame);
    frame += body;
    return frame;
}

CutResult cutFrame(const char* buffer, size_t n, SProtoMsg& msg, size_t& consumed) {
    auto be32 = [buffer](size_t at) {
        return uint32_t(uint8_t(buffer[at])) << 24 | uint32_t(uint8_t(buffer[at + 1])) << 16 |
               uint32_t(uint8_t(buffer[at + 2])) << 8 | uint32_t(uint8_t(buffer[at + 3]));
    };
    if (n < kHeadSize) return CutResult::NeedMore;
    uint8_t lrc = 0;
    for (size_t i = 0; i < kHeadSize; ++i) lrc ^= uint8_t(buffer[i]);
    if (lrc != 0) return CutResult::Corrupt;
    const uint32_t length = be32(12);
    const bool extension = (uint8_t(buffer[23]) & 1) != 0;
    // The peer chooses the length: past the cap, or too short for its own extension, the
    // stream cannot be trusted.
    if (length > kMaxBodyLength || (extension && length < 4)) return CutResult::Corrupt;
    uint32_t extensionSize = 0;
    if (extension) {
        if (n < kHeadSize + 4) return CutResult::NeedMore;
        const uint32_t userIdLength = be32(kHeadSize);
        if (userIdLength > length - 4) return CutResult::Corrupt;
        extensionSize = 4 + userIdLength;
    }
    if (n < kHeadSize + length) return CutResult::NeedMore;
    CMscHead head;
    if (head.UnpackData(std::string(buffer, kHeadSize + extensionSize)) != PACK_RIGHT)
        return CutResult::Corrupt;
    msg = SProtoMsg{};
    msg.msgType = head.m_msgType;
    msg.encrypted = head.m_encrypted != 0;
    msg.compressed = head.m_compressed != 0;
    msg.cmdId = head.m_cmdId;
    msg.seqId = head.m_seqId;
    msg.userId = head.m_userId;
    msg.body.assign(buffer + kHeadSize + extensionSize, length - extensionSize);
    msg.checksum = head.m_checksum;
    consumed = kHeadSize + length;
    return CutResult::Frame;
}

}  // namespace messenger
