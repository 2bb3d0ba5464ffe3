// The messenger's frame: a 24-byte header (CMscHead), an optional user-id extension, then the
// body. Building a frame for sending and cutting frames out of a received byte stream.
//
// Contract: pure values; any thread. A frame whose length field exceeds kMaxBodyLength, or is
// smaller than its own user-id extension, is treated as a corrupt header.
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Messenger/PackData.h"
#include "SDK/Messenger/ProtoMsg.h"

namespace messenger {

inline constexpr size_t kHeadSize = 24;

class CMscHead : public CPackData {
public:
    uint8_t m_magic = 0x88;
    uint8_t m_version = 6;
    uint8_t m_reserved1 = 0;
    uint8_t m_msgType = MSG_TYPE_NORMAL;
    uint8_t m_encrypted = 0;
    uint8_t m_compressed = 0;
    uint8_t m_reserved2 = 0;
    uint8_t m_lrc = 0;
    uint32_t m_seqId = 0;
    uint32_t m_length = 0;  // bytes after the 24-byte header: extension plus body
    uint32_t m_cmdId = 0;
    uint16_t m_checksum = 0;
    uint16_t m_options = 0;  // bit 0: a user-id extension follows
    std::string m_userId;

    // Writes the header (and the extension when flagged) into `out` from its start.
    void PackData(std::string& out);
    // 0, or 3 (too short), 6 (bad check byte), 7 (other failure).
    int UnpackData(const std::string& in);
    // Size of the extension: 4 + user-id length when options bit 0 is set, else 0.
    uint32_t extensionSize() const { return (m_options & 1) ? 4 + uint32_t(m_userId.size()) : 0; }
};

// Sum of the bytes modulo 65536.
uint16_t bodyChecksum(const std::string& body);

// A whole frame as the client sends it: version 6, options 1 with `userId` as the extension.
std::string buildFrame(uint8_t msgType, uint32_t cmdId, uint32_t seqId, const std::string& userId,
                       const std::string& body, bool encrypted, bool compressed,
                       uint16_t checksum);

enum class CutResult { NeedMore, Frame, Corrupt };
// Looks for one whole frame at the start of `buffer` (n bytes). On Frame, `msg` holds it and
// `consumed` its size; on NeedMore nothing is taken; Corrupt means the stream cannot be trusted.
CutResult cutFrame(const char* buffer, size_t n, SProtoMsg& msg, size_t& consumed);

}  // namespace messenger
