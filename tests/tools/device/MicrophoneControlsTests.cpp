// The device page's talk button: held, the phone's microphone hears the person's voice as the
// page sends it, or the sample recording when the browser has no microphone.
#include "device/Controls.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "base/Base64.h"
#include "base/Microphone.h"
#include "base/Sandbox.h"
#include "device/JourneyScript.h"
#include "support/TestEnvironment.h"

namespace {

std::string pcmBase64(const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t sample : samples) {
        bytes.push_back(static_cast<char>(sample & 0xFF));
        bytes.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    return base::base64Encode(bytes);
}

TEST(MicrophoneControlsTest, LiveVoiceWhileHeldThenTheSample) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    device::Controls controls([&](const std::string& line) { log.push_back(line); }, nullptr);
    const auto sample = base::readVoiceWav(base::Sandbox::pathForResource("MicrophoneSample", "wav"));
    ASSERT_TRUE(sample && sample->size() > 8000);

    ASSERT_TRUE(controls.apply({{"type", "microphone"}, {"microphone", "hold"}, {"live", true}}));
    ASSERT_TRUE(controls.apply({{"type", "microphone"}, {"microphone", "samples"}, {"pcm", pcmBase64({5, -6, 7})}}));
    EXPECT_EQ(base::Microphone::capture(5), (std::vector<int16_t>{5, -6, 7, 0, 0})) << "silence once the voice ran out";
    ASSERT_TRUE(controls.apply({{"type", "microphone"}, {"microphone", "release"}}));
    EXPECT_FALSE(base::Microphone::isLive());

    ASSERT_TRUE(controls.apply({{"type", "microphone"}, {"microphone", "hold"}, {"live", false}}));
    EXPECT_EQ(base::Microphone::capture(100), std::vector<int16_t>(sample->begin(), sample->begin() + 100));
    EXPECT_EQ(log, (std::vector<std::string>{"microphone held (the person's voice)", "microphone released",
                                             "microphone held (the sample recording)"}));

    const base::Json refused[] = {
        {{"type", "microphone"}, {"microphone", "shout"}},
        {{"type", "microphone"}, {"microphone", "samples"}, {"pcm", "!!"}},
        {{"type", "microphone"}, {"microphone", "samples"}, {"pcm", base::base64Encode(std::string("abc"))}},
    };
    for (const auto& event : refused) {
        std::string error;
        EXPECT_FALSE(controls.apply(event, &error)) << event.dump();
        EXPECT_FALSE(error.empty());
    }
}

TEST(MicrophoneControlsTest, JourneyStepsHoldAndReleaseTheTalkButton) {
    auto hold = device::parseJourneyLine("microphone hold", 2);
    ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(hold));
    EXPECT_EQ(std::get<device::JourneyStep>(hold).kind, device::StepKind::Microphone);
    EXPECT_TRUE(std::get<device::JourneyStep>(hold).held);
    auto release = device::parseJourneyLine("microphone release", 3);
    ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(release));
    EXPECT_FALSE(std::get<device::JourneyStep>(release).held);
    for (const char* bad : {"microphone", "microphone shout"})
        EXPECT_TRUE(std::holds_alternative<std::string>(device::parseJourneyLine(bad, 4))) << bad;
}

}  // namespace
