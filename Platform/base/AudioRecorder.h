// Stand-in for the platform's file audio recorder: records what the microphone hears into a
// file with the given settings. This phone's recorder writes linear PCM only (a WAV file, at
// 8 kHz mono 16-bit, the microphone's format); asking it for a compressed format fails at
// creation.
//
// Contract: used from one thread at a time. While recording, it takes the microphone's sound
// every 0.1 s of the phone's clock on its own serial queue (the main loop in the tests'
// inline worker mode) and stops by itself at the duration asked for.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace base {

class DispatchQueue;

struct AudioRecorderSettings {
    uint32_t formatID = 0;  // kLinearPcmFormat, or another format's code
    double sampleRate = 8000;
    int channels = 1;
    int bitDepth = 16;
    bool bigEndian = false;
    bool isFloat = false;
    int encoderBitRate = 0;
    int encoderQuality = 0;
};

class AudioRecorder final : public std::enable_shared_from_this<AudioRecorder> {
public:
    // nullptr when the settings are not what this phone records, or the path is unusable.
    static std::shared_ptr<AudioRecorder> create(const std::string& path, const AudioRecorderSettings& settings);
    ~AudioRecorder();

    bool prepareToRecord() { return true; }
    bool recordForDuration(double seconds);
    bool record();
    void stop();
    bool isRecording() const;
    double currentTime() const;  // seconds recorded in this take
    bool meteringEnabled = false;
    float averagePowerForChannel(uint32_t channel) const;

private:
    AudioRecorder(std::string path, const AudioRecorderSettings& settings);
    void capture(uint64_t generation);
    void finishFile();

    std::string path_;
    AudioRecorderSettings settings_;
    std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex lock_;
    FILE* file_ = nullptr;
    bool recording_ = false;
    uint64_t generation_ = 0;
    size_t samples_ = 0;
    double limit_ = 0;  // seconds; 0 for none
    float lastPower_ = -160;
};

}  // namespace base
