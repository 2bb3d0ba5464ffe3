#include "SDK/Messenger/Kit/GlobalSoundPlayer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "SDK/Messenger/Kit/AmrFile.h"
#include "SDK/Messenger/Kit/AudioRecordManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "base/AppLog.h"
#include "base/AudioSession.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/SystemSound.h"
#include "net/HttpRequest.h"

namespace messenger {

namespace {

struct VoiceSlotState {
    std::mutex lock;
    std::shared_ptr<GlobalSoundPlayer> shared;
    std::map<std::string, base::Data> voices;  // the voice cache in memory
};

VoiceSlotState& voiceSlot() {
    static VoiceSlotState state;
    return state;
}

std::string voiceCacheFolder() { return base::Sandbox::caches() + "/VoiceCache"; }

std::optional<base::Data> readVoiceFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return base::Data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<base::Data> cachedVoiceData(const std::string& url) {
    {
        std::lock_guard guard(voiceSlot().lock);
        if (auto found = voiceSlot().voices.find(url); found != voiceSlot().voices.end())
            return found->second;
    }
    auto stored = readVoiceFile(voiceCacheFolder() + "/" + base::md5Hex(url));
    if (stored) {
        std::lock_guard guard(voiceSlot().lock);
        voiceSlot().voices[url] = *stored;
    }
    return stored;
}

void storeVoiceData(const std::string& url, const base::Data& wav) {
    {
        std::lock_guard guard(voiceSlot().lock);
        voiceSlot().voices[url] = wav;
    }
    std::error_code error;
    std::filesystem::create_directories(voiceCacheFolder(), error);
    base::writeFileAtomically(voiceCacheFolder() + "/" + base::md5Hex(url), wav);
}

// --- AudioPlayer ------------------------------------------------------------------------------

std::shared_ptr<AudioPlayer> AudioPlayer::initAudioPlayerWithData(const base::Data& data,
                                                                  const std::weak_ptr<base::AudioPlayerDelegate>& delegate) {
    auto player = std::make_shared<AudioPlayer>();
    player->data_ = data;
    player->delegate = delegate;
    return player;
}

std::shared_ptr<AudioPlayer> AudioPlayer::initAudioPlayerWithSDCacheKey(
    const std::string& url, const std::weak_ptr<base::AudioPlayerDelegate>& delegate) {
    std::optional<base::Data> wav = cachedVoiceData(url);
    if (!wav) {
        auto request = net::HttpRequest::create(url);
        if (!request || !request->startSynchronous() || request->responseStatusCode() != 200) {
            base::appLogf("voice message download failed (status %d)", request ? request->responseStatusCode() : 0);
            return nullptr;
        }
        const std::string folder = base::Sandbox::library() + "/" + kRecordingFolderName;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string amrPath = folder + "/play.amr";
        const std::string wavPath = folder + "/play.wav";
        // Files of an earlier message must not stand in for this one.
        std::filesystem::remove(wavPath, error);
        if (!base::writeFileAtomically(amrPath, request->responseData()) ||
            DecodeAmrFileToWavFile(amrPath.c_str(), wavPath.c_str()) <= 0) {
            base::appLog("voice message is not AMR");
            return nullptr;
        }
        wav = readVoiceFile(wavPath);
        if (!wav)
            return nullptr;
        storeVoiceData(url, *wav);
    }
    return initAudioPlayerWithData(*wav, delegate);
}

bool AudioPlayer::startPlay() {
    if (paused_ && audioPlayer) {
        paused_ = false;
        return audioPlayer->play();
    }
    base::AudioSession::setActive(true);
    // The category the user's settings name (the playback one unless changed).
    base::AudioSession::setCategory(DataEnvironment::sharedDataEnvironment().getAudioCategory());
    const std::string route = base::AudioSession::currentRoute();
    if (route.empty())
        base::appLog("AudioRoute: SILENT, do nothing!");
    else
        base::appLogf("AudioRoute: %s", route.c_str());
    base::AudioSession::setMixWithOthers(false);
    if (!audioPlayer)
        audioPlayer = base::AudioPlayer::withData(data_);
    if (!audioPlayer)
        return false;
    audioPlayer->volume = 0.5;
    audioPlayer->numberOfLoops = 0;
    audioPlayer->delegate = delegate;
    audioPlayer->prepareToPlay();
    paused_ = false;
    return audioPlayer->play();
}

void AudioPlayer::pausePlay() {
    paused_ = true;
    if (audioPlayer)
        audioPlayer->pause();
}

void AudioPlayer::stopPlaying() {
    if (audioPlayer)
        audioPlayer->stop();
    paused_ = false;
}

bool AudioPlayer::isPlaying() const { return audioPlayer && audioPlayer->isPlaying(); }

float AudioPlayer::getSoundTimeLenth() const {
    auto probe = base::AudioPlayer::withData(data_);
    return probe ? static_cast<float>(probe->duration()) : 0;
}

float AudioPlayer::averagePowerForChannel(uint32_t channel) const {
    return audioPlayer ? audioPlayer->averagePowerForChannel(channel) : -160;
}

// --- GlobalSoundPlayer --------------------------------------------------------------------

std::shared_ptr<GlobalSoundPlayer> GlobalSoundPlayer::sharedSoundPlayer() {
    std::lock_guard guard(voiceSlot().lock);
    if (!voiceSlot().shared)
        voiceSlot().shared = std::make_shared<GlobalSoundPlayer>();
    return voiceSlot().shared;
}

void GlobalSoundPlayer::playerSoundWithKey(const std::string& url,
                                           const std::weak_ptr<base::AudioPlayerDelegate>& delegate) {
    stopPlaySound();
    auto player = AudioPlayer::initAudioPlayerWithSDCacheKey(url, delegate);
    if (player)
        player->startPlay();
    // Held only once it plays: the record queue's thread may look at it from then on.
    std::lock_guard guard(lock_);
    player_ = std::move(player);
}

void GlobalSoundPlayer::stopPlaySound() {
    std::shared_ptr<AudioPlayer> player;
    {
        std::lock_guard guard(lock_);
        player = std::move(player_);
    }
    if (player)
        player->stopPlaying();
}

bool GlobalSoundPlayer::isPlaying() const {
    std::shared_ptr<AudioPlayer> player;
    {
        std::lock_guard guard(lock_);
        player = player_;
    }
    return player && player->isPlaying();
}

// --- SoundEffect --------------------------------------------------------------------------

std::shared_ptr<SoundEffect> SoundEffect::soundEffectWithContentsOfFile(const std::optional<std::string>& path) {
    if (!path)
        return nullptr;
    return initWithContentsOfFile(*path);
}

std::shared_ptr<SoundEffect> SoundEffect::initWithContentsOfFile(const std::string& path) {
    if (path.empty()) {
        base::appLogf("NSURL is nil for path: %s", path.c_str());
        return nullptr;
    }
    const uint32_t soundID = base::createSystemSoundID(path);
    if (soundID == 0) {
        base::appLogf("Error %d loading sound at path: %s", -1, path.c_str());
        return nullptr;
    }
    return std::shared_ptr<SoundEffect>(new SoundEffect(soundID));
}

SoundEffect::~SoundEffect() { base::disposeSystemSoundID(soundID_); }

void SoundEffect::play() {
    if (AudioRecordManager::isRecordProcessing())
        return;
    base::AudioSession::setCategory(base::kAudioSessionCategoryPlayback);
    base::AudioSession::setMixWithOthers(false);
    base::playSystemSound(soundID_);
}

void SoundEffect::vibration() { base::playSystemSound(base::kSystemSoundIDVibrate); }

}  // namespace messenger

void resetGlobalSoundPlayerForTesting() {
    using namespace messenger;
    std::lock_guard guard(voiceSlot().lock);
    voiceSlot().shared.reset();
    voiceSlot().voices.clear();
}
