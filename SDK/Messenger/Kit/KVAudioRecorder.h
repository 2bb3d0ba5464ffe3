// The voice recorder: captures 8 kHz mono 16-bit PCM from the microphone's input queue into a
// CAF file and, while capturing, encodes it into an AMR-NB file, so both are complete the
// moment recording stops. One shared instance (AudioRecordManager::shareKVAudioRecorder).
//
// Contract: startRecord/stopRecord come from the record queue (or an interruption); the input
// callback runs on the input queue's own thread. The recorder's lock keeps the two from
// touching the files and the encoder at the same time. The files live in a private folder of
// the app's temporary folder (mode 0700, random name), made when the recorder is created.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/AudioFile.h"
#include "base/AudioFormat.h"
#include "base/Data.h"
#include "base/Microphone.h"

namespace messenger {

inline constexpr char kRecordingFolderName[] = "recordingTmp";
inline constexpr char kRecordAmrName[] = "tempAmr.amr";

class KVAudioRecorder final : public std::enable_shared_from_this<KVAudioRecorder> {
public:
    // Sets up the audio session and the recording folder ("Library/recordingTmp").
    static std::shared_ptr<KVAudioRecorder> create();
    ~KVAudioRecorder();

    bool startRecord(const std::optional<std::string>& fileName);
    void stopRecord();
    bool isRecording() const;
    float recordingTime() const;
    float averagePowerForChannel(uint32_t channel) const;
    base::Data getRecordingData() const;     // the AMR file
    base::Data getRecordingWavData() const;  // the capture (CAF) file

    void initFormater();
    static uint32_t computeRecordBufferSize(const base::AudioStreamFormat& format, float seconds);
    void copyEncoderCookieToFile();
    bool enableUpdateLevelMetering();

    std::string recordFileName() const;
    std::string amrFileName() const;
    base::AudioStreamFormat recordFormat() const { return recordFormat_; }
    std::shared_ptr<base::AudioInputQueue> audioQueue() const;
    // The folder the temporary recording files are made in.
    const std::string& temporaryFolder() const { return temporaryFolder_; }

    int64_t recordPacket() const;
    float recordTime() const { return recordingTime(); }
    size_t recordDataBufUnEncodeSize() const;

    KVAudioRecorder(const KVAudioRecorder&) = delete;
    KVAudioRecorder& operator=(const KVAudioRecorder&) = delete;

private:
    KVAudioRecorder() = default;
    void init();
    void stopLocked();
    void disposeLocked();
    friend void MyInputBufferHandler(KVAudioRecorder* recorder, base::AudioInputQueue& queue,
                                     const std::shared_ptr<base::AudioInputBuffer>& buffer,
                                     std::optional<double> startTime, uint32_t packets);

    mutable std::mutex lock_;
    std::shared_ptr<base::AudioInputQueue> audioQueue_;
    std::unique_ptr<base::AudioFile> recordFile_;
    base::AudioStreamFormat recordFormat_;
    int64_t recordPacket_ = 0;
    bool running_ = false;
    float recordTime_ = 0;
    std::string recordFileName_;
    std::string amrFileName_;
    std::optional<base::Data> recordDataBufUnEncode_;
    std::string temporaryFolder_;
};

void MyInputBufferHandler(KVAudioRecorder* recorder, base::AudioInputQueue& queue,
                          const std::shared_ptr<base::AudioInputBuffer>& buffer, std::optional<double> startTime,
                          uint32_t packets);
void InterruptionListener(const std::weak_ptr<KVAudioRecorder>& recorder, int state);
inline void PropListener() {}

}  // namespace messenger
