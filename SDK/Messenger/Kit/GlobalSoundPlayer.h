// Voice playback and message sounds.
//
// - AudioPlayer plays WAV bytes through the platform player; made from bytes, or from the URL
//   of a voice message, which it downloads (synchronously), decodes from AMR and keeps in the
//   voice cache under the URL, so a message is decoded once.
// - GlobalSoundPlayer holds the one voice message playing; the recording start stops it.
// - SoundEffect is a short sound of the package made into a system sound (silent while a
//   recording is in progress), and the vibrate alert.
//
// Contract: AudioPlayer and GlobalSoundPlayer are used from one thread at a time (the main
// thread, and the record queue's is-playing test and stop); the slot is created under a lock
// and guards the player it holds.
// The player's delegate is the platform player's and is held weakly.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/AudioPlayer.h"
#include "base/Data.h"

namespace messenger {

class AudioPlayer final {
public:
    static std::shared_ptr<AudioPlayer> initAudioPlayerWithData(const base::Data& data,
                                                                const std::weak_ptr<base::AudioPlayerDelegate>& delegate);
    // The cached WAV bytes of the URL, or its download decoded; nullptr when neither works.
    static std::shared_ptr<AudioPlayer> initAudioPlayerWithSDCacheKey(const std::string& url,
                                                                      const std::weak_ptr<base::AudioPlayerDelegate>& delegate);

    bool startPlay();
    void pausePlay();
    void stopPlaying();
    bool isPlaying() const;
    float getSoundTimeLenth() const;
    float averagePowerForChannel(uint32_t channel) const;

    std::shared_ptr<base::AudioPlayer> audioPlayer;
    std::weak_ptr<base::AudioPlayerDelegate> delegate;

private:
    base::Data data_;
    bool paused_ = false;
};

class GlobalSoundPlayer final {
public:
    static std::shared_ptr<GlobalSoundPlayer> sharedSoundPlayer();
    void playerSoundWithKey(const std::string& url, const std::weak_ptr<base::AudioPlayerDelegate>& delegate);
    void stopPlaySound();
    bool isPlaying() const;

private:
    mutable std::mutex lock_;  // the slot is read from the record queue's thread too
    std::shared_ptr<AudioPlayer> player_;
};

class SoundEffect final {
public:
    static std::shared_ptr<SoundEffect> soundEffectWithContentsOfFile(const std::optional<std::string>& path);
    static std::shared_ptr<SoundEffect> initWithContentsOfFile(const std::string& path);
    ~SoundEffect();
    void play();
    void vibration();
    uint32_t soundID() const { return soundID_; }

private:
    explicit SoundEffect(uint32_t soundID) : soundID_(soundID) {}
    uint32_t soundID_;
};

// The voice cache: decoded voice messages (WAV bytes) by URL, in memory and in the caches
// folder (files named by a digest of the URL).
std::optional<base::Data> cachedVoiceData(const std::string& url);
void storeVoiceData(const std::string& url, const base::Data& wav);

}  // namespace messenger

void resetGlobalSoundPlayerForTesting();
