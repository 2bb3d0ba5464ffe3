#include "base/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "base/AudioFormat.h"
#include "base/AudioPlayer.h"
#include "base/DispatchQueue.h"
#include "base/Microphone.h"

namespace base {

namespace {

constexpr double kRecorderTick = 0.1;

}  // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::string& path, const AudioRecorderSettings& settings) {
    if (settings.formatID != kLinearPcmFormat || settings.sampleRate != 8000 || settings.channels != 1 ||
        settings.bitDepth != 16 || settings.bigEndian || settings.isFloat || path.empty())
        return nullptr;
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(path, settings));
}

AudioRecorder::AudioRecorder(std::string path, const AudioRecorderSettings& settings)
    : path_(std::move(path)), settings_(settings), queue_(DispatchQueue::create("audio recorder")) {}

AudioRecorder::~AudioRecorder() {
    std::lock_guard guard(lock_);
    recording_ = false;
    finishFile();
}

bool AudioRecorder::recordForDuration(double seconds) {
    {
        std::lock_guard guard(lock_);
        limit_ = seconds;
    }
    return record();
}

bool AudioRecorder::record() {
    if (!Microphone::isAvailable())
        return false;
    uint64_t generation;
    {
        std::lock_guard guard(lock_);
        if (recording_)
            return true;
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!file_) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        const Data header = Speaker::wavBytes({}, 8000, 1);
        std::fwrite(header.data(), 1, header.size(), file_);
        samples_ = 0;
        recording_ = true;
        generation = ++generation_;
    }
    Microphone::rewind();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    queue_->after(kRecorderTick, [weak, generation] {
        if (auto recorder = weak.lock())
            recorder->capture(generation);
    });
    return true;
}

void AudioRecorder::capture(uint64_t generation) {
    std::lock_guard guard(lock_);
    if (!recording_ || generation != generation_)
        return;
    size_t count = static_cast<size_t>(kRecorderTick * settings_.sampleRate);
    if (limit_ > 0)
        count = std::min(count, static_cast<size_t>(limit_ * settings_.sampleRate) - samples_);
    const std::vector<int16_t> heard = Microphone::capture(count);
    double sum = 0;
    for (int16_t sample : heard) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(sample & 0xFF), static_cast<uint8_t>((sample >> 8) & 0xFF)};
        std::fwrite(bytes, 1, 2, file_);
        sum += static_cast<double>(sample) * sample;
    }
    samples_ += heard.size();
    const double rms = heard.empty() ? 0 : std::sqrt(sum / heard.size()) / 32768.0;
    lastPower_ = rms > 0 ? static_cast<float>(std::max(-160.0, 20 * std::log10(rms))) : -160.0f;
    if (limit_ > 0 && samples_ >= static_cast<size_t>(limit_ * settings_.sampleRate)) {
        recording_ = false;
        finishFile();
        return;
    }
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    queue_->after(kRecorderTick, [weak, generation] {
        if (auto recorder = weak.lock())
            recorder->capture(generation);
    });
}

void AudioRecorder::finishFile() {
    if (!file_)
        return;
    // The header's sizes now that the data is complete.
    const uint32_t dataSize = static_cast<uint32_t>(samples_ * 2);
    const uint8_t riff[4] = {static_cast<uint8_t>(36 + dataSize), static_cast<uint8_t>((36 + dataSize) >> 8),
                             static_cast<uint8_t>((36 + dataSize) >> 16), static_cast<uint8_t>((36 + dataSize) >> 24)};
    const uint8_t data[4] = {static_cast<uint8_t>(dataSize), static_cast<uint8_t>(dataSize >> 8),
                             static_cast<uint8_t>(dataSize >> 16), static_cast<uint8_t>(dataSize >> 24)};
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(riff, 1, 4, file_);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(data, 1, 4, file_);
    std::fclose(file_);
    file_ = nullptr;
}

void AudioRecorder::stop() {
    std::lock_guard guard(lock_);
    recording_ = false;
    ++generation_;
    finishFile();
}

bool AudioRecorder::isRecording() const {
    std::lock_guard guard(lock_);
    return recording_;
}

double AudioRecorder::currentTime() const {
    std::lock_guard guard(lock_);
    return static_cast<double>(samples_) / settings_.sampleRate;
}

float AudioRecorder::averagePowerForChannel(uint32_t channel) const {
    std::lock_guard guard(lock_);
    if (!meteringEnabled || channel >= static_cast<uint32_t>(settings_.channels))
        return -160;
    return lastPower_;
}

}  // namespace base
