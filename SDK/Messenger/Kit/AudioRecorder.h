// A general file recorder over the platform's recorder: one of six encodings (0 AAC, 1 Apple
// Lossless, 2 IMA4, 3 iLBC, 4 µ-law, 5 linear PCM) into Library/recordingTmp, and for linear
// PCM a conversion of the take to AMR-NB.
//
// Contract: one thread at a time. The phone's recorder records linear PCM only, so starting
// a take in a compressed encoding fails (startRecording answers false).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/AudioRecorder.h"
#include "base/Data.h"

namespace messenger {

class AudioRecorder final {
public:
    // A type outside 0..5 counts as 0; a missing prefix as "".
    static std::shared_ptr<AudioRecorder> initRecordingWithEncodingType(int type, const std::optional<std::string>& fileName);

    bool startRecording();
    void stopRecording();
    void encodRecordData();
    base::Data getRecordingData() const;
    base::Data getRecordingWavData() const;
    std::string getRecordingPath() const { return firstPath_; }
    std::string getRecordingTime() const;
    double getRecordingTimeFloat() const { return duration_; }
    double getCurRecordingTime() const;
    float averagePowerForChannel(uint32_t channel) const;
    int getRecordingType() const { return type_; }
    bool isRecording() const { return recording_; }

    const base::AudioRecorderSettings& settings() const { return settings_; }
    const std::string& secondPath() const { return secondPath_; }
    std::shared_ptr<base::AudioRecorder> audioRecorder;

private:
    AudioRecorder() = default;

    base::AudioRecorderSettings settings_;
    std::string firstPath_;
    std::string secondPath_;
    int type_ = 0;
    double duration_ = 0;
    bool recording_ = false;
};

}  // namespace messenger
