#include "base/AudioFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace base {

namespace {

void cafPutBe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void cafPutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

constexpr uint32_t kCafLittleEndian = 2;

}  // namespace

std::unique_ptr<AudioFile> AudioFile::createCaf(const std::string& path, const AudioStreamFormat& format) {
    if (format.formatID != kLinearPcmFormat || format.bytesPerPacket == 0 || format.framesPerPacket != 1)
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<AudioFile> audio(new AudioFile(file, format));
    audio->writeHeader({});
    return audio;
}

AudioFile::AudioFile(FILE* file, const AudioStreamFormat& format) : file_(file), format_(format) {}

AudioFile::~AudioFile() { close(); }

void AudioFile::writeHeader(const std::vector<uint8_t>& cookie) {
    std::vector<uint8_t> header;
    cafPutTag(header, "caff");
    cafPutBe(header, 1, 2);  // version
    cafPutBe(header, 0, 2);  // flags
    cafPutTag(header, "desc");
    cafPutBe(header, 32, 8);
    uint64_t rate;
    std::memcpy(&rate, &format_.sampleRate, sizeof rate);
    cafPutBe(header, rate, 8);
    cafPutTag(header, "lpcm");
    cafPutBe(header, kCafLittleEndian, 4);  // samples are written little-endian
    cafPutBe(header, format_.bytesPerPacket, 4);
    cafPutBe(header, format_.framesPerPacket, 4);
    cafPutBe(header, format_.channelsPerFrame, 4);
    cafPutBe(header, format_.bitsPerChannel, 4);
    if (!cookie.empty()) {
        cafPutTag(header, "kuki");
        cafPutBe(header, cookie.size(), 8);
        header.insert(header.end(), cookie.begin(), cookie.end());
    }
    cafPutTag(header, "data");
    cafPutBe(header, UINT64_MAX, 8);  // unknown until closed
    cafPutBe(header, 0, 4);           // edit count
    std::rewind(file_);
    std::fwrite(header.data(), 1, header.size(), file_);
    dataOffset_ = static_cast<long>(header.size());
}

uint32_t AudioFile::writePackets(int64_t startPacket, uint32_t packets, const uint8_t* bytes) {
    if (!file_ || startPacket < 0 || !bytes)
        return 0;
    if (std::fseek(file_, dataOffset_ + static_cast<long>(startPacket * format_.bytesPerPacket), SEEK_SET) != 0)
        return 0;
    const size_t written = std::fwrite(bytes, format_.bytesPerPacket, packets, file_);
    packetsWritten_ += static_cast<int64_t>(written);
    packetEnd_ = std::max<int64_t>(packetEnd_, startPacket + static_cast<int64_t>(written));
    return static_cast<uint32_t>(written);
}

bool AudioFile::setMagicCookie(const std::vector<uint8_t>& cookie) {
    if (!file_ || !isMagicCookieWritable())
        return false;
    writeHeader(cookie);
    return true;
}

void AudioFile::close() {
    if (!file_)
        return;
    std::vector<uint8_t> size;
    cafPutBe(size, static_cast<uint64_t>(packetEnd_ * format_.bytesPerPacket + 4), 8);
    std::fseek(file_, dataOffset_ - 12, SEEK_SET);
    std::fwrite(size.data(), 1, size.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace base
