#include "base/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace base {

namespace {

struct SpeakerRecord {
    std::mutex lock;
    std::vector<PlayedAudio> played;
    std::function<void(const Data&, double)> listener;
};

SpeakerRecord& speakerState() {
    static SpeakerRecord state;
    return state;
}

uint32_t playerLe32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24); }
uint16_t playerLe16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

void wavPutLe(Data& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::withData(const Data& wav) {
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    std::shared_ptr<AudioPlayer> player(new AudioPlayer());
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        const size_t size = playerLe32(wav.data() + at + 4);
        const uint8_t* body = wav.data() + at + 8;
        const size_t available = std::min(size, wav.size() - at - 8);
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && available >= 16) {
            if (playerLe16(body) != 1 || playerLe16(body + 14) != 16 || playerLe16(body + 2) == 0)
                return nullptr;
            player->channels_ = playerLe16(body + 2);
            player->sampleRate_ = static_cast<int>(playerLe32(body + 4));
            haveFormat = player->sampleRate_ > 0;
        } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            if (!haveFormat)
                return nullptr;
            player->samples_.resize(available / 2);
            for (size_t i = 0; i < player->samples_.size(); ++i)
                player->samples_[i] = static_cast<int16_t>(playerLe16(body + 2 * i));
            return player;
        }
        at += 8 + size + (size & 1);
    }
    return nullptr;
}

double AudioPlayer::duration() const {
    return static_cast<double>(samples_.size()) / channels_ / sampleRate_;
}

double AudioPlayer::currentTime() const {
    return playing_ ? playedBefore_ + (Clock::monotonic() - startedAt_) : playedBefore_;
}

bool AudioPlayer::play() {
    if (playing_)
        return true;
    playing_ = true;
    startedAt_ = Clock::monotonic();
    const uint64_t generation = ++generation_;
    if (playedBefore_ == 0) {
        std::function<void(const Data&, double)> listener;
        {
            SpeakerRecord& state = speakerState();
            std::lock_guard guard(state.lock);
            state.played.push_back({samples_, sampleRate_, channels_, volume});
            listener = state.listener;
        }
        if (listener)
            listener(Speaker::wavBytes(samples_, sampleRate_, channels_), volume);
    }
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    dispatchMainAfter(std::max(0.0, duration() * (numberOfLoops + 1) - playedBefore_), [weak, generation] {
        if (auto player = weak.lock())
            player->finish(generation);
    });
    return true;
}

void AudioPlayer::finish(uint64_t generation) {
    if (!playing_ || generation != generation_)
        return;
    playing_ = false;
    playedBefore_ = 0;
    if (auto listener = delegate.lock())
        listener->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::pause() {
    if (!playing_)
        return;
    playedBefore_ = currentTime();
    playing_ = false;
    ++generation_;
}

void AudioPlayer::stop() {
    playing_ = false;
    playedBefore_ = 0;
    ++generation_;
}

float AudioPlayer::averagePowerForChannel(uint32_t channel) const {
    if (channel >= static_cast<uint32_t>(channels_) || !playing_ || samples_.empty())
        return -160;
    const size_t frame = static_cast<size_t>(currentTime() * sampleRate_) * channels_;
    const size_t from = std::min(frame, samples_.size());
    const size_t to = std::min(from + static_cast<size_t>(sampleRate_ / 10) * channels_, samples_.size());
    double sum = 0;
    size_t count = 0;
    for (size_t i = from + channel; i < to; i += channels_, ++count)
        sum += static_cast<double>(samples_[i]) * samples_[i];
    const double rms = count ? std::sqrt(sum / count) / 32768.0 : 0;
    return rms > 0 ? static_cast<float>(std::max(-160.0, 20 * std::log10(rms))) : -160.0f;
}

std::vector<PlayedAudio> Speaker::played() {
    std::lock_guard guard(speakerState().lock);
    return speakerState().played;
}

void Speaker::setListener(std::function<void(const Data&, double)> listener) {
    std::lock_guard guard(speakerState().lock);
    speakerState().listener = std::move(listener);
}

void Speaker::resetForTesting() {
    std::lock_guard guard(speakerState().lock);
    speakerState().played.clear();
    speakerState().listener = nullptr;
}

Data Speaker::wavBytes(const std::vector<int16_t>& samples, int sampleRate, int channels) {
    Data out;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    wavPutLe(out, 36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    wavPutLe(out, 16, 4);
    wavPutLe(out, 1, 2);
    wavPutLe(out, static_cast<uint32_t>(channels), 2);
    wavPutLe(out, static_cast<uint32_t>(sampleRate), 4);
    wavPutLe(out, static_cast<uint32_t>(sampleRate * channels * 2), 4);
    wavPutLe(out, static_cast<uint32_t>(channels * 2), 2);
    wavPutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    wavPutLe(out, dataSize, 4);
    for (int16_t sample : samples)
        wavPutLe(out, static_cast<uint16_t>(sample), 2);
    return out;
}

}  // namespace base
