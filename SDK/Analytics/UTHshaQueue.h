// The analytics SDK's API queue: keeps call records while dispatching is off (at most
// 10,000; later ones are dropped silently) and, once dispatching is on, runs them one at a
// time in call order on a private serial queue labelled "UTHshaQueue", handing them to the
// delegate's onObjectsDispatch. A null record passes through as a marker: it releases the
// kept records and is not run itself.
//
// Contract:
// - add() may be called from any thread; it holds the queue's lock, so switching dispatching
//   on and releasing the kept records never interleave with newer records.
// - waitingForDispatchComplete()/shutdown() block the caller until every record submitted
//   before has run; never call them from the queue's own thread.
// - The delegate is held weakly (the exec proxy owns the queue and is its delegate).
// - Records are handed over in batches: they are written into a list that one task on the
//   serial queue takes whole and runs, in order; a record only schedules that task when none
//   is due, so a burst of records costs one wake-up, not one each. The list the task has run
//   comes back to the adding threads, whose next records are written over the spent ones,
//   reusing their room: records are neither allocated one by one nor freed on the serial
//   queue. A wait drops the spent records, so that none is kept after it.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <span>

#include "SDK/Analytics/UTMethodItem.h"

namespace base {
class DispatchQueue;
}

class UTHshaQueueDelegate {
public:
    virtual ~UTHshaQueueDelegate() = default;
    virtual void onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) = 0;
    // Several records in a row, in order; a delegate may look up what they share once. By
    // default each goes to onObjectDispatch, as a copy.
    virtual void onObjectsDispatch(std::span<const UTMethodItem> items) {
        for (const auto& item : items) onObjectDispatch(std::make_shared<UTMethodItem>(item));
    }
};

class UTHshaQueue final {
public:
    static constexpr size_t kMaxKeptItems = 10000;

    // New empty list, new serial queue, dispatching off, shutdown flag clear.
    void start();
    // Queues a copy of the record; null is the marker.
    void add(const std::shared_ptr<UTMethodItem>& item);
    void add(UTMethodItem&& item);
    // Queues the record that `fill` writes into the slot it is given, a spent record or a new
    // one, which it overwrites whole (every field). `fill` runs under the queue's lock and
    // must not call back into the queue; it is not called when the record is dropped.
    template <typename Fill>
    void addFilled(Fill&& fill);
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

    // Holds the queue's locks from the choice of a slot to the record's submission, and
    // schedules the run once they are released.
    class Adding final {
    public:
        // With a slot, or only to release the kept records.
        Adding(UTHshaQueue& queue, bool withSlot = true);
        ~Adding();
        Adding(const Adding&) = delete;
        Adding& operator=(const Adding&) = delete;
        // The slot to fill; null when the record is dropped.
        UTMethodItem* slot() const { return slot_; }
        // The slot holds the record.
        void commit();

    private:
        void submitLocked(Submitted& submitted);

        UTHshaQueue& queue_;
        std::unique_lock<std::mutex> queueLock_;
        std::unique_lock<std::mutex> submittedLock_;
        UTMethodItem* slot_ = nullptr;
        bool kept_ = false;
        bool committed_ = false;
        bool schedule_ = false;
    };

    mutable std::mutex lock_;
    std::weak_ptr<UTHshaQueueDelegate> delegate_;
    std::deque<UTMethodItem> mItemQueue_;
    std::atomic<bool> dispatchSwitch_{false};
    bool mIsShutdown_ = false;
    std::shared_ptr<base::DispatchQueue> mDispatchQueue_;
    std::shared_ptr<Submitted> mSubmitted_;
};

template <typename Fill>
void UTHshaQueue::addFilled(Fill&& fill) {
    Adding adding(*this);
    if (UTMethodItem* slot = adding.slot()) {
        fill(*slot);
        adding.commit();
    }
}
