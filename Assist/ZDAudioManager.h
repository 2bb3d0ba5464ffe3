// The messenger's sounds: voice messages decoded from their downloaded AMR files into WAV files
// beside them and played one at a time through the phone's speaker, the end of each told to
// whoever started it; and short notification sounds of the app package.
//
// Contract:
// - Main thread, except the decoding, which runs on a global queue; its handler always runs on
//   the main loop, whether or not anything was decoded.
// - The voice file of a URL is the permanent download cache's file for it; its audio is that
//   path with ".wav" appended. A WAV file that exists is never decoded again; a decoding that
//   fails leaves none (it is written under another name and renamed when whole).
// - One playback at a time: starting another first tells the current delegate its playback
//   ended. The delegate is not retained; the context is the caller's token, handed back as given.
// - Notification sound ids are made once per sound name and kept.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/AudioPlayer.h"

class ZDAudioPlayerDelegate {
public:
    virtual ~ZDAudioPlayerDelegate() = default;
    virtual void playerDidFinishPlayWithContext(const std::any& context) = 0;
};

class ZDAudioManager final : public base::AudioPlayerDelegate, public std::enable_shared_from_this<ZDAudioManager> {
public:
    static std::shared_ptr<ZDAudioManager> sharedInstance();

    // The decoded audio's path of a voice message URL; "" when no cache path can be made.
    static std::string wavPathForURL(const std::string& url);
    // Decodes the downloaded voice file of the URL into its WAV file unless that exists, then
    // runs the handler on the main loop.
    static void decodeAMRFileForURL(const std::string& url, std::function<void()> completionHandler);

    // Ends the current playback (telling its delegate), then plays the WAV file of the URL.
    // True when it could be opened and playing started; the delegate and context are kept
    // either way, to be told when this playback (or the next start) ends.
    bool playSoundURL(const std::string& url, const std::weak_ptr<ZDAudioPlayerDelegate>& delegate,
                      const std::any& context);
    // Ends the current playback as if it finished; nothing when nothing is loaded.
    void stopPlayer();
    // Stops a running playback without telling anybody, and forgets delegate and context.
    void clear();
    // "name.ext": a sound file of the app package, played as a system sound.
    void playNotifySound(const std::string& sound);
    void vibrate();

    // The player's end, and an interruption (a call) that pauses and then resumes it.
    void audioPlayerDidFinishPlaying(base::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption();
    void audioPlayerEndInterruption();

    const std::shared_ptr<base::AudioPlayer>& soundPlayer() const { return soundPlayer_; }

    ZDAudioManager(const ZDAudioManager&) = delete;
    ZDAudioManager& operator=(const ZDAudioManager&) = delete;

private:
    ZDAudioManager() = default;
    void finishPlayback();

    std::map<std::string, uint32_t> notifySoundIds_;
    std::shared_ptr<base::AudioPlayer> soundPlayer_;
    std::weak_ptr<ZDAudioPlayerDelegate> delegate_;
    std::any context_;
};
