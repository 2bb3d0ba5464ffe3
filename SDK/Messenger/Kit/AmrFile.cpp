#include "SDK/Messenger/Kit/AmrFile.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

namespace messenger {

namespace {

constexpr int kAmrModeRates[8] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};

// Opens a file for writing that must not be a link (a planted link would redirect it).
FILE* createAmrOutput(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

void amrPutLe16(unsigned char* at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void amrPutLe32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t amrLe32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Moves past a RIFF/WAVE header to its "data" chunk; a file without one is read from its
// first byte (raw PCM).
void skipWavHeaderOf(FILE* file) {
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, file) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        std::rewind(file);
        return;
    }
    unsigned char chunk[8];
    while (std::fread(chunk, 1, 8, file) == 8) {
        if (std::memcmp(chunk, "data", 4) == 0)
            return;
        const long size = static_cast<long>(amrLe32(chunk + 4));
        if (std::fseek(file, size + (size & 1), SEEK_CUR) != 0)
            break;
    }
    // A WAVE file without a data chunk holds no samples.
    std::fseek(file, 0, SEEK_END);
}

// One frame of samples from the bytes of little-endian PCM.
void pcmToSamples(const unsigned char* bytes, size_t count, short* samples) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

struct AmrEncoderSession {
    std::mutex lock;
    FILE* file = nullptr;
    void* encoder = nullptr;
};

AmrEncoderSession& amrEncoderSession() {
    static AmrEncoderSession state;
    return state;
}

void encodeAmrFrame(void* encoder, const short* samples, FILE* out) {
    unsigned char frame[kAmrMaxFrameBytes + 1];
    const int size = Encoder_Interface_Encode(encoder, static_cast<Mode>(kAmrRecordMode), samples, frame, 0);
    if (size > 0)
        std::fwrite(frame, 1, static_cast<size_t>(size), out);
    std::fflush(out);
}

}  // namespace

size_t amrFrameSize(int mode) {
    if (mode < 0 || mode > 7)
        return 0;
    return static_cast<size_t>(kAmrModeRates[mode] / 400.0 + 0.5) + 1;
}

int EncodeWavFileToAmrFile(const char* pcmPath, const char* amrPath) {
    FILE* in = std::fopen(pcmPath, "rb");
    if (!in)
        return -1;
    FILE* out = createAmrOutput(amrPath);
    if (!out) {
        std::fclose(in);
        return -1;
    }
    skipWavHeaderOf(in);
    void* encoder = Encoder_Interface_init(0);
    std::fwrite(kAmrMagic, 1, kAmrMagicLength, out);
    unsigned char bytes[kAmrPcmFrameBytes];
    short samples[kAmrPcmFrameSamples];
    for (;;) {
        const size_t read = std::fread(bytes, 1, sizeof bytes, in);
        if (read == 0)
            break;
        // A short last read ends in silence, not in the previous frame's samples.
        std::memset(bytes + read, 0, sizeof bytes - read);
        pcmToSamples(bytes, kAmrPcmFrameSamples, samples);
        encodeAmrFrame(encoder, samples, out);
    }
    Encoder_Interface_exit(encoder);
    std::fclose(out);
    std::fclose(in);
    return 0;
}

void WriteWavFileHeader(FILE* file, int frameCount) {
    const uint32_t dataSize = static_cast<uint32_t>(frameCount) * kAmrPcmFrameBytes;
    unsigned char header[kWavHeaderBytes] = {};
    std::memcpy(header, "RIFF", 4);
    amrPutLe32(header + 4, 40 + dataSize);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    amrPutLe32(header + 16, 20);
    amrPutLe16(header + 20, 1);
    amrPutLe16(header + 22, 1);
    amrPutLe32(header + 24, 8000);
    amrPutLe32(header + 28, 16000);
    amrPutLe16(header + 32, 2);
    amrPutLe16(header + 34, 16);
    amrPutLe32(header + 36, 0);
    std::memcpy(header + 40, "data", 4);
    amrPutLe32(header + 44, dataSize);
    std::fwrite(header, 1, sizeof header, file);
}

int ReadAmrFrameFirst(FILE* file, unsigned char* frame, int* frameSize, unsigned char* header) {
    unsigned char first;
    if (std::fread(&first, 1, 1, file) != 1)
        return 0;
    const size_t size = amrFrameSize((first >> 3) & 15);
    if (size == 0)
        return 0;
    *header = first;
    *frameSize = static_cast<int>(size);
    frame[0] = first;
    return std::fread(frame + 1, 1, size - 1, file) == size - 1 ? 1 : 0;
}

int ReadAmrFrame(FILE* file, unsigned char* frame, int frameSize, unsigned char header) {
    unsigned char byte;
    do {
        if (std::fread(&byte, 1, 1, file) != 1)
            return 0;
    } while (byte != header);
    frame[0] = byte;
    const size_t rest = static_cast<size_t>(frameSize) - 1;
    return std::fread(frame + 1, 1, rest, file) == rest ? 1 : 0;
}

int DecodeAmrFileToWavFile(const char* amrPath, const char* wavPath) {
    FILE* in = std::fopen(amrPath, "rb");
    if (!in)
        return 0;
    char magic[kAmrMagicLength];
    if (std::fread(magic, 1, kAmrMagicLength, in) != kAmrMagicLength ||
        std::memcmp(magic, kAmrMagic, kAmrMagicLength) != 0) {
        std::fclose(in);
        return 0;
    }
    FILE* out = createAmrOutput(wavPath);
    if (!out) {
        std::fclose(in);
        return 0;
    }
    WriteWavFileHeader(out, 0);
    void* decoder = Decoder_Interface_init();

    std::array<unsigned char, kAmrMaxFrameBytes> frame{};
    std::array<short, kAmrPcmFrameSamples> samples{};
    unsigned char pcm[kAmrPcmFrameBytes];
    auto writeSamples = [&] {
        for (size_t i = 0; i < kAmrPcmFrameSamples; ++i)
            amrPutLe16(pcm + 2 * i, static_cast<uint16_t>(samples[i]));
        std::fwrite(pcm, 1, sizeof pcm, out);
    };

    int frameSize = 0;
    unsigned char header = 0;
    const long afterMagic = std::ftell(in);
    unsigned char peek = 0;
    const bool hasHeader = std::fread(&peek, 1, 1, in) == 1;
    std::fseek(in, afterMagic, SEEK_SET);
    if (hasHeader && amrFrameSize((peek >> 3) & 15) == 0) {
        // A first frame without a size (comfort noise, no data): nothing can be read after it.
        Decoder_Interface_exit(decoder);
        std::fclose(out);
        std::fclose(in);
        std::remove(wavPath);
        return 0;
    }
    ReadAmrFrameFirst(in, frame.data(), &frameSize, &header);
    // The first frame is decoded even when the file held none (an all-zero frame).
    Decoder_Interface_Decode(decoder, frame.data(), samples.data(), 0);
    writeSamples();
    int frames = 1;
    for (;;) {
        frame.fill(0);
        samples.fill(0);
        if (frameSize == 0 || !ReadAmrFrame(in, frame.data(), frameSize, header))
            break;
        Decoder_Interface_Decode(decoder, frame.data(), samples.data(), 0);
        writeSamples();
        ++frames;
    }
    Decoder_Interface_exit(decoder);
    std::fclose(in);
    std::fclose(out);

    if (FILE* update = std::fopen(wavPath, "r+b")) {
        WriteWavFileHeader(update, frames);
        std::fclose(update);
    }
    return frames;
}

int PrepareEncode(const char* amrPath) {
    AmrEncoderSession& state = amrEncoderSession();
    std::lock_guard guard(state.lock);
    if (state.file) {
        Encoder_Interface_exit(state.encoder);
        std::fclose(state.file);
        state.file = nullptr;
        state.encoder = nullptr;
    }
    FILE* file = createAmrOutput(amrPath);
    if (!file)
        return -1;
    state.file = file;
    state.encoder = Encoder_Interface_init(0);
    std::fwrite(kAmrMagic, 1, kAmrMagicLength, file);
    std::fflush(file);
    return 0;
}

int EncodeData(const unsigned char* data, int length) {
    if (!data || length < 1)
        return 0;
    AmrEncoderSession& state = amrEncoderSession();
    std::lock_guard guard(state.lock);
    if (!state.file)
        return 0;
    short samples[kAmrPcmFrameSamples];
    if (static_cast<size_t>(length) < kAmrPcmFrameBytes) {
        unsigned char bytes[kAmrPcmFrameBytes] = {};  // the rest of the frame is silence
        std::memcpy(bytes, data, static_cast<size_t>(length));
        pcmToSamples(bytes, kAmrPcmFrameSamples, samples);
        encodeAmrFrame(state.encoder, samples, state.file);
        return length;
    }
    int consumed = 0;
    while (static_cast<size_t>(length - consumed) >= kAmrPcmFrameBytes) {
        pcmToSamples(data + consumed, kAmrPcmFrameSamples, samples);
        encodeAmrFrame(state.encoder, samples, state.file);
        consumed += static_cast<int>(kAmrPcmFrameBytes);
    }
    return consumed;
}

int EndEncode() {
    AmrEncoderSession& state = amrEncoderSession();
    std::lock_guard guard(state.lock);
    if (!state.file)
        return -1;
    Encoder_Interface_exit(state.encoder);
    std::fclose(state.file);
    state.file = nullptr;
    state.encoder = nullptr;
    return 0;
}

std::string makePrivateFolder(const std::string& parent, const std::string& prefix) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return "";
    return pattern;
}

}  // namespace messenger
