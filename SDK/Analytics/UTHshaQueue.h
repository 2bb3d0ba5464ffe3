// The analytics SDK's API queue: keeps call records while dispatching is off (at most
// 10,000; later ones are dropped silently) and, once dispatching is on, runs them one at a
// time in call order on a private serial queue labelled "UTHshaQueue", handing each to the
// delegate's onObjectDispatch. A null record passes through as a marker (it releases the
// kept records, or drains the queue).
//
// Contract:
// - add() may be called from any thread; it holds the queue's lock, so switching dispatching
//   on and releasing the kept records never interleave with newer records.
// - waitingForDispatchComplete()/shutdown() block the caller until every record submitted
//   before has run; never call them from the queue's own thread.
// - The delegate is held weakly (the exec proxy owns the queue and is its delegate).
// - Submitted records wait in a list that one task on the serial queue empties, in order;
//   a record only schedules that task when none is due, so a burst of records costs one
//   task rather than one each. Records that have run are freed by the next add() or wait,
//   on the adding thread that made them, not on the serial queue; a waiter frees them as they
//   run while it waits.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <span>
#include <mutex>

#include "SDK/Analytics/UTMethodItem.h"

namespace base {
class DispatchQueue;
}

class UTHshaQueueDelegate {
public:
    virtual ~UTHshaQueueDelegate() = default;
    virtual void onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) = 0;
    // Several records in a row, in order; a delegate may look up what they share once.
    virtual void onObjectsDispatch(std::span<const std::shared_ptr<UTMethodItem>> items) {
        for (const auto& item : items) onObjectDispatch(item);
    }
};

class UTHshaQueue final {
public:
    static constexpr size_t kMaxKeptItems = 10000;

    // New empty list, new serial queue, dispatching off, shutdown flag clear.
    void start();
    void add(const std::shared_ptr<UTMethodItem>& item);
    void waitingForDispatchComplete();
    void shutdown();

    std::shared_ptr<UTHshaQueueDelegate> mDelegate() const;
    void setMDelegate(const std::weak_ptr<UTHshaQueueDelegate>& delegate);
    bool mDispatchSwitch() const { return dispatchSwitch_.load(); }
    void setMDispatchSwitch(bool on) { dispatchSwitch_.store(on); }

    // Records kept while dispatching is off.
    size_t keptCount() const;

private:
    struct Submitted;
    void submit(const std::shared_ptr<UTMethodItem>& item);

    mutable std::mutex lock_;
    std::weak_ptr<UTHshaQueueDelegate> delegate_;
    std::deque<std::shared_ptr<UTMethodItem>> mItemQueue_;
    std::atomic<bool> dispatchSwitch_{false};
    bool mIsShutdown_ = false;
    std::shared_ptr<base::DispatchQueue> mDispatchQueue_;
    std::shared_ptr<Submitted> mSubmitted_;
};
