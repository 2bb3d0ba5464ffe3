#include "base/Timer.h"

#include <algorithm>

#include "base/Clock.h"

namespace base {

namespace {
// The platform never fires a repeating timer more often than this.
constexpr double kMinimumRepeatInterval = 0.0001;
}  // namespace

Timer::Timer(double interval, bool repeats, Callback callback, Receiver receiver)
    : interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      callback_(std::move(callback)),
      receiver_(std::move(receiver)),
      // A receiver was given when the weak pointer has a control block, alive or not.
      hasReceiver_(receiver_.owner_before(Receiver{}) || Receiver{}.owner_before(receiver_)) {}

Timer::~Timer() {
    if (loop_ && pending_)
        loop_->cancel(pending_);
}

std::shared_ptr<Timer> Timer::create(double interval, bool repeats, Callback callback,
                                     Receiver receiver) {
    return std::shared_ptr<Timer>(
        new Timer(interval, repeats, std::move(callback), std::move(receiver)));
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback,
                                        Receiver receiver) {
    auto timer = create(interval, repeats, std::move(callback), std::move(receiver));
    timer->schedule();
    return timer;
}

void Timer::schedule() {
    if (!valid_ || loop_)
        return;
    loop_ = &RunLoop::current();
    arm(interval_);
}

void Timer::arm(double delaySeconds) {
    fireMonotonic_ = Clock::monotonic() + delaySeconds;
    // The pending task holds the timer: the loop keeps a scheduled timer alive.
    pending_ = loop_->postDelayed(delaySeconds, [self = shared_from_this()] { self->onDue(); });
}

void Timer::onDue() {
    pending_ = 0;
    if (!valid_)
        return;
    if (hasReceiver_ && receiver_.expired()) {
        invalidate();
        return;
    }
    auto keepAlive = shared_from_this();
    auto alive = receiver_.lock();
    if (repeats_) {
        arm(interval_);
        callback_(*this);
    } else {
        callback_(*this);
        invalidate();
    }
}

void Timer::invalidate() {
    valid_ = false;
    if (loop_ && pending_) {
        TaskId pending = pending_;
        pending_ = 0;
        loop_->cancel(pending);  // may drop the loop's reference to this timer
    }
}

bool Timer::isValid() const { return valid_; }

void Timer::fire() {
    if (!valid_)
        return;
    auto keepAlive = shared_from_this();
    callback_(*this);
    if (!repeats_)
        invalidate();
}

Date Timer::fireDate() const {
    return Date(Clock::now() + (fireMonotonic_ - Clock::monotonic()));
}

void Timer::setFireDate(Date date) {
    if (!valid_ || !loop_)
        return;
    if (pending_) {
        TaskId pending = pending_;
        pending_ = 0;
        loop_->cancel(pending);
    }
    arm(std::max(0.0, date.seconds - Clock::now()));
}

}  // namespace base
