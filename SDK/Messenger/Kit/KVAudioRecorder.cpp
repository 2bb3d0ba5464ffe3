#include "SDK/Messenger/Kit/KVAudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SDK/Messenger/Kit/AmrFile.h"
#include "base/AppLog.h"
#include "base/AudioSession.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"

namespace messenger {

namespace {

constexpr char kVoiceFolderPrefix[] = "voice-";

base::Data recordedFile(const std::string& path) {
    if (path.empty())
        return {};
    std::ifstream file(path, std::ios::binary);
    return base::Data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::shared_ptr<KVAudioRecorder> KVAudioRecorder::create() {
    std::shared_ptr<KVAudioRecorder> recorder(new KVAudioRecorder());
    recorder->init();
    return recorder;
}

void KVAudioRecorder::init() {
    std::weak_ptr<KVAudioRecorder> weak = weak_from_this();
    if (base::AudioSession::initialize([weak](int state) { InterruptionListener(weak, state); })) {
        base::AudioSession::setCategory(base::kAudioSessionCategoryPlayAndRecord);
        (void)base::AudioSession::inputIsAvailable();
        base::AudioSession::setActive(true);
    }
    std::lock_guard guard(lock_);
    const std::string folder = base::Sandbox::library() + "/" + kRecordingFolderName;
    std::error_code error;
    if (!std::filesystem::is_directory(folder) && !std::filesystem::create_directories(folder, error))
        base::appLogf("%s(%d): error : %s", __func__, __LINE__, error.message().c_str());
    // Folders of earlier launches hold nothing anyone will read again.
    for (const auto& entry : std::filesystem::directory_iterator(base::Sandbox::tmp(), error))
        if (entry.path().filename().string().starts_with(kVoiceFolderPrefix) && entry.is_directory(error) &&
            !entry.is_symlink(error))
            std::filesystem::remove_all(entry.path(), error);
    temporaryFolder_ = makePrivateFolder(base::Sandbox::tmp(), kVoiceFolderPrefix);
}

KVAudioRecorder::~KVAudioRecorder() {
    std::lock_guard guard(lock_);
    if (running_)
        stopLocked();
    disposeLocked();
}

void KVAudioRecorder::initFormater() { recordFormat_ = base::voicePcmFormat(); }

uint32_t KVAudioRecorder::computeRecordBufferSize(const base::AudioStreamFormat& format, float seconds) {
    // In single precision, as the seconds are given: 0.2 s at 8 kHz is 1600 frames, not 1601.
    const uint32_t frames = static_cast<uint32_t>(std::ceil(seconds * static_cast<float>(format.sampleRate)));
    if (format.bytesPerFrame > 0)
        return frames * format.bytesPerFrame;
    uint32_t packets = frames;
    if (format.framesPerPacket > 0)
        packets = frames / format.framesPerPacket;
    if (packets == 0)
        packets = 1;
    return format.bytesPerPacket * packets;
}

bool KVAudioRecorder::startRecord(const std::optional<std::string>& fileName) {
    if (!fileName || fileName->empty() || fileName->find('/') != std::string::npos)
        return false;
    std::lock_guard guard(lock_);
    if (running_)
        stopLocked();
    disposeLocked();
    if (temporaryFolder_.empty())
        return false;
    initFormater();
    std::weak_ptr<KVAudioRecorder> weak = weak_from_this();
    audioQueue_ = base::AudioInputQueue::create(
        recordFormat_, [weak](base::AudioInputQueue& queue, const std::shared_ptr<base::AudioInputBuffer>& buffer,
                              std::optional<double> startTime, uint32_t packets) {
            if (auto recorder = weak.lock())
                MyInputBufferHandler(recorder.get(), queue, buffer, startTime, packets);
        });
    if (!audioQueue_)
        return false;
    recordPacket_ = 0;
    recordTime_ = 0;
    recordFormat_ = audioQueue_->streamDescription();

    recordFileName_ = temporaryFolder_ + "/" + *fileName;
    amrFileName_ = temporaryFolder_ + "/" + kRecordAmrName;
    // Without the AMR file there would be nothing to send: the start fails.
    if (PrepareEncode(amrFileName_.c_str()) != 0) {
        disposeLocked();
        return false;
    }
    if (!recordDataBufUnEncode_)
        recordDataBufUnEncode_.emplace();
    recordFile_ = base::AudioFile::createCaf(recordFileName_, recordFormat_);
    if (!recordFile_) {
        EndEncode();
        disposeLocked();
        return false;
    }
    const uint32_t bufferSize = computeRecordBufferSize(recordFormat_, 0.2f);
    for (int i = 0; i < 3; ++i)
        audioQueue_->enqueueBuffer(audioQueue_->allocateBuffer(bufferSize));
    base::AudioSession::setCategory(base::kAudioSessionCategoryPlayAndRecord);
    if (!audioQueue_->start()) {
        EndEncode();
        disposeLocked();
        return false;
    }
    running_ = true;
    base::dispatchMain([weak] {
        if (auto recorder = weak.lock())
            recorder->enableUpdateLevelMetering();
    });
    return true;
}

void KVAudioRecorder::stopRecord() {
    std::lock_guard guard(lock_);
    if (running_)
        stopLocked();
}

void KVAudioRecorder::stopLocked() {
    running_ = false;
    audioQueue_->stop(true);
    copyEncoderCookieToFile();
    if (recordDataBufUnEncode_ && !recordDataBufUnEncode_->empty())
        EncodeData(recordDataBufUnEncode_->data(), static_cast<int>(recordDataBufUnEncode_->size()));
    recordDataBufUnEncode_.reset();
    EndEncode();
    disposeLocked();
}

void KVAudioRecorder::disposeLocked() {
    if (audioQueue_)
        audioQueue_->dispose();
    audioQueue_.reset();
    if (recordFile_)
        recordFile_->close();
    recordFile_.reset();
}

void KVAudioRecorder::copyEncoderCookieToFile() {
    if (!audioQueue_ || !recordFile_)
        return;
    const std::vector<uint8_t> cookie = audioQueue_->magicCookie();
    if (!cookie.empty() && recordFile_->isMagicCookieWritable())
        recordFile_->setMagicCookie(cookie);
}

bool KVAudioRecorder::enableUpdateLevelMetering() {
    std::lock_guard guard(lock_);
    return audioQueue_ && audioQueue_->setLevelMetering(true);
}

bool KVAudioRecorder::isRecording() const {
    std::lock_guard guard(lock_);
    return running_;
}

float KVAudioRecorder::recordingTime() const {
    std::lock_guard guard(lock_);
    return recordTime_;
}

float KVAudioRecorder::averagePowerForChannel(uint32_t channel) const {
    std::lock_guard guard(lock_);
    if (!audioQueue_ || channel >= recordFormat_.channelsPerFrame)
        return 0;
    return audioQueue_->averagePower(channel).value_or(0);
}

base::Data KVAudioRecorder::getRecordingData() const { return recordedFile(amrFileName()); }

base::Data KVAudioRecorder::getRecordingWavData() const { return recordedFile(recordFileName()); }

std::string KVAudioRecorder::recordFileName() const {
    std::lock_guard guard(lock_);
    return recordFileName_;
}

std::string KVAudioRecorder::amrFileName() const {
    std::lock_guard guard(lock_);
    return amrFileName_;
}

std::shared_ptr<base::AudioInputQueue> KVAudioRecorder::audioQueue() const {
    std::lock_guard guard(lock_);
    return audioQueue_;
}

int64_t KVAudioRecorder::recordPacket() const {
    std::lock_guard guard(lock_);
    return recordPacket_;
}

size_t KVAudioRecorder::recordDataBufUnEncodeSize() const {
    std::lock_guard guard(lock_);
    return recordDataBufUnEncode_ ? recordDataBufUnEncode_->size() : 0;
}

void MyInputBufferHandler(KVAudioRecorder* recorder, base::AudioInputQueue& queue,
                          const std::shared_ptr<base::AudioInputBuffer>& buffer, std::optional<double> startTime,
                          uint32_t packets) {
    if (packets == 0)
        return;
    std::lock_guard guard(recorder->lock_);
    // A buffer that arrives after the stop belongs to no recording.
    if (!recorder->running_ || recorder->audioQueue_.get() != &queue)
        return;
    const uint8_t* bytes = buffer->audioData.data();
    recorder->recordPacket_ += recorder->recordFile_->writePackets(recorder->recordPacket_, packets, bytes);
    if (startTime)
        recorder->recordTime_ = static_cast<float>(*startTime / recorder->recordFormat_.sampleRate);
    base::Data& pending = *recorder->recordDataBufUnEncode_;
    pending.insert(pending.end(), bytes, bytes + buffer->audioDataByteSize);
    const int consumed = EncodeData(pending.data(), static_cast<int>(pending.size()));
    pending.erase(pending.begin(), pending.begin() + std::min<size_t>(static_cast<size_t>(consumed), pending.size()));
    queue.enqueueBuffer(buffer);
}

void InterruptionListener(const std::weak_ptr<KVAudioRecorder>& recorder, int state) {
    auto strong = recorder.lock();
    if (state == 1 && strong && strong->isRecording())
        strong->stopRecord();
}

}  // namespace messenger
