#include "SDK/Messenger/Kit/AudioRecordManager.h"

#include "SDK/Messenger/Kit/GlobalSoundPlayer.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "base/RunLoop.h"

namespace messenger {

namespace {

struct RecordState {
    std::mutex lock;  // guards the shared instances below
    std::shared_ptr<AudioRecordManager> manager;
    std::shared_ptr<KVAudioRecorder> recorder;
    std::shared_ptr<base::OperationQueue> queue;
    std::mutex recordStateLock;
    bool processing = false;
};

RecordState& state() {
    static RecordState shared;
    return shared;
}

constexpr char kRecordFileName[] = "recordTemp.caf";

// Hands a delegate call to the main loop without waiting.
void perform(void (AudioRecordManager::*call)(int), int type) {
    auto manager = AudioRecordManager::shareAudioRecordManager();
    base::dispatchMain([manager, call, type] { ((*manager).*call)(type); });
}

}  // namespace

std::shared_ptr<AudioRecordManager> AudioRecordManager::shareAudioRecordManager() {
    std::lock_guard guard(state().lock);
    if (!state().manager)
        state().manager.reset(new AudioRecordManager());
    return state().manager;
}

std::shared_ptr<KVAudioRecorder> AudioRecordManager::shareKVAudioRecorder() {
    std::lock_guard guard(state().lock);
    if (!state().recorder)
        state().recorder = KVAudioRecorder::create();
    return state().recorder;
}

std::shared_ptr<base::OperationQueue> AudioRecordManager::shareRecordOperationQueue() {
    std::lock_guard guard(state().lock);
    if (!state().queue) {
        state().queue = base::OperationQueue::create("record queue");
        state().queue->setMaxConcurrentOperationCount(1);
    }
    return state().queue;
}

void AudioRecordManager::cancelAllOperations() {
    shareRecordOperationQueue()->cancelAllOperations();
    shareAudioRecordManager()->addOperationWithType(kRecordOperationCancel);
}

std::mutex& AudioRecordManager::shareLockForRecordState() { return state().recordStateLock; }

void AudioRecordManager::setRecordProcessing(bool processing) {
    std::lock_guard guard(shareLockForRecordState());
    state().processing = processing;
}

bool AudioRecordManager::isRecordProcessing() {
    std::lock_guard guard(shareLockForRecordState());
    return state().processing;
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
    perform(&AudioRecordManager::operationWillExcute, kRecordOperationStart);
    auto player = GlobalSoundPlayer::sharedSoundPlayer();
    if (player->isPlaying())
        player->stopPlaySound();
    if (AudioRecordManager::shareKVAudioRecorder()->startRecord(kRecordFileName)) {
        perform(&AudioRecordManager::operationFinished, kRecordOperationStart);
    } else {
        perform(&AudioRecordManager::operationFailed, kRecordOperationStart);
        AudioRecordManager::setRecordProcessing(false);
    }
}

void CancelRecordOperation::main() {
    perform(&AudioRecordManager::operationWillExcute, kRecordOperationCancel);
    AudioRecordManager::shareKVAudioRecorder()->stopRecord();
    perform(&AudioRecordManager::operationFinished, kRecordOperationCancel);
    AudioRecordManager::setRecordProcessing(false);
}

void EndRecordOperation::main() {
    auto recorder = AudioRecordManager::shareKVAudioRecorder();
    if (!recorder->isRecording()) {
        perform(&AudioRecordManager::operationFailed, kRecordOperationEnd);
        AudioRecordManager::setRecordProcessing(false);
        return;
    }
    const int type = recorder->recordingTime() < 1.0f ? kRecordOperationEndTooShort : kRecordOperationEnd;
    perform(&AudioRecordManager::operationWillExcute, type);
    recorder->stopRecord();
    perform(&AudioRecordManager::operationFinished, type);
    AudioRecordManager::setRecordProcessing(false);
}

}  // namespace messenger

void resetAudioRecordManagerForTesting() {
    using namespace messenger;
    std::shared_ptr<KVAudioRecorder> recorder;
    std::shared_ptr<base::OperationQueue> queue;
    {
        std::lock_guard guard(state().lock);
        recorder = std::move(state().recorder);
        queue = std::move(state().queue);
        state().manager.reset();
    }
    if (queue)
        queue->cancelAllOperations();
    if (recorder)
        recorder->stopRecord();
    {
        std::lock_guard guard(state().recordStateLock);
        state().processing = false;
    }
}
