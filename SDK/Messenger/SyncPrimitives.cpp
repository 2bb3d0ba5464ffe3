#include "SDK/Messenger/SyncPrimitives.h"

namespace messenger {

int ConditionLock::Wait(MutexLock& held, long long ms) {
    std::unique_lock lock(held.native(), std::adopt_lock);
    int result = 0;
    if (ms <= 0) {
        condition_.wait(lock);
    } else if (condition_.wait_for(lock, std::chrono::milliseconds(ms)) ==
               std::cv_status::timeout) {
        result = kWaitTimedOut;
    }
    lock.release();
    return result;
}

int WaitObject::TimedWait(long long ms, char) {
    mutex_.Lock();
    int result = 0;
    if (!signalled_) {
        if (ms <= 0) {
            while (!signalled_) condition_.Wait(mutex_, 0);
        } else {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!signalled_) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0 || condition_.Wait(mutex_, left) == kWaitTimedOut) {
                    result = signalled_ ? 0 : kWaitTimedOut;
                    break;
                }
            }
        }
    }
    mutex_.UnLock();
    return result;
}

int WaitObject::Signal() {
    mutex_.Lock();
    signalled_ = true;
    condition_.Signal();
    mutex_.UnLock();
    return 0;
}

bool WaitObject::signalled() {
    mutex_.Lock();
    const bool result = signalled_;
    mutex_.UnLock();
    return result;
}

}  // namespace messenger
