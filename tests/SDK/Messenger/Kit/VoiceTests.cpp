// Voice messages: the AMR file tools through the real codec, recording from the microphone
// stand-in to AMR while capturing, the record operations and their delegate calls, playback
// of a downloaded voice message to the speaker stand-in, and the message sounds.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/AmrFile.h"
#include "SDK/Messenger/Kit/AudioRecordManager.h"
#include "SDK/Messenger/Kit/AudioRecorder.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/GlobalSoundPlayer.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "base/AppLog.h"
#include "base/AudioPlayer.h"
#include "base/AudioSession.h"
#include "base/DispatchQueue.h"
#include "base/Microphone.h"
#include "base/Sandbox.h"
#include "base/SystemSound.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using namespace messenger;

std::vector<int16_t> tone(size_t count, double frequency = 440, double amplitude = 8000) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * i / 8000.0));
    return samples;
}

std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string wavOf(const std::vector<int16_t>& samples) {
    const base::Data wav = base::Speaker::wavBytes(samples, 8000, 1);
    return std::string(wav.begin(), wav.end());
}

uint32_t le32At(const std::string& bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

std::vector<int16_t> samplesOfWav(const std::string& bytes) {
    std::vector<int16_t> samples;
    for (size_t at = kWavHeaderBytes; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) | (bytes[at + 1] << 8)));
    return samples;
}

double rms(const std::vector<int16_t>& samples, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return samples.size() > from ? std::sqrt(sum / (samples.size() - from)) : 0;
}

class AmrFileTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return base::Sandbox::tmp() + "/" + name; }
    test::TestEnvironment env;
};

TEST_F(AmrFileTest, WavToAmrAndBackThroughTheCodec) {
    // One second of a tone after a WAV header: the header is not audio, so 50 frames, not 51.
    writeBytes(path("in.wav"), wavOf(tone(8000)));
    ASSERT_EQ(EncodeWavFileToAmrFile(path("in.wav").c_str(), path("out.amr").c_str()), 0);
    const std::string amr = bytesOf(path("out.amr"));
    ASSERT_EQ(amr.size(), kAmrMagicLength + 50 * 18);
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    EXPECT_EQ((static_cast<unsigned char>(amr[6]) >> 3) & 15, 3) << "mode 3 frames";

    ASSERT_EQ(DecodeAmrFileToWavFile(path("out.amr").c_str(), path("back.wav").c_str()), 50);
    const std::string wav = bytesOf(path("back.wav"));
    ASSERT_EQ(wav.size(), kWavHeaderBytes + 50 * 320);
    EXPECT_EQ(le32At(wav, 4), 40u + 50 * 320);
    EXPECT_EQ(le32At(wav, 16), 20u);
    EXPECT_EQ(le32At(wav, 44), 50u * 320);
    // The speech codec keeps the tone's loudness (after its first frames settle).
    const double level = rms(samplesOfWav(wav), 800);
    EXPECT_GT(level, 0.5 * rms(tone(8000)));
    EXPECT_LT(level, 1.5 * rms(tone(8000)));
}

TEST_F(AmrFileTest, ShortLastReadIsCompletedWithSilence) {
    // A loud frame, then 10 samples: the last frame must not repeat the loud samples.
    std::vector<int16_t> samples = tone(160 * 20, 440, 12000);
    samples.resize(samples.size() + 10, 0);
    writeBytes(path("raw.pcm"), std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
    ASSERT_EQ(EncodeWavFileToAmrFile(path("raw.pcm").c_str(), path("short.amr").c_str()), 0);
    EXPECT_EQ(bytesOf(path("short.amr")).size(), kAmrMagicLength + 21 * 18);
    ASSERT_EQ(DecodeAmrFileToWavFile(path("short.amr").c_str(), path("short.wav").c_str()), 21);
    const std::vector<int16_t> decoded = samplesOfWav(bytesOf(path("short.wav")));
    const std::vector<int16_t> last(decoded.end() - 100, decoded.end());
    EXPECT_LT(rms(last), 0.2 * rms(tone(160, 440, 12000)));
}

TEST_F(AmrFileTest, StreamingEncoderConsumesWholeFrames) {
    ASSERT_EQ(PrepareEncode(path("stream.amr").c_str()), 0);
    const std::vector<int16_t> pcm = tone(400);
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
    EXPECT_EQ(EncodeData(bytes, 700), 640);
    EXPECT_EQ(EncodeData(bytes, 100), 100);
    EXPECT_EQ(EncodeData(bytes, 0), 0);
    EXPECT_EQ(EndEncode(), 0);
    EXPECT_EQ(EndEncode(), -1);
    EXPECT_EQ(bytesOf(path("stream.amr")).size(), kAmrMagicLength + 3 * 18);
    EXPECT_EQ(PrepareEncode((path("missing") + "/x.amr").c_str()), -1);
    EXPECT_EQ(EndEncode(), -1);
}

TEST_F(AmrFileTest, DecoderEdgeCases) {
    const std::string mode7(1, '\x3C');
    const std::string mode3(1, '\x1C');
    struct Case {
        const char* name;
        std::string bytes;
        int frames;
        bool wavMade;
    } cases[] = {
        {"magic only", "#!AMR\n", 1, true},
        {"not AMR", "RIFF....", 0, false},
        {"mode 7, a mode 3 frame skipped, mode 7", "#!AMR\n" + mode7 + std::string(31, '\0') + mode3 +
                                                         std::string(17, '\0') + mode7 + std::string(31, '\0'),
         2, true},
        {"first frame without a size", "#!AMR\n" + std::string(1, '\x7C') + std::string(40, '\0'), 0, false},
    };
    for (const Case& c : cases) {
        writeBytes(path("case.amr"), c.bytes);
        std::filesystem::remove(path("case.wav"));
        EXPECT_EQ(DecodeAmrFileToWavFile(path("case.amr").c_str(), path("case.wav").c_str()), c.frames) << c.name;
        EXPECT_EQ(std::filesystem::exists(path("case.wav")), c.wavMade) << c.name;
        if (c.wavMade) {
            EXPECT_EQ(bytesOf(path("case.wav")).size(), kWavHeaderBytes + 320u * c.frames) << c.name;
        }
    }
    EXPECT_EQ(amrFrameSize(7), 32u);
    EXPECT_EQ(amrFrameSize(0), 13u);
    EXPECT_EQ(amrFrameSize(8), 0u);
}

// --- recording ------------------------------------------------------------------------------

class RecordEvents final : public AudioRecordManagerDelegate {
public:
    void recorderOperationWillExecute(KVAudioRecorder&, int type) override { events.push_back("will " + std::to_string(type)); }
    void recorderOperationDidFinished(KVAudioRecorder&, int type) override { events.push_back("finished " + std::to_string(type)); }
    void recorderOperationFailed(KVAudioRecorder&, int type) override { events.push_back("failed " + std::to_string(type)); }
    std::vector<std::string> events;
};

class VoiceRecordingTest : public testing::Test {
protected:
    void SetUp() override {
        manager = AudioRecordManager::shareAudioRecordManager();
        manager->setDelegate(events);
    }
    // Queues an operation and runs until the delegate heard `count` calls in all.
    void queue(int type, size_t count) {
        manager->addOperationWithType(type);
        ASSERT_TRUE(env.runUntil([&] { return events->events.size() >= count; })) << testing::PrintToString(events->events);
    }
    test::TestEnvironment env;
    std::shared_ptr<RecordEvents> events = std::make_shared<RecordEvents>();
    std::shared_ptr<AudioRecordManager> manager;
};

TEST_F(VoiceRecordingTest, RecordsTheMicrophoneSampleToAmrWhileCapturing) {
    queue(kRecordOperationStart, 2);
    EXPECT_EQ(events->events, (std::vector<std::string>{"will 0", "finished 0"}));
    EXPECT_TRUE(AudioRecordManager::isRecordProcessing());
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    env.fastForwardBy(1.25);  // six 0.2-second buffers
    EXPECT_EQ(recorder->recordPacket(), 6 * 1600);
    EXPECT_GT(recorder->averagePowerForChannel(0), -40.f) << "the sample is heard";
    EXPECT_EQ(recorder->averagePowerForChannel(1), 0.f);
    EXPECT_EQ(recorder->getRecordingData().size(), kAmrMagicLength + 6 * 180) << "encoded as captured";

    queue(kRecordOperationEnd, 4);
    EXPECT_EQ(events->events[2], "will 2");
    EXPECT_EQ(events->events[3], "finished 2");
    EXPECT_FALSE(AudioRecordManager::isRecordProcessing());
    EXPECT_FALSE(recorder->isRecording());
    const base::Data amr = recorder->getRecordingData();
    ASSERT_EQ(amr.size(), kAmrMagicLength + 6 * 180);
    const base::Data caf = recorder->getRecordingWavData();
    ASSERT_GE(caf.size(), 6u * 3200);
    EXPECT_EQ(std::string(caf.begin(), caf.begin() + 4), "caff");

    // The files sit in a private folder of the temporary folder, under a name not known in
    // advance.
    const std::string folder = recorder->temporaryFolder();
    EXPECT_EQ(std::filesystem::path(recorder->amrFileName()).parent_path(), folder);
    EXPECT_NE(std::filesystem::path(folder).filename(), "tmp");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_directory(base::Sandbox::library() + "/recordingTmp"));

    // The AMR decodes to the sample's sound.
    writeBytes(base::Sandbox::tmp() + "/r.amr", std::string(amr.begin(), amr.end()));
    ASSERT_EQ(DecodeAmrFileToWavFile((base::Sandbox::tmp() + "/r.amr").c_str(), (base::Sandbox::tmp() + "/r.wav").c_str()), 60);
    EXPECT_GT(rms(samplesOfWav(bytesOf(base::Sandbox::tmp() + "/r.wav"))), 300);
}

TEST_F(VoiceRecordingTest, ShortRecordingsAndEndsWithoutARecording) {
    queue(kRecordOperationStart, 2);
    env.fastForwardBy(0.65);  // the latest buffer started at 0.4 s
    queue(kRecordOperationEnd, 4);
    EXPECT_EQ(events->events[2], "will 3");
    EXPECT_EQ(events->events[3], "finished 3");
    // Stopped after three buffers; no remainder, so no extra frame.
    EXPECT_EQ(AudioRecordManager::shareKVAudioRecorder()->getRecordingData().size(), kAmrMagicLength + 3 * 180);

    queue(kRecordOperationCancel, 6);
    EXPECT_EQ(events->events[4], "will 1");
    EXPECT_EQ(events->events[5], "finished 1");
    queue(kRecordOperationEnd, 7);
    EXPECT_EQ(events->events[6], "failed 2");

    manager->addOperationWithType(5);
    env.runUntilIdle();
    EXPECT_EQ(events->events.size(), 7u);
    EXPECT_EQ(AudioRecordManager::shareRecordOperationQueue()->operationCount(), 0u);
}

TEST_F(VoiceRecordingTest, StartWithoutMicrophoneFailsAndClearsTheFlag) {
    base::Microphone::setAvailable(false);
    queue(kRecordOperationStart, 2);
    EXPECT_EQ(events->events, (std::vector<std::string>{"will 0", "failed 0"}));
    EXPECT_FALSE(AudioRecordManager::isRecordProcessing());
}

TEST_F(VoiceRecordingTest, ASecondStartRestartsAndOverwrites) {
    // A folder an earlier launch left goes when the recorder is made.
    const std::string stale = base::Sandbox::tmp() + "/voice-Ab12Cd";
    std::filesystem::create_directories(stale);
    writeBytes(stale + "/tempAmr.amr", "#!AMR\n");
    queue(kRecordOperationStart, 2);
    EXPECT_FALSE(std::filesystem::exists(stale));
    env.fastForwardBy(1.05);
    queue(kRecordOperationStart, 4);
    EXPECT_EQ(events->events[3], "finished 0");
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->getRecordingData().size(), kAmrMagicLength) << "truncated by the new start";
    env.fastForwardBy(0.45);
    queue(kRecordOperationEnd, 6);
    EXPECT_EQ(recorder->getRecordingData().size(), kAmrMagicLength + 2 * 180);
}

TEST_F(VoiceRecordingTest, AnInterruptionStopsTheRecorderWithoutTellingTheDelegate) {
    queue(kRecordOperationStart, 2);
    env.fastForwardBy(0.45);
    base::AudioSession::beginInterruption();
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    EXPECT_FALSE(recorder->isRecording());
    env.fastForwardBy(1.0);
    EXPECT_EQ(recorder->getRecordingData().size(), kAmrMagicLength + 2 * 180);
    EXPECT_EQ(events->events.size(), 2u);
}

TEST_F(VoiceRecordingTest, LiveSoundFromTheDevicePage) {
    base::Microphone::beginLive();
    queue(kRecordOperationStart, 2);
    base::Microphone::pushLive(tone(1600, 300, 10000));
    env.fastForwardBy(0.45);  // the second buffer hears silence: nothing more arrived
    queue(kRecordOperationEnd, 4);
    base::Microphone::endLive();
    const base::Data wav = AudioRecordManager::shareKVAudioRecorder()->getRecordingWavData();
    const std::string caf(wav.begin(), wav.end());
    // The capture holds the tone first, then silence.
    const size_t data = caf.size() - 2 * 3200;
    std::vector<int16_t> first, second;
    for (size_t i = 0; i < 1600; ++i) {
        first.push_back(static_cast<int16_t>(static_cast<unsigned char>(caf[data + 2 * i]) | (caf[data + 2 * i + 1] << 8)));
        second.push_back(static_cast<int16_t>(static_cast<unsigned char>(caf[data + 3200 + 2 * i]) |
                                              (caf[data + 3200 + 2 * i + 1] << 8)));
    }
    EXPECT_EQ(first, tone(1600, 300, 10000));
    EXPECT_EQ(rms(second), 0);
}

TEST_F(VoiceRecordingTest, FileRecorderTakesLinearPcmAndConvertsItToAmr) {
    auto pcm = messenger::AudioRecorder::initRecordingWithEncodingType(5, "chat");
    const std::string folder = base::Sandbox::library() + "/recordingTmp";
    EXPECT_EQ(pcm->getRecordingPath(), folder + "/chatrecord.wav");
    EXPECT_EQ(pcm->secondPath(), folder + "/chatrecord.amr");
    ASSERT_TRUE(pcm->startRecording());
    EXPECT_EQ(base::AudioSession::category(), base::kAudioSessionCategoryRecord);
    env.fastForwardBy(2.05);
    EXPECT_GT(pcm->averagePowerForChannel(0), -40.f);
    pcm->stopRecording();
    EXPECT_FALSE(pcm->isRecording());
    EXPECT_FALSE(base::AudioSession::isActive());
    EXPECT_EQ(pcm->getRecordingTime(), "2");
    EXPECT_EQ(pcm->getRecordingWavData().size(), 44u + 2 * 16000);
    pcm->encodRecordData();
    EXPECT_EQ(pcm->getRecordingData().size(), kAmrMagicLength + 100 * 18) << "the WAV header is not encoded";

    // Out-of-range types are AAC, which this phone's recorder cannot make.
    auto aac = messenger::AudioRecorder::initRecordingWithEncodingType(9, std::nullopt);
    EXPECT_EQ(aac->getRecordingType(), 0);
    EXPECT_EQ(aac->getRecordingPath(), folder + "/AAC.aac");
    EXPECT_EQ(aac->settings().sampleRate, 16000);
    EXPECT_EQ(aac->settings().encoderBitRate, 12800);
    EXPECT_EQ(aac->settings().encoderQuality, 127);
    EXPECT_FALSE(aac->startRecording());
    EXPECT_FALSE(aac->isRecording());
}

TEST(VoiceRecordingThreadsTest, CaptureOnItsOwnThreadAndStopFromTheRecordQueue) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto events = std::make_shared<RecordEvents>();
    auto manager = AudioRecordManager::shareAudioRecordManager();
    manager->setDelegate(events);
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    manager->addOperationWithType(kRecordOperationStart);
    ASSERT_TRUE(env.runUntil([&] { return recorder->recordPacket() >= 3 * 1600; }));
    manager->addOperationWithType(kRecordOperationEnd);
    ASSERT_TRUE(env.runUntil([&] { return events->events.size() == 4; }));
    EXPECT_TRUE(events->events[3] == "finished 3" || events->events[3] == "finished 2") << events->events[3];
    // Every captured buffer is in both files, whole: ten frames per buffer.
    const size_t packets = static_cast<size_t>(recorder->recordPacket());
    EXPECT_EQ(packets % 1600, 0u);
    EXPECT_EQ(recorder->getRecordingData().size(), kAmrMagicLength + packets / 1600 * 180);
    EXPECT_FALSE(recorder->isRecording());
}

// --- playback and sounds ------------------------------------------------------------------

class Finished final : public base::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(base::AudioPlayer&, bool ok) override { finished += ok ? 1 : 0; }
    int finished = 0;
};

class VoicePlaybackTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(VoicePlaybackTest, RecordedVoicePlaysToTheSpeakerFromItsUrl) {
    // Record half a second of the sample.
    auto manager = AudioRecordManager::shareAudioRecordManager();
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    manager->addOperationWithType(kRecordOperationStart);
    ASSERT_TRUE(env.runUntil([&] { return recorder->isRecording(); }));
    env.fastForwardBy(1.05);
    manager->addOperationWithType(kRecordOperationEnd);
    ASSERT_TRUE(env.runUntil([&] { return !AudioRecordManager::isRecordProcessing(); }));
    const base::Data amr = recorder->getRecordingData();
    ASSERT_EQ(amr.size(), kAmrMagicLength + 5 * 180);

    test::LoopbackServer server;
    server.route("GET", "/voice/1.amr", test::Reply{200, "audio/amr", {}, std::string(amr.begin(), amr.end())});
    const std::string url = server.url("/voice/1.amr");
    auto delegate = std::make_shared<Finished>();
    base::AppLogCapture log;

    auto slot = GlobalSoundPlayer::sharedSoundPlayer();
    slot->playerSoundWithKey(url, delegate);
    EXPECT_TRUE(slot->isPlaying());
    EXPECT_EQ(base::AudioSession::category(), base::kAudioSessionCategoryPlayback);
    EXPECT_TRUE(log.contains("AudioRoute: Speaker"));
    const auto played = base::Speaker::played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].samples.size(), 50u * 160);
    EXPECT_EQ(played[0].volume, 0.5);
    EXPECT_GT(rms(played[0].samples), 300);
    env.fastForwardBy(1.1);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(slot->isPlaying());

    // Played again from the voice cache: not downloaded a second time.
    slot->playerSoundWithKey(url, delegate);
    EXPECT_EQ(server.requestCount("/voice/1.amr"), 1u);
    EXPECT_EQ(base::Speaker::played().size(), 2u);

    // A recording start stops the voice message.
    manager->addOperationWithType(kRecordOperationStart);
    ASSERT_TRUE(env.runUntil([&] { return recorder->isRecording(); }));
    EXPECT_FALSE(slot->isPlaying());
}

TEST_F(VoicePlaybackTest, FailedDownloadOrNonAmrPlaysNothing) {
    test::LoopbackServer server;
    server.route("GET", "/bad.amr", test::Reply{200, "audio/amr", {}, "not a voice"});
    auto slot = GlobalSoundPlayer::sharedSoundPlayer();
    slot->playerSoundWithKey(server.url("/bad.amr"), {});
    slot->playerSoundWithKey(server.url("/missing.amr"), {});
    EXPECT_FALSE(slot->isPlaying());
    EXPECT_TRUE(base::Speaker::played().empty());
}

TEST_F(VoicePlaybackTest, AVoicePlaysInTheAudioCategoryTheUserChose) {
    struct Case {
        const char* chosen;  // none: the playback category
        const char* played;
    } cases[] = {{nullptr, base::kAudioSessionCategoryPlayback},
                 {base::kAudioSessionCategoryAmbient, base::kAudioSessionCategoryAmbient}};
    for (const auto& c : cases) {
        if (c.chosen) DataEnvironment::sharedDataEnvironment().setAudioCategory(c.chosen);
        base::AudioSession::setCategory(base::kAudioSessionCategoryRecord);
        auto player = AudioPlayer::initAudioPlayerWithData(base::Speaker::wavBytes(tone(8000), 8000, 1), {});
        ASSERT_TRUE(player->startPlay());
        EXPECT_EQ(base::AudioSession::category(), c.played);
        player->stopPlaying();
    }
}

TEST_F(VoicePlaybackTest, PauseAndResume) {
    auto player = AudioPlayer::initAudioPlayerWithData(base::Speaker::wavBytes(tone(8000), 8000, 1), {});
    EXPECT_FLOAT_EQ(player->getSoundTimeLenth(), 1.0f);
    ASSERT_TRUE(player->startPlay());
    env.fastForwardBy(0.5);
    player->pausePlay();
    EXPECT_FALSE(player->isPlaying());
    env.fastForwardBy(5);
    ASSERT_TRUE(player->startPlay());
    EXPECT_TRUE(player->isPlaying());
    env.fastForwardBy(0.6);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(base::Speaker::played().size(), 1u) << "a resumed clip is the same clip";
}

TEST_F(VoicePlaybackTest, MessageSoundsAreSilentWhileRecording) {
    // The package's message sounds.
    ASSERT_TRUE(SoundEffect::soundEffectWithContentsOfFile(base::Sandbox::pathForResource("sendplugin", "caf")));
    auto effect = SoundEffect::soundEffectWithContentsOfFile(base::Sandbox::pathForResource("sent", "caf"));
    ASSERT_TRUE(effect);

    AudioRecordManager::setRecordProcessing(true);
    const int changes = base::AudioSession::changeCount();
    effect->play();
    EXPECT_TRUE(base::playedSounds().empty());
    EXPECT_EQ(base::AudioSession::changeCount(), changes);

    AudioRecordManager::setRecordProcessing(false);
    effect->play();
    effect->vibration();
    const auto sounds = base::playedSounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].name, "sent.caf");
    EXPECT_EQ(sounds[1].name, "vibrate");
    EXPECT_EQ(base::AudioSession::category(), base::kAudioSessionCategoryPlayback);

    base::AppLogCapture log;
    EXPECT_FALSE(SoundEffect::soundEffectWithContentsOfFile(std::nullopt));
    EXPECT_FALSE(SoundEffect::soundEffectWithContentsOfFile(base::Sandbox::tmp() + "/none.caf"));
    EXPECT_TRUE(log.contains("Error -1 loading sound at path: " + base::Sandbox::tmp() + "/none.caf"));
}

}  // namespace
