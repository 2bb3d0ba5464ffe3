#include "Assist/ZDAudioManager.h"

#include <cstdio>

#include "Assist/TestingReset.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Messenger/Kit/AmrFile.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/SystemSound.h"

namespace {

base::SharedInstance<ZDAudioManager>& sharedAudioManagerSlot() {
    static auto* slot = new base::SharedInstance<ZDAudioManager>();
    return *slot;
}

}  // namespace

std::shared_ptr<ZDAudioManager> ZDAudioManager::sharedInstance() {
    return sharedAudioManagerSlot().get([] { return std::shared_ptr<ZDAudioManager>(new ZDAudioManager); });
}

void resetZDAudioManagerForTesting() { sharedAudioManagerSlot().resetForTesting(); }

std::string ZDAudioManager::wavPathForURL(const std::string& url) {
    const std::string voicePath = ZDURLCache::permanenceCache()->pathToCachedResponseDataForURL(url);
    return voicePath.empty() ? std::string() : voicePath + ".wav";
}

void ZDAudioManager::decodeAMRFileForURL(const std::string& url, std::function<void()> completionHandler) {
    base::DispatchQueue::global()->async([url, completionHandler = std::move(completionHandler)]() mutable {
        const std::string voicePath = ZDURLCache::permanenceCache()->pathToCachedResponseDataForURL(url);
        if (!voicePath.empty()) {
            const std::string wavPath = voicePath + ".wav";
            if (!base::fileExists(wavPath)) {
                // Written whole under another name first, so a reader never finds half a file
                // and a failed decoding leaves nothing to be taken for done.
                const std::string partPath = wavPath + ".part";
                if (messenger::DecodeAmrFileToWavFile(voicePath.c_str(), partPath.c_str()) > 0)
                    std::rename(partPath.c_str(), wavPath.c_str());
                else
                    std::remove(partPath.c_str());
            }
        }
        base::dispatchMain([handler = std::move(completionHandler)] {
            if (handler) handler();
        });
    });
}

bool ZDAudioManager::playSoundURL(const std::string& url, const std::weak_ptr<ZDAudioPlayerDelegate>& delegate,
                                  const std::any& context) {
    if (soundPlayer_) {
        soundPlayer_->stop();
        soundPlayer_.reset();
    }
    if (auto current = delegate_.lock()) current->playerDidFinishPlayWithContext(context_);
    std::shared_ptr<base::AudioPlayer> player;
    const std::string wavPath = wavPathForURL(url);
    if (!wavPath.empty())
        if (auto bytes = base::readFile(wavPath)) player = base::AudioPlayer::withData(*bytes);
    delegate_ = delegate;
    context_ = context;
    if (!player) return false;
    player->delegate = weak_from_this();
    soundPlayer_ = player;
    return player->play();
}

void ZDAudioManager::finishPlayback() {
    auto delegate = delegate_.lock();
    std::any context = std::move(context_);
    delegate_.reset();
    context_.reset();
    soundPlayer_.reset();
    if (delegate) delegate->playerDidFinishPlayWithContext(context);
}

void ZDAudioManager::stopPlayer() {
    if (!soundPlayer_) return;
    soundPlayer_->stop();
    finishPlayback();
}

void ZDAudioManager::audioPlayerDidFinishPlaying(base::AudioPlayer& player, bool) {
    if (soundPlayer_.get() != &player) return;  // an earlier player's late end
    finishPlayback();
}

void ZDAudioManager::clear() {
    if (soundPlayer_) {
        soundPlayer_->stop();
        soundPlayer_.reset();
    }
    delegate_.reset();
    context_.reset();
}

void ZDAudioManager::audioPlayerBeginInterruption() {
    if (soundPlayer_) soundPlayer_->pause();
}

void ZDAudioManager::audioPlayerEndInterruption() {
    if (soundPlayer_) soundPlayer_->play();
}

void ZDAudioManager::playNotifySound(const std::string& sound) {
    const auto dot = sound.find('.');
    if (dot == std::string::npos) return;  // a sound is named with its extension
    auto found = notifySoundIds_.find(sound);
    if (found == notifySoundIds_.end()) {
        const std::string path = base::Bundle::pathForResource(sound.substr(0, dot), sound.substr(dot + 1));
        const uint32_t id = path.empty() ? 0 : base::createSystemSoundID(path);
        if (id == 0) {  // not kept, so a later call tries again
            base::appLogf("ZDAudioManager: no playable sound %s in the package", sound.c_str());
            return;
        }
        found = notifySoundIds_.emplace(sound, id).first;
    }
    base::playSystemSound(found->second);
}

void ZDAudioManager::vibrate() { base::playSystemSound(base::kSystemSoundIDVibrate); }
