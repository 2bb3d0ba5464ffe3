// Stand-in for the platform's audio-file service, as far as recording needs it: a CAF file of
// linear PCM created (an old file erased), packets written at a packet index, closed. The
// file is a valid CAF: its "desc", "kuki" (when a cookie is set) and "data" chunks, the data
// size written at close.
//
// Contract: one thread at a time per file; a file that is not closed keeps the data chunk's
// size unknown (-1), which readers take as "to the end of the file".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/AudioFormat.h"

namespace base {

class AudioFile final {
public:
    // nullptr when the file cannot be made (or the path is a link) or the format is not
    // packed linear PCM.
    static std::unique_ptr<AudioFile> createCaf(const std::string& path, const AudioStreamFormat& format);

    // Writes `packets` packets from `bytes` at packet index `startPacket`; the packets written.
    uint32_t writePackets(int64_t startPacket, uint32_t packets, const uint8_t* bytes);
    // A magic cookie can be set before any packet is written.
    bool isMagicCookieWritable() const { return packetsWritten_ == 0; }
    bool setMagicCookie(const std::vector<uint8_t>& cookie);
    void close();

    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    ~AudioFile();

private:
    AudioFile(FILE* file, const AudioStreamFormat& format);
    void writeHeader(const std::vector<uint8_t>& cookie);

    FILE* file_;
    AudioStreamFormat format_;
    long dataOffset_ = 0;  // of the first packet
    int64_t packetsWritten_ = 0;
    int64_t packetEnd_ = 0;
};

}  // namespace base
