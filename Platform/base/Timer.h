// Scheduled timers on a run loop, as the platform's: the loop keeps a scheduled timer alive
// until it is invalidated, or until a one-shot timer has fired.
//
// Contract:
// - A timer fires on the loop it was scheduled on (the calling thread's), never earlier than
//   its fire date. A repeating timer that fell behind fires once and schedules its next fire
//   one interval from then, rather than firing a burst to catch up.
// - A timer bound to a receiver invalidates itself, without firing, once the receiver is gone.
// - invalidate() may be called from the callback itself; after it the callback never runs.
#pragma once

#include <functional>
#include <memory>

#include "base/Closure.h"
#include "base/Date.h"
#include "base/RunLoop.h"

namespace base {

class Timer final : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback,
                                            Receiver receiver = {});
    // A timer not yet on any loop; schedule() puts it on the calling thread's loop.
    static std::shared_ptr<Timer> create(double interval, bool repeats, Callback callback,
                                         Receiver receiver = {});
    void schedule();

    void invalidate();
    bool isValid() const;
    // Fires at once. A one-shot timer is then invalidated; a repeating one keeps its schedule.
    void fire();

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    Date fireDate() const;
    void setFireDate(Date date);

    ~Timer();

private:
    Timer(double interval, bool repeats, Callback callback, Receiver receiver);
    void arm(double delaySeconds);
    void onDue();

    double interval_;
    bool repeats_;
    Callback callback_;
    Receiver receiver_;
    bool hasReceiver_;
    RunLoop* loop_ = nullptr;
    TaskId pending_ = 0;
    double fireMonotonic_ = 0;
    bool valid_ = true;
};

}  // namespace base
