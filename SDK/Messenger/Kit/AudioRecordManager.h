// Drives voice recording: a serial record queue of start, cancel and end operations that
// report to one delegate on the main thread, and the record-processing flag that keeps the
// message sounds silent while a recording is in progress.
//
// Contract: operations are added from the main thread and run one at a time on the record
// queue, in order; every delegate call is handed to the main loop without waiting. The
// delegate is held weakly. The flag is read and written under the record-state lock.
#pragma once

#include <memory>
#include <mutex>

#include "base/OperationQueue.h"

namespace messenger {

class KVAudioRecorder;

enum RecordOperationType {
    kRecordOperationStart = 0,
    kRecordOperationCancel = 1,
    kRecordOperationEnd = 2,
    kRecordOperationEndTooShort = 3,  // reported only: an end after less than 1 second
};

class AudioRecordManagerDelegate {
public:
    virtual ~AudioRecordManagerDelegate() = default;
    virtual void recorderOperationWillExecute(KVAudioRecorder&, int /*operationType*/) {}
    virtual void recorderOperationDidFinished(KVAudioRecorder&, int /*operationType*/) {}
    virtual void recorderOperationFailed(KVAudioRecorder&, int /*operationType*/) {}
};

class AudioRecordManager final : public std::enable_shared_from_this<AudioRecordManager> {
public:
    static std::shared_ptr<AudioRecordManager> shareAudioRecordManager();
    static std::shared_ptr<KVAudioRecorder> shareKVAudioRecorder();
    static std::shared_ptr<base::OperationQueue> shareRecordOperationQueue();
    static void cancelAllOperations();
    static std::mutex& shareLockForRecordState();
    static void setRecordProcessing(bool processing);
    static bool isRecordProcessing();

    // 0 start, 1 cancel, 2 end; any other value queues nothing.
    void addOperationWithType(int type);
    void setDelegate(const std::shared_ptr<AudioRecordManagerDelegate>& delegate);
    std::shared_ptr<AudioRecordManagerDelegate> delegate() const;

    // Performed on the main thread by the operations.
    void operationWillExcute(int type) { notifyDelegateOperationWillExcute(type); }
    void operationFinished(int type) { notifyDelegateOperationFinished(type); }
    void operationFailed(int type) { notifyDelegateOperationFailed(type); }
    void notifyDelegateOperationWillExcute(int type);
    void notifyDelegateOperationFinished(int type);
    void notifyDelegateOperationFailed(int type);

private:
    AudioRecordManager() = default;
    mutable std::mutex delegateLock_;
    std::weak_ptr<AudioRecordManagerDelegate> delegate_;
};

class StartRecordOperation final : public base::Operation {
protected:
    void main() override;
};

class CancelRecordOperation final : public base::Operation {
protected:
    void main() override;
};

class EndRecordOperation final : public base::Operation {
protected:
    void main() override;
};

}  // namespace messenger

void resetAudioRecordManagerForTesting();
