// Stand-in for the platform's audio player and for the phone's speaker.
//
// A player plays WAV bytes (linear PCM). What it plays goes to the speaker: the speaker keeps
// every clip started, in order, for the test side, and hands each to its listener (the device
// page, which plays it to the person at the phone). Playing takes the clip's duration on the
// phone's clock (virtual time in tests); the delegate hears of the end on the main loop.
//
// Contract: a player is used from one thread at a time; its end is reported on the main
// loop. The speaker's functions may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"

namespace base {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) {}
};

class AudioPlayer final : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr when the bytes are not a WAV file of linear PCM.
    static std::shared_ptr<AudioPlayer> withData(const Data& wav);

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_.load(); }
    double duration() const;
    double currentTime() const;

    double volume = 1;
    int numberOfLoops = 0;
    bool meteringEnabled = false;
    // The average level of a channel in decibels; -160 for a channel it does not have.
    float averagePowerForChannel(uint32_t channel) const;
    std::weak_ptr<AudioPlayerDelegate> delegate;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    AudioPlayer() = default;
    void finish(uint64_t generation);

    std::vector<int16_t> samples_;
    int sampleRate_ = 8000;
    int channels_ = 1;
    // Atomic: the recording start stops a voice message from the record queue's thread while
    // its end may come on the main loop.
    std::atomic<bool> playing_ = false;
    double startedAt_ = 0;   // monotonic time the current run began
    double playedBefore_ = 0;  // seconds played before a pause
    std::atomic<uint64_t> generation_ = 0;
};

struct PlayedAudio {
    std::vector<int16_t> samples;  // interleaved
    int sampleRate = 8000;
    int channels = 1;
    double volume = 1;
};

class Speaker final {
public:
    Speaker() = delete;
    static std::vector<PlayedAudio> played();
    // Called with each clip as it starts (a WAV file's bytes), on the playing thread.
    static void setListener(std::function<void(const Data& wav, double volume)> listener);
    static void resetForTesting();
    // A WAV file of 16-bit PCM.
    static Data wavBytes(const std::vector<int16_t>& samples, int sampleRate, int channels);
};

}  // namespace base
