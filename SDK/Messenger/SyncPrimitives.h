// The transport's locking primitives: a mutex, a recursive mutex, a condition wait in
// milliseconds, a one-shot waitable event and a blocking queue with a capacity.
//
// Contract: every wait measures its time-out on the monotonic clock, so changing the wall
// clock moves no deadline. Threads are stopped cooperatively: SafeQueue::close() wakes every
// waiting Get, which then answers false, so a worker blocked on a queue can end and be joined.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace messenger {

class MutexLock {
public:
    int Lock() { mutex_.lock(); return 0; }
    int UnLock() { mutex_.unlock(); return 0; }
    std::mutex& native() { return mutex_; }

private:
    std::mutex mutex_;
};

using RecursiveMutex = std::recursive_mutex;

inline constexpr int kWaitTimedOut = 110;  // the platform's ETIMEDOUT

class ConditionLock {
public:
    // The caller holds `held`. ms <= 0 waits without limit. 0 when woken, kWaitTimedOut when
    // the deadline passed.
    int Wait(MutexLock& held, long long ms);
    void Signal() { condition_.notify_one(); }
    void Broadcast() { condition_.notify_all(); }

private:
    std::condition_variable condition_;
};

// Signalled once, signalled for good; a signal before the wait is never lost.
class WaitObject {
public:
    int TimedWait(long long ms, char = 0);
    int Signal();
    bool signalled();

private:
    MutexLock mutex_;
    ConditionLock condition_;
    bool signalled_ = false;
};

template <class T>
class SafeQueue {
public:
    explicit SafeQueue(uint64_t capacity = 10'000'000) : capacity(capacity) {}

    bool Put(const T& item, bool force = false) {
        std::lock_guard lock(mutex_);
        if (!force && count >= capacity) return false;
        ++count;
        items_.push_back(item);
        condition_.notify_one();
        return true;
    }
    void PutFront(const T& item) {
        std::lock_guard lock(mutex_);
        ++count;
        items_.push_front(item);
        condition_.notify_one();
    }
    // Blocks until an item comes; false only once the queue is closed and empty.
    bool Get(T& item) {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return !items_.empty() || closed_; });
        return takeFront(item);
    }
    // False when `ms` milliseconds pass with the queue still empty (item left empty).
    bool Get(int ms, T& item) {
        std::unique_lock lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        condition_.wait_until(lock, deadline, [this] { return !items_.empty() || closed_; });
        return takeFront(item);
    }
    // Takes every item out, oldest first.
    std::deque<T> TakeAll() {
        std::lock_guard lock(mutex_);
        std::deque<T> all;
        all.swap(items_);
        count = 0;
        return all;
    }
    size_t size() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // Wakes every waiter; later Gets answer what is left, then false without waiting.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        condition_.notify_all();
    }

    uint64_t count = 0;  // items held; read by the owner under its own lock
    uint64_t capacity;

private:
    bool takeFront(T& item) {
        if (items_.empty()) {
            item = T{};
            return false;
        }
        item = items_.front();
        items_.pop_front();
        --count;
        return true;
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<T> items_;
    bool closed_ = false;
};

}  // namespace messenger
