#include "SDK/Messenger/Kit/AudioRecordManager.h"

#include "SDK/Messenger/Kit/GlobalSoundPlayer.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "base/RunLoop.h"

namespace messenger {

namespace {

struct RecordShared {
    std::mutex lock;  // guards the shared instances below
    std::shared_ptr<AudioRecordManager> manager;
    std::shared_ptr<KVAudioRecorder> recorder;
    std::shared_ptr<base::OperationQueue> queue;
    std::mutex recordStateLock;
    bool processing = false;
};

RecordShared& recordShared() {
    static RecordShared shared;
    return shared;
}

constexpr char kRecordFileName[] = "recordTemp.caf";

// Hands a delegate call to the main loop without waiting.
void performOnMain(void (AudioRecordManager::*call)(int), int type) {
    auto manager = AudioRecordManager::shareAudioRecordManager();
    base::dispatchMain([manager, call, type] { ((*manager).*call)(type); });
}

}  // namespace

std::shared_ptr<AudioRecordManager> AudioRecordManager::shareAudioRecordManager() {
    std::lock_guard guard(recordShared().lock);
    if (!recordShared().manager)
        recordShared().manager.reset(new AudioRecordManager());
    return recordShared().manager;
}

std::shared_ptr<KVAudioRecorder> AudioRecordManager::shareKVAudioRecorder() {
    std::lock_guard guard(recordShared().lock);
    if (!recordShared().recorder)
        recordShared().recorder = KVAudioRecorder::create();
    return recordShared().recorder;
}

std::shared_ptr<base::OperationQueue> AudioRecordManager::shareRecordOperationQueue() {
    std::lock_guard guard(recordShared().lock);
    if (!recordShared().queue) {
        recordShared().queue = base::OperationQueue::create("record queue");
        recordShared().queue->setMaxConcurrentOperationCount(1);
    }
    return recordShared().queue;
}

void AudioRecordManager::cancelAllOperations() {
    shareRecordOperationQueue()->cancelAllOperations();
    shareAudioRecordManager()->addOperationWithType(kRecordOperationCancel);
}

std::mutex& AudioRecordManager::shareLockForRecordState() { return recordShared().recordStateLock; }

void AudioRecordManager::setRecordProcessing(bool processing) {
    std::lock_guard guard(shareLockForRecordState());
    recordShared().processing = processing;
}

bool AudioRecordManager::isRecordProcessing() {
    std::lock_guard guard(shareLockForRecordState());
    return recordShared().processing;
}

void AudioRecordManager::addOperationWithType(int type) {
    std::shared_ptr<base::Operation> operation;
    switch (type) {
    case kRecordOperationStart:
        operation = std::make_shared<StartRecordOperation>();
        break;
    case kRecordOperationCancel:
        operation = std::make_shared<CancelRecordOperation>();
        break;
    case kRecordOperationEnd:
        operation = std::make_shared<EndRecordOperation>();
        break;
    default:
        return;
    }
    shareRecordOperationQueue()->addOperation(std::move(operation));
}

void AudioRecordManager::setDelegate(const std::shared_ptr<AudioRecordManagerDelegate>& delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

std::shared_ptr<AudioRecordManagerDelegate> AudioRecordManager::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

void AudioRecordManager::notifyDelegateOperationWillExcute(int type) {
    if (auto target = delegate())
        target->recorderOperationWillExecute(*shareKVAudioRecorder(), type);
}

void AudioRecordManager::notifyDelegateOperationFinished(int type) {
    if (auto target = delegate())
        target->recorderOperationDidFinished(*shareKVAudioRecorder(), type);
}

void AudioRecordManager::notifyDelegateOperationFailed(int type) {
    if (auto target = delegate())
        target->recorderOperationFailed(*shareKVAudioRecorder(), type);
}

void StartRecordOperation::main() {
    AudioRecordManager::setRecordProcessing(true);
    performOnMain(&AudioRecordManager::operationWillExcute, kRecordOperationStart);
    auto player = GlobalSoundPlayer::sharedSoundPlayer();
    if (player->isPlaying())
        player->stopPlaySound();
    if (AudioRecordManager::shareKVAudioRecorder()->startRecord(kRecordFileName)) {
        performOnMain(&AudioRecordManager::operationFinished, kRecordOperationStart);
    } else {
        performOnMain(&AudioRecordManager::operationFailed, kRecordOperationStart);
        AudioRecordManager::setRecordProcessing(false);
    }
}

void CancelRecordOperation::main() {
    performOnMain(&AudioRecordManager::operationWillExcute, kRecordOperationCancel);
    AudioRecordManager::shareKVAudioRecorder()->stopRecord();
    performOnMain(&AudioRecordManager::operationFinished, kRecordOperationCancel);
    AudioRecordManager::setRecordProcessing(false);
}

void EndRecordOperation::main() {
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    if (!recorder->isRecording()) {
        performOnMain(&AudioRecordManager::operationFailed, kRecordOperationEnd);
        AudioRecordManager::setRecordProcessing(false);
        return;
    }
    const int type = recorder->recordingTime() < 1.0f ? kRecordOperationEndTooShort : kRecordOperationEnd;
    performOnMain(&AudioRecordManager::operationWillExcute, type);
    recorder->stopRecord();
    performOnMain(&AudioRecordManager::operationFinished, type);
    AudioRecordManager::setRecordProcessing(false);
}

}  // namespace messenger

void resetAudioRecordManagerForTesting() {
    using namespace messenger;
    std::shared_ptr<KVAudioRecorder> recorder;
    std::shared_ptr<base::OperationQueue> queue;
    {
        std::lock_guard guard(recordShared().lock);
        recorder = std::move(recordShared().recorder);
        queue = std::move(recordShared().queue);
        recordShared().manager.reset();
    }
    if (queue)
        queue->cancelAllOperations();
    if (recorder)
        recorder->stopRecord();
    {
        std::lock_guard guard(recordShared().recordStateLock);
        recordShared().processing = false;
    }
}
