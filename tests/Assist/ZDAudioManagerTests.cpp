// The messenger's sounds: a downloaded voice message (a real AMR file made with the codec) is
// decoded once into its WAV file beside the cached download; voice messages play one at a
// time through the speaker stand-in and tell their starter when they end; calls pause them;
// notification sounds are the package's files, made into system sounds once.
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDAudioManager.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Messenger/Kit/AmrFile.h"
#include "base/AppLog.h"
#include "base/AudioPlayer.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "net/HttpRequest.h"
#include "support/TestEnvironment.h"

namespace {

class Ends : public ZDAudioPlayerDelegate {
public:
    void playerDidFinishPlayWithContext(const std::any& context) override {
        ended.push_back(context.has_value() ? std::any_cast<int>(context) : -1);
    }
    std::vector<int> ended;
};

// Where the permanent download cache files the reply of a URL.
std::string downloadPath(const std::string& url) {
    auto request = net::HttpRequest::create(url);
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    const std::string path = ZDURLCache::permanenceCache()->pathToStoreCachedResponseDataForRequest(*request);
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(base::createDirectories(base::deletingLastPathComponent(path)));
    return path;
}

// Puts a voice message of `seconds` (a 440 Hz tone) into the download cache as the codec
// writes it, and answers its URL.
std::string cacheVoiceMessage(const std::string& url, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(8000 * seconds));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 8000));
    const std::string voicePath = downloadPath(url);
    const std::string pcmPath = voicePath + ".pcm.wav";
    EXPECT_TRUE(base::writeFileAtomically(pcmPath, base::Speaker::wavBytes(samples, 8000, 1)));
    EXPECT_EQ(messenger::EncodeWavFileToAmrFile(pcmPath.c_str(), voicePath.c_str()), 0);
    base::removeItem(pcmPath);
    return url;
}

class ZDAudioManagerTest : public testing::Test {
protected:
    void decode(const std::string& url) {
        bool done = false;
        ZDAudioManager::decodeAMRFileForURL(url, [&] {
            EXPECT_TRUE(base::RunLoop::isMainThread());
            done = true;
        });
        ASSERT_TRUE(env.runUntil([&] { return done; }));
    }
    test::TestEnvironment env;
    std::shared_ptr<ZDAudioManager> manager = ZDAudioManager::sharedInstance();
    std::shared_ptr<Ends> ends = std::make_shared<Ends>();
};

TEST_F(ZDAudioManagerTest, VoiceIsDecodedOnceIntoAWavBesideTheDownload) {
    const std::string url = cacheVoiceMessage("http://media.darev.example/voice/a.amr", 1.0);
    const std::string wav = ZDAudioManager::wavPathForURL(url);
    EXPECT_EQ(wav, ZDURLCache::permanenceCache()->pathToCachedResponseDataForURL(url) + ".wav");
    decode(url);
    auto bytes = base::readFile(wav);
    ASSERT_TRUE(bytes);
    auto player = base::AudioPlayer::withData(*bytes);
    ASSERT_TRUE(player) << "16-bit PCM WAV";
    EXPECT_EQ(player->sampleRate(), 8000);
    EXPECT_EQ(player->channels(), 1);
    EXPECT_NEAR(player->duration(), 1.0, 0.05);

    // A second decoding leaves the file as it is, and still answers on the main loop.
    ASSERT_TRUE(base::writeFileAtomically(wav, std::string_view("kept")));
    decode(url);
    EXPECT_EQ(base::readTextFile(wav), "kept");
}

TEST_F(ZDAudioManagerTest, AFileThatIsNoVoiceLeavesNoWavAndCannotPlay) {
    const std::string url = "http://media.darev.example/voice/broken.amr";
    ASSERT_TRUE(base::writeFileAtomically(downloadPath(url), std::string_view("<html>not found</html>")));
    decode(url);
    EXPECT_FALSE(base::fileExists(ZDAudioManager::wavPathForURL(url)));
    EXPECT_FALSE(base::fileExists(ZDAudioManager::wavPathForURL(url) + ".part"));
    decode("http://media.darev.example/voice/never-downloaded.amr");  // the handler still runs

    EXPECT_FALSE(manager->playSoundURL(url, ends, 7));
    EXPECT_FALSE(manager->soundPlayer());
    // The screen then stops; the row it gave stays recorded and hears of the next start.
    manager->stopPlayer();
    EXPECT_TRUE(ends->ended.empty());
    const std::string good = cacheVoiceMessage("http://media.darev.example/voice/b.amr", 0.5);
    decode(good);
    EXPECT_TRUE(manager->playSoundURL(good, ends, 8));
    EXPECT_EQ(ends->ended, std::vector<int>{7});
}

TEST_F(ZDAudioManagerTest, OneVoiceAtATimeAndEveryStarterHearsItsEnd) {
    const std::string a = cacheVoiceMessage("http://media.darev.example/voice/a.amr", 2.0);
    const std::string b = cacheVoiceMessage("http://media.darev.example/voice/b.amr", 1.0);
    decode(a);
    decode(b);
    auto other = std::make_shared<Ends>();
    ASSERT_TRUE(manager->playSoundURL(a, ends, 1));
    EXPECT_TRUE(manager->soundPlayer()->isPlaying());
    ASSERT_TRUE(manager->playSoundURL(b, other, 2));
    EXPECT_EQ(ends->ended, std::vector<int>{1}) << "A's row learns that it ended before B starts";
    EXPECT_TRUE(other->ended.empty());
    EXPECT_EQ(base::Speaker::played().size(), 2u);

    env.fastForwardBy(1.5);  // B ends by itself
    EXPECT_EQ(other->ended, std::vector<int>{2});
    EXPECT_FALSE(manager->soundPlayer());

    // stopPlayer with nothing loaded does nothing; with a player it is a natural end.
    manager->stopPlayer();
    EXPECT_EQ(other->ended.size(), 1u);
    ASSERT_TRUE(manager->playSoundURL(a, ends, 3));
    manager->stopPlayer();
    EXPECT_EQ(ends->ended, (std::vector<int>{1, 3}));
    env.fastForwardBy(3);
    EXPECT_EQ(ends->ended.size(), 2u) << "a stopped player does not end twice";

    // clear stops silently.
    ASSERT_TRUE(manager->playSoundURL(a, ends, 4));
    manager->clear();
    EXPECT_FALSE(manager->soundPlayer());
    env.fastForwardBy(3);
    EXPECT_EQ(ends->ended.size(), 2u);
}

TEST_F(ZDAudioManagerTest, ACallPausesTheVoiceAndItResumesAfterwards) {
    const std::string a = cacheVoiceMessage("http://media.darev.example/voice/a.amr", 2.0);
    decode(a);
    ASSERT_TRUE(manager->playSoundURL(a, ends, 1));
    env.fastForwardBy(0.5);
    manager->audioPlayerBeginInterruption();
    EXPECT_FALSE(manager->soundPlayer()->isPlaying());
    env.fastForwardBy(10);
    EXPECT_TRUE(ends->ended.empty()) << "paused, not ended";
    manager->audioPlayerEndInterruption();
    EXPECT_TRUE(manager->soundPlayer()->isPlaying());
    EXPECT_NEAR(manager->soundPlayer()->currentTime(), 0.5, 0.05);
    env.fastForwardBy(1.6);
    EXPECT_EQ(ends->ended, std::vector<int>{1});
}

TEST_F(ZDAudioManagerTest, NotifySoundsAreThePackagesOwnAndMadeOnce) {
    base::AppLogCapture log;
    manager->playNotifySound("sent.caf");
    manager->playNotifySound("sendplugin.caf");
    manager->playNotifySound("sent.caf");
    manager->playNotifySound("missing.caf");
    manager->playNotifySound("noextension");
    manager->vibrate();
    const auto sounds = base::playedSounds();
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].name, "sent.caf");
    EXPECT_EQ(sounds[1].name, "sendplugin.caf");
    EXPECT_NE(sounds[0].soundID, sounds[1].soundID);
    EXPECT_EQ(sounds[2].soundID, sounds[0].soundID) << "the id is kept per sound";
    EXPECT_EQ(sounds[3].soundID, base::kSystemSoundIDVibrate);
    // A sound missing from the package says so.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ZDAudioManager: no playable sound missing.caf in the package"});
}

}  // namespace
