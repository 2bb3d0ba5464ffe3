// A process-wide shared object that the test environment can drop between tests.
//
// Contract: get() makes the object with `make` on first use and answers the same one until
// resetForTesting() drops it; the next get() then makes a new one, as a fresh process would.
// Both lock, so any thread may ask. `make` must not ask the same slot again. The slot itself
// is never destroyed (objects may be asked for during exit).
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace base {

template <class T>
class SharedInstance final {
public:
    template <class Make>
    std::shared_ptr<T> get(Make&& make) {
        std::lock_guard guard(mutex_);
        if (!instance_)
            instance_ = std::forward<Make>(make)();
        return instance_;
    }
    // The object when one has been made, else null; makes none.
    std::shared_ptr<T> existing() {
        std::lock_guard guard(mutex_);
        return instance_;
    }
    // Test-only: drops the object (destroyed outside the lock, once its last holder lets go).
    void resetForTesting() {
        std::shared_ptr<T> old;
        std::lock_guard guard(mutex_);
        old.swap(instance_);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
};

}  // namespace base
