#include "SDK/Analytics/UTHshaQueue.h"

#include <condition_variable>
#include <utility>
#include <vector>

#include "base/DispatchQueue.h"

// Records submitted to the serial queue and not yet run. Shared with the queue's task, so
// it outlives a restart or the end of the API queue.
struct UTHshaQueue::Submitted {
    using Entry = std::pair<std::weak_ptr<UTHshaQueueDelegate>, std::shared_ptr<UTMethodItem>>;
    std::mutex lock;
    std::vector<Entry> entries;
    bool drainDue = false;
    // Records that have run. They were made on the threads that add records, and are freed
    // there (at the next add or wait): freeing them on the serial queue would make its
    // thread and the adding one contend for the adder's allocator.
    std::vector<std::shared_ptr<UTMethodItem>> spent;
    // Records submitted and records run since the list was made: a waiter waits for the
    // second to reach the first as it was when the wait began, freeing spent records meanwhile.
    uint64_t submittedCount = 0;
    uint64_t ranCount = 0;
    int waiters = 0;
    std::condition_variable progress;  // signalled, while someone waits, as records have run
    static constexpr size_t kRunLength = 512;

    // Runs on the serial queue: hands every record to its delegate, in order, until none is
    // left; the last look and clearing drainDue happen under the lock, so no record is missed.
    void drain() {
        std::vector<Entry> batch;
        std::vector<std::shared_ptr<UTMethodItem>> run;
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (entries.empty()) {
                    drainDue = false;
                    return;
                }
                batch.swap(entries);
            }
            // Consecutive records for the same delegate go to it together, a few hundred at a
            // time, so that a waiter can free the first while the next run.
            for (size_t first = 0; first < batch.size();) {
                const auto& delegate = batch[first].first;
                size_t last = first + 1;
                while (last < batch.size() && last - first < kRunLength &&
                       !delegate.owner_before(batch[last].first) &&
                       !batch[last].first.owner_before(delegate))
                    ++last;
                run.clear();
                for (size_t i = first; i < last; ++i) run.push_back(std::move(batch[i].second));
                if (auto target = delegate.lock()) target->onObjectsDispatch(run);
                {
                    std::lock_guard guard(lock);
                    spent.insert(spent.end(), std::make_move_iterator(run.begin()),
                                 std::make_move_iterator(run.end()));
                    ranCount += last - first;
                    if (waiters > 0) progress.notify_all();
                }
                first = last;
            }
            run.clear();
            batch.clear();
        }
    }
};

void UTHshaQueue::start() {
    std::lock_guard guard(lock_);
    mItemQueue_.clear();
    mDispatchQueue_ = base::DispatchQueue::create("UTHshaQueue");
    mSubmitted_ = std::make_shared<Submitted>();
    dispatchSwitch_.store(false);
    mIsShutdown_ = false;
}

void UTHshaQueue::add(const std::shared_ptr<UTMethodItem>& item) {
    std::lock_guard guard(lock_);
    if (mIsShutdown_) return;
    if (dispatchSwitch_.load()) {
        while (!mItemQueue_.empty()) {
            submit(mItemQueue_.front());
            mItemQueue_.pop_front();
        }
        submit(item);
        return;
    }
    if (mItemQueue_.size() < kMaxKeptItems) mItemQueue_.push_back(item);
}

// Called with lock_ held.
void UTHshaQueue::submit(const std::shared_ptr<UTMethodItem>& item) {
    if (!mDispatchQueue_ || !mSubmitted_) return;
    std::vector<std::shared_ptr<UTMethodItem>> spent;  // freed here, after the lock
    {
        std::lock_guard guard(mSubmitted_->lock);
        mSubmitted_->entries.emplace_back(delegate_, item);
        ++mSubmitted_->submittedCount;
        spent.swap(mSubmitted_->spent);
        if (mSubmitted_->drainDue) return;
        mSubmitted_->drainDue = true;
    }
    mDispatchQueue_->async([submitted = mSubmitted_] { submitted->drain(); });
}

void UTHshaQueue::waitingForDispatchComplete() {
    std::shared_ptr<base::DispatchQueue> queue;
    std::weak_ptr<UTHshaQueueDelegate> delegate;
    std::shared_ptr<Submitted> submitted;
    {
        std::lock_guard guard(lock_);
        queue = mDispatchQueue_;
        delegate = delegate_;
        submitted = mSubmitted_;
    }
    if (!queue) return;
    if (submitted && base::DispatchQueue::workerMode() == base::WorkerMode::Threads) {
        // While the serial queue works through what was submitted before, the records it has
        // run are freed here as they come (this thread made them), rather than all at once
        // after the last has run.
        std::unique_lock guard(submitted->lock);
        const uint64_t target = submitted->submittedCount;
        ++submitted->waiters;
        while (submitted->ranCount < target || !submitted->spent.empty()) {
            if (submitted->spent.empty()) {
                submitted->progress.wait(guard);
                continue;
            }
            std::vector<std::shared_ptr<UTMethodItem>> spent;
            spent.swap(submitted->spent);
            guard.unlock();
            spent.clear();
            guard.lock();
        }
        --submitted->waiters;
    }
    queue->sync([delegate] {
        if (auto target = delegate.lock()) target->onObjectDispatch(nullptr);
    });
    if (submitted) {
        std::vector<std::shared_ptr<UTMethodItem>> spent;
        std::lock_guard guard(submitted->lock);
        spent.swap(submitted->spent);
    }
}

void UTHshaQueue::shutdown() { waitingForDispatchComplete(); }

std::shared_ptr<UTHshaQueueDelegate> UTHshaQueue::mDelegate() const {
    std::lock_guard guard(lock_);
    return delegate_.lock();
}

void UTHshaQueue::setMDelegate(const std::weak_ptr<UTHshaQueueDelegate>& delegate) {
    std::lock_guard guard(lock_);
    delegate_ = delegate;
}

size_t UTHshaQueue::keptCount() const {
    std::lock_guard guard(lock_);
    return mItemQueue_.size();
}
