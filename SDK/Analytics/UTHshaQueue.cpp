#include "SDK/Analytics/UTHshaQueue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <utility>
#include <vector>

#include "base/DispatchQueue.h"

namespace {

// Records in chunks of a fixed length: a list grows without moving the records it holds,
// and its chunks are reused from one batch to the next.
class RecordList final {
public:
    static constexpr size_t kChunkLength = 128;

    size_t count() const { return count_; }
    using Chunk = std::array<UTMethodItem, kChunkLength>;
    static std::unique_ptr<Chunk> newChunk() { return std::unique_ptr<Chunk>(new Chunk); }

    bool hasSpareSlot() const { return count_ < chunks_.size() * kChunkLength; }
    void addChunk(std::unique_ptr<Chunk> chunk) { chunks_.push_back(std::move(chunk)); }
    // The slot after the last record, made when the list has none spare.
    UTMethodItem& nextSlot() {
        if (!hasSpareSlot())
            addChunk(newChunk());
        return at(count_);
    }
    void commitSlot() { ++count_; }
    // Forgets the records; their slots stay, to be written over.
    void reset() { count_ = 0; }
    // Drops the spent records past the list's own, keeping the room of at most `keptChunks`
    // chunks past them (a burst's are freed).
    void dropSpare(size_t keptChunks) {
        const size_t used = (count_ + kChunkLength - 1) / kChunkLength;
        chunks_.resize(std::min(chunks_.size(), used + keptChunks));
        for (size_t i = count_; i < chunks_.size() * kChunkLength; ++i) at(i) = UTMethodItem();
    }
    void swap(RecordList& other) {
        chunks_.swap(other.chunks_);
        std::swap(count_, other.count_);
    }
    // Calls `visit` with the records [first, last) as spans, a chunk's part each.
    template <typename Visit>
    void forEachSpan(size_t first, size_t last, Visit&& visit) const {
        while (first < last) {
            const size_t offset = first % kChunkLength;
            const size_t length = std::min(last - first, kChunkLength - offset);
            visit(std::span<const UTMethodItem>(chunks_[first / kChunkLength]->data() + offset, length));
            first += length;
        }
    }

private:
    UTMethodItem& at(size_t i) { return (*chunks_[i / kChunkLength])[i % kChunkLength]; }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    size_t count_ = 0;
};

}  // namespace

// The records submitted to the serial queue. Shared with the queue's task, so it outlives a
// restart or the end of the API queue.
struct UTHshaQueue::Submitted {
    // From `first` on, the records go to `delegate` (the delegate when they were added).
    struct Run {
        size_t first = 0;
        std::weak_ptr<UTHshaQueueDelegate> delegate;
    };
    // Chunks of spent records the adding list keeps after a wait.
    static constexpr size_t kKeptChunks = 8;

    std::mutex lock;
    // Records submitted and not yet taken by the task. The slots after them hold spent
    // records, kept to be written over.
    RecordList filling;
    std::vector<Run> runs;
    bool drainDue = false;
    // Records submitted and records run since the list was made: a waiter waits for the
    // second to reach the first as it was when the wait began.
    uint64_t submittedCount = 0;
    // Counted by the task without the lock; a waiter registers under the lock before it
    // looks, and the task signals under the lock when it sees one.
    std::atomic<uint64_t> ranCount{0};
    std::atomic<int> waiters{0};
    std::condition_variable progress;  // signalled, while someone waits, as records have run

    // The task's own (serial queue): the list it runs, taken from `filling` in exchange for
    // the one it ran before, and its runs.
    RecordList running;
    std::vector<Run> runningRuns;

    // Called with `lock` held: the slot of the next record, for `delegate`.
    UTMethodItem& nextSlot(const std::weak_ptr<UTHshaQueueDelegate>& delegate) {
        if (runs.empty() || runs.back().delegate.owner_before(delegate) ||
            delegate.owner_before(runs.back().delegate))
            runs.push_back(Run{filling.count(), delegate});
        return filling.nextSlot();
    }

    // Runs on the serial queue: hands every record to its delegate, in order, until none is
    // left; the last look and clearing drainDue happen under the lock, so no record is missed.
    void drain() {
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (filling.count() == 0) {
                    drainDue = false;
                    return;
                }
                running.reset();
                running.swap(filling);
                runningRuns.swap(runs);
                runs.clear();
            }
            const size_t count = running.count();
            for (size_t i = 0; i < runningRuns.size(); ++i) {
                const size_t first = runningRuns[i].first;
                const size_t last = i + 1 < runningRuns.size() ? runningRuns[i + 1].first : count;
                if (last == first)
                    continue;
                if (auto target = runningRuns[i].delegate.lock())
                    running.forEachSpan(first, last, [&target](std::span<const UTMethodItem> items) {
                        target->onObjectsDispatch(items);
                    });
                ranCount.fetch_add(last - first);
                if (waiters.load() > 0) {
                    std::lock_guard guard(lock);
                    progress.notify_all();
                }
            }
        }
    }
};

UTHshaQueue::Adding::Adding(UTHshaQueue& queue, bool withSlot)
    : queue_(queue), queueLock_(queue.lock_) {
    if (queue_.mIsShutdown_)
        return;
    if (!queue_.dispatchSwitch_.load()) {
        if (!withSlot || queue_.mItemQueue_.size() >= kMaxKeptItems)
            return;
        kept_ = true;
        slot_ = &queue_.mItemQueue_.emplace_back();
        return;
    }
    Submitted* submitted = queue_.mSubmitted_.get();
    if (!queue_.mDispatchQueue_ || !submitted)
        return;
    submittedLock_ = std::unique_lock(submitted->lock);
    // The records kept while dispatching was off go first.
    while (!queue_.mItemQueue_.empty()) {
        submitted->nextSlot(queue_.delegate_) = std::move(queue_.mItemQueue_.front());
        queue_.mItemQueue_.pop_front();
        submitLocked(*submitted);
    }
    if (!withSlot)
        return;
    if (!submitted->filling.hasSpareSlot()) {
        // A new chunk is made without the list's lock, which the task takes to swap lists:
        // making it touches fresh memory, and the task is not kept waiting meanwhile. The
        // queue's lock keeps other adders out.
        submittedLock_.unlock();
        auto chunk = RecordList::newChunk();
        submittedLock_.lock();
        submitted->filling.addChunk(std::move(chunk));
    }
    slot_ = &submitted->nextSlot(queue_.delegate_);
}

// Called with the submitted list's lock held: the record in the next slot is submitted.
void UTHshaQueue::Adding::submitLocked(Submitted& submitted) {
    submitted.filling.commitSlot();
    ++submitted.submittedCount;
    if (!submitted.drainDue) {
        submitted.drainDue = true;
        schedule_ = true;
    }
}

void UTHshaQueue::Adding::commit() {
    if (!slot_ || committed_)
        return;
    committed_ = true;
    if (!kept_)
        submitLocked(*queue_.mSubmitted_);
}

UTHshaQueue::Adding::~Adding() {
    if (kept_ && !committed_)
        queue_.mItemQueue_.pop_back();  // a slot that was never filled is not kept
    std::shared_ptr<base::DispatchQueue> queue;
    std::shared_ptr<Submitted> submitted;
    if (schedule_) {
        queue = queue_.mDispatchQueue_;
        submitted = queue_.mSubmitted_;
    }
    if (submittedLock_.owns_lock())
        submittedLock_.unlock();
    queueLock_.unlock();
    if (queue)
        queue->async([submitted = std::move(submitted)] { submitted->drain(); });
}

void UTHshaQueue::start() {
    std::lock_guard guard(lock_);
    mItemQueue_.clear();
    mDispatchQueue_ = base::DispatchQueue::create("UTHshaQueue");
    mSubmitted_ = std::make_shared<Submitted>();
    dispatchSwitch_.store(false);
    mIsShutdown_ = false;
}

void UTHshaQueue::add(const std::shared_ptr<UTMethodItem>& item) {
    if (!item) {
        Adding releasing(*this, false);  // only releases the kept records
        return;
    }
    addFilled([&item](UTMethodItem& slot) { slot = *item; });
}

void UTHshaQueue::add(UTMethodItem&& item) {
    addFilled([&item](UTMethodItem& slot) { slot = std::move(item); });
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
    if (!queue)
        return;
    if (submitted && base::DispatchQueue::workerMode() == base::WorkerMode::Threads) {
        std::unique_lock guard(submitted->lock);
        const uint64_t target = submitted->submittedCount;
        submitted->waiters.fetch_add(1);
        submitted->progress.wait(guard, [&] { return submitted->ranCount.load() >= target; });
        submitted->waiters.fetch_sub(1);
    }
    // Runs after every drain task queued before: the task's list, which nothing else touches
    // now, hands its spent records over to be dropped on this thread.
    RecordList spentRunning;
    queue->sync([delegate, submitted, &spentRunning] {
        if (auto target = delegate.lock())
            target->onObjectDispatch(nullptr);
        if (submitted)
            spentRunning.swap(submitted->running);
    });
    if (submitted) {
        // The spent records of the adding list are dropped too, here; the room of a few
        // chunks stays for the next records.
        std::lock_guard guard(submitted->lock);
        submitted->filling.dropSpare(Submitted::kKeptChunks);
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
