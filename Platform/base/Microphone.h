// Stand-in for the platform's audio-queue input service and for the microphone it records.
//
// The microphone hears one source at a time: the package's sample recording
// ("MicrophoneSample.wav", replayed from its start whenever a queue starts, in a loop), a
// recording a test gives it, or live samples the device page sends while its talk button is
// held (silence while none arrive). It hears 8 kHz mono 16-bit PCM, the only format an input
// queue here accepts.
//
// Contract:
// - An input queue fills the buffers enqueued on it, one every buffer's duration of the
//   phone's clock (virtual time in tests), and hands each to its callback on the queue's own
//   serial dispatch queue (on the main loop in the tests' inline worker mode). A buffer is
//   handed back only by enqueueing it again; with none enqueued, what is heard is lost.
// - Every operation of a queue may be called from any thread; stop() and dispose() may come
//   from the callback itself. After stop() no further buffer is handed over.
// - Microphone settings are process-wide; resetForTesting(): the sample, available.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/AudioFormat.h"

namespace base {

class DispatchQueue;

class Microphone final {
public:
    Microphone() = delete;

    // Whether the phone has a microphone the app may use (tests: false for none).
    static void setAvailable(bool available);
    static bool isAvailable();

    // The package's sample recording (the default source).
    static void hearSample();
    // A recording of 8 kHz mono samples, replayed in a loop from each queue start.
    static void hear(std::vector<int16_t> samples);
    // Live sound from the device page: start, samples as they arrive, end.
    static void beginLive();
    static void pushLive(const std::vector<int16_t>& samples);
    static void endLive();
    static bool isLive();

    // `count` samples of what it hears now (used by the input queues).
    static std::vector<int16_t> capture(size_t count);
    // Restarts a recording source at its first sample.
    static void rewind();

    static void resetForTesting();
};

// The 8 kHz mono 16-bit samples of a WAV file's data chunk; nullopt when it is not one.
std::optional<std::vector<int16_t>> readVoiceWav(const std::string& path);

struct AudioInputBuffer {
    std::vector<uint8_t> audioData;  // capacity = audioData.size()
    uint32_t audioDataByteSize = 0;  // bytes filled
};

class AudioInputQueue final : public std::enable_shared_from_this<AudioInputQueue> {
public:
    // The buffer, its start sample time (nullopt when not valid) and the number of packets.
    using InputCallback = std::function<void(AudioInputQueue& queue, const std::shared_ptr<AudioInputBuffer>& buffer,
                                             std::optional<double> sampleTime, uint32_t packets)>;

    // nullptr for a format other than the microphone's.
    static std::shared_ptr<AudioInputQueue> create(const AudioStreamFormat& format, InputCallback callback);

    AudioStreamFormat streamDescription() const { return format_; }
    std::shared_ptr<AudioInputBuffer> allocateBuffer(uint32_t byteSize);
    bool enqueueBuffer(const std::shared_ptr<AudioInputBuffer>& buffer);
    // false when there is no microphone or the queue was disposed.
    bool start();
    void stop(bool immediate);
    void dispose();
    bool isRunning() const;

    bool setLevelMetering(bool on);
    // The average level of a channel in decibels (0 for full scale); nullopt for a channel
    // the format does not have or while metering is off.
    std::optional<float> averagePower(uint32_t channel) const;
    // Linear PCM has no magic cookie: empty.
    std::vector<uint8_t> magicCookie() const { return {}; }

    ~AudioInputQueue();

private:
    AudioInputQueue(const AudioStreamFormat& format, InputCallback callback);
    void scheduleNext(uint64_t generation);
    void fill(uint64_t generation);

    const AudioStreamFormat format_;
    InputCallback callback_;
    std::shared_ptr<DispatchQueue> thread_;
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<AudioInputBuffer>> enqueued_;
    bool running_ = false;
    bool disposed_ = false;
    bool metering_ = false;
    uint64_t generation_ = 0;
    double samplesCaptured_ = 0;
    double interval_ = 0;
    float lastPower_ = -160;
};

}  // namespace base
