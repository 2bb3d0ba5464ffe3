#include "SDK/Messenger/Kit/AudioRecorder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SDK/Messenger/Kit/AmrFile.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "base/AppLog.h"
#include "base/AudioFormat.h"
#include "base/AudioSession.h"
#include "base/Sandbox.h"

namespace messenger {

namespace {

// The platform's format codes of the compressed encodings.
constexpr uint32_t kFormatAAC = 0x61616320;       // 'aac '
constexpr uint32_t kFormatAppleLossless = 0x616C6163;  // 'alac'
constexpr uint32_t kFormatIMA4 = 0x696D6134;      // 'ima4'
constexpr uint32_t kFormatILBC = 0x696C6263;      // 'ilbc'
constexpr uint32_t kFormatULaw = 0x756C6177;      // 'ulaw'

struct EncodingType {
    uint32_t formatID;
    const char* suffix;
};
constexpr EncodingType kEncodingTypes[] = {
    {kFormatAAC, "AAC.aac"},   {kFormatAppleLossless, "ALAC.caf"}, {kFormatIMA4, "IMA4.caf"},
    {kFormatILBC, "ILBC.caf"}, {kFormatULaw, "ULAW.caf"},          {base::kLinearPcmFormat, "record.wav"},
};

base::Data takeBytes(const std::string& path) {
    if (path.empty())
        return {};
    std::ifstream file(path, std::ios::binary);
    return base::Data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::initRecordingWithEncodingType(int type,
                                                                            const std::optional<std::string>& fileName) {
    std::shared_ptr<AudioRecorder> recorder(new AudioRecorder());
    recorder->type_ = type < 0 || type > 5 ? 0 : type;
    const std::string folder = base::Sandbox::library() + "/" + kRecordingFolderName;
    std::error_code error;
    if (!std::filesystem::is_directory(folder) && !std::filesystem::create_directories(folder, error))
        base::appLogf("%s(%d): error : %s", __func__, __LINE__, error.message().c_str());
    // The prefix names a file in the folder, never another folder.
    std::string prefix = fileName.value_or("");
    for (char& c : prefix)
        if (c == '/')
            c = '_';
    const EncodingType& encoding = kEncodingTypes[recorder->type_];
    recorder->firstPath_ = folder + "/" + prefix + encoding.suffix;
    base::AudioRecorderSettings& settings = recorder->settings_;
    settings.formatID = encoding.formatID;
    if (recorder->type_ == 5) {
        recorder->secondPath_ = folder + "/" + prefix + "record.amr";
        settings.sampleRate = 8000;
        settings.channels = 1;
        settings.bitDepth = 16;
        settings.bigEndian = false;
        settings.isFloat = false;
    } else {
        settings.sampleRate = 16000;
        settings.channels = 1;
        settings.encoderBitRate = 12800;
        settings.bitDepth = 16;
        settings.encoderQuality = 127;
    }
    return recorder;
}

bool AudioRecorder::startRecording() {
    if (recording_)
        stopRecording();
    recording_ = true;
    base::AudioSession::setCategory(base::kAudioSessionCategoryRecord);
    base::AudioSession::setActive(true);
    if (!audioRecorder)
        audioRecorder = base::AudioRecorder::create(firstPath_, settings_);
    duration_ = 0;
    if (!audioRecorder) {
        recording_ = false;
        return false;
    }
    audioRecorder->recordForDuration(60);
    audioRecorder->prepareToRecord();
    audioRecorder->meteringEnabled = true;
    const bool started = audioRecorder->record();
    recording_ = started;
    return started;
}

void AudioRecorder::stopRecording() {
    if (!recording_)
        return;
    recording_ = false;
    if (audioRecorder) {
        duration_ = audioRecorder->currentTime();
        audioRecorder->stop();
    }
    base::AudioSession::setActive(false);
}

void AudioRecorder::encodRecordData() {
    if (!secondPath_.empty())
        EncodeWavFileToAmrFile(firstPath_.c_str(), secondPath_.c_str());
}

base::Data AudioRecorder::getRecordingData() const { return takeBytes(secondPath_); }

base::Data AudioRecorder::getRecordingWavData() const { return takeBytes(firstPath_); }

std::string AudioRecorder::getRecordingTime() const { return std::to_string(static_cast<int>(duration_)); }

double AudioRecorder::getCurRecordingTime() const { return audioRecorder ? audioRecorder->currentTime() : 0; }

float AudioRecorder::averagePowerForChannel(uint32_t channel) const {
    return audioRecorder ? audioRecorder->averagePowerForChannel(channel) : -160;
}

}  // namespace messenger
