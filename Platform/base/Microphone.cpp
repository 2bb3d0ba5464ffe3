#include "base/Microphone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>

#include "base/DispatchQueue.h"
#include "base/Sandbox.h"

namespace base {

namespace {

constexpr char kMicrophoneSampleName[] = "MicrophoneSample";

struct MicrophoneSource {
    std::mutex lock;
    bool available = true;
    bool sampleLoaded = false;
    std::vector<int16_t> recording;  // the looped source
    size_t position = 0;
    bool live = false;
    std::deque<int16_t> liveSamples;
};

MicrophoneSource& microphoneState() {
    static MicrophoneSource state;
    return state;
}

uint32_t wavLe32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void loadMicrophoneSampleLocked(MicrophoneSource& state) {
    if (state.sampleLoaded)
        return;
    state.sampleLoaded = true;
    const std::string path = Sandbox::pathForResource(kMicrophoneSampleName, "wav");
    state.recording = path.empty() ? std::vector<int16_t>() : readVoiceWav(path).value_or(std::vector<int16_t>());
    state.position = 0;
}

}  // namespace

std::optional<std::vector<int16_t>> readVoiceWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    size_t at = 12;
    bool voiceFormat = false;
    while (at + 8 <= bytes.size()) {
        const size_t size = wavLe32(data + at + 4);
        const unsigned char* body = data + at + 8;
        const size_t available = std::min(size, bytes.size() - at - 8);
        if (std::memcmp(data + at, "fmt ", 4) == 0 && available >= 16) {
            const uint16_t format = body[0] | (body[1] << 8);
            const uint16_t channels = body[2] | (body[3] << 8);
            const uint32_t rate = wavLe32(body + 4);
            const uint16_t bits = body[14] | (body[15] << 8);
            voiceFormat = format == 1 && channels == 1 && rate == 8000 && bits == 16;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            if (!voiceFormat)
                return std::nullopt;
            std::vector<int16_t> samples(available / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(body[2 * i] | (body[2 * i + 1] << 8));
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

void Microphone::setAvailable(bool available) {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().available = available;
}

bool Microphone::isAvailable() {
    std::lock_guard guard(microphoneState().lock);
    return microphoneState().available;
}

void Microphone::hearSample() {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().sampleLoaded = false;
    loadMicrophoneSampleLocked(microphoneState());
}

void Microphone::hear(std::vector<int16_t> samples) {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().sampleLoaded = true;
    microphoneState().recording = std::move(samples);
    microphoneState().position = 0;
}

void Microphone::beginLive() {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().live = true;
    microphoneState().liveSamples.clear();
}

void Microphone::pushLive(const std::vector<int16_t>& samples) {
    std::lock_guard guard(microphoneState().lock);
    if (microphoneState().live)
        microphoneState().liveSamples.insert(microphoneState().liveSamples.end(), samples.begin(), samples.end());
}

void Microphone::endLive() {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().live = false;
    microphoneState().liveSamples.clear();
}

bool Microphone::isLive() {
    std::lock_guard guard(microphoneState().lock);
    return microphoneState().live;
}

std::vector<int16_t> Microphone::capture(size_t count) {
    MicrophoneSource& state = microphoneState();
    std::lock_guard guard(state.lock);
    std::vector<int16_t> samples(count, 0);
    if (state.live) {
        const size_t take = std::min(count, state.liveSamples.size());
        std::copy_n(state.liveSamples.begin(), take, samples.begin());
        state.liveSamples.erase(state.liveSamples.begin(), state.liveSamples.begin() + static_cast<long>(take));
        return samples;
    }
    loadMicrophoneSampleLocked(state);
    if (state.recording.empty())
        return samples;
    for (size_t i = 0; i < count; ++i) {
        samples[i] = state.recording[state.position];
        state.position = (state.position + 1) % state.recording.size();
    }
    return samples;
}

void Microphone::rewind() {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().position = 0;
}

void Microphone::resetForTesting() {
    std::lock_guard guard(microphoneState().lock);
    microphoneState().available = true;
    microphoneState().sampleLoaded = false;
    microphoneState().recording.clear();
    microphoneState().position = 0;
    microphoneState().live = false;
    microphoneState().liveSamples.clear();
}

// --- input queue ------------------------------------------------------------------------------

std::shared_ptr<AudioInputQueue> AudioInputQueue::create(const AudioStreamFormat& format,
                                                         InputCallback callback) {
    if (format != voicePcmFormat() || !callback)
        return nullptr;
    return std::shared_ptr<AudioInputQueue>(new AudioInputQueue(format, std::move(callback)));
}

AudioInputQueue::AudioInputQueue(const AudioStreamFormat& format, InputCallback callback)
    : format_(format), callback_(std::move(callback)),
      thread_(DispatchQueue::create("audio input queue", QueueKind::Serial)) {}

AudioInputQueue::~AudioInputQueue() = default;

std::shared_ptr<AudioInputBuffer> AudioInputQueue::allocateBuffer(uint32_t byteSize) {
    auto buffer = std::make_shared<AudioInputBuffer>();
    buffer->audioData.resize(byteSize);
    return buffer;
}

bool AudioInputQueue::enqueueBuffer(const std::shared_ptr<AudioInputBuffer>& buffer) {
    std::lock_guard guard(lock_);
    if (disposed_ || !buffer || buffer->audioData.size() < format_.bytesPerFrame)
        return false;
    enqueued_.push_back(buffer);
    return true;
}

bool AudioInputQueue::start() {
    if (!Microphone::isAvailable())
        return false;
    uint64_t generation;
    {
        std::lock_guard guard(lock_);
        if (disposed_)
            return false;
        if (running_)
            return true;
        running_ = true;
        generation = ++generation_;
    }
    Microphone::rewind();
    scheduleNext(generation);
    return true;
}

void AudioInputQueue::scheduleNext(uint64_t generation) {
    double interval;
    {
        std::lock_guard guard(lock_);
        if (!running_ || generation != generation_)
            return;
        const size_t bytes = enqueued_.empty() ? format_.bytesPerFrame * static_cast<size_t>(format_.sampleRate / 10)
                                               : enqueued_.front()->audioData.size();
        interval = static_cast<double>(bytes / format_.bytesPerFrame) / format_.sampleRate;
    }
    std::weak_ptr<AudioInputQueue> weak = weak_from_this();
    thread_->after(interval, [weak, generation] {
        if (auto queue = weak.lock())
            queue->fill(generation);
    });
}

void AudioInputQueue::fill(uint64_t generation) {
    std::shared_ptr<AudioInputBuffer> buffer;
    double sampleTime;
    {
        std::lock_guard guard(lock_);
        if (!running_ || generation != generation_)
            return;
        sampleTime = samplesCaptured_;
        if (!enqueued_.empty()) {
            buffer = enqueued_.front();
            enqueued_.erase(enqueued_.begin());
        }
    }
    const size_t frames = buffer ? buffer->audioData.size() / format_.bytesPerFrame
                                 : static_cast<size_t>(format_.sampleRate / 10);
    const std::vector<int16_t> heard = Microphone::capture(frames);
    double sum = 0;
    for (int16_t sample : heard)
        sum += static_cast<double>(sample) * sample;
    const double rms = heard.empty() ? 0 : std::sqrt(sum / heard.size()) / 32768.0;
    {
        std::lock_guard guard(lock_);
        samplesCaptured_ += static_cast<double>(frames);
        lastPower_ = rms > 0 ? static_cast<float>(std::max(-160.0, 20 * std::log10(rms))) : -160.0f;
    }
    if (buffer) {
        for (size_t i = 0; i < frames; ++i) {
            buffer->audioData[2 * i] = static_cast<uint8_t>(heard[i] & 0xFF);
            buffer->audioData[2 * i + 1] = static_cast<uint8_t>((heard[i] >> 8) & 0xFF);
        }
        buffer->audioDataByteSize = static_cast<uint32_t>(frames * format_.bytesPerFrame);
        callback_(*this, buffer, sampleTime, static_cast<uint32_t>(frames));
    }
    scheduleNext(generation);
}

void AudioInputQueue::stop(bool) {
    std::lock_guard guard(lock_);
    running_ = false;
    ++generation_;
}

void AudioInputQueue::dispose() {
    std::lock_guard guard(lock_);
    running_ = false;
    disposed_ = true;
    ++generation_;
    enqueued_.clear();
}

bool AudioInputQueue::isRunning() const {
    std::lock_guard guard(lock_);
    return running_;
}

bool AudioInputQueue::setLevelMetering(bool on) {
    std::lock_guard guard(lock_);
    metering_ = on;
    return true;
}

std::optional<float> AudioInputQueue::averagePower(uint32_t channel) const {
    std::lock_guard guard(lock_);
    if (channel >= format_.channelsPerFrame || !metering_)
        return std::nullopt;
    return lastPower_;
}

}  // namespace base
