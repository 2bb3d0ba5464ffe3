// The schedule of an animation on a layer: its start and stop tasks on the main run loop.
//
// The layer stores a shared_ptr<Animation> whose owner is the animation's flight (an aliasing
// pointer), so the layer letting go of it in any way, its own end included, ends the flight:
// a flight that ends before its animation did reports animationDidStop(finished = false).
#include <cmath>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Layer.h"

namespace ui {

namespace {

void tellStopped(const std::shared_ptr<Animation>& animation, bool finished) {
    if (auto delegate = animation->delegate.lock()) delegate->animationDidStop(*animation, finished);
}

// Reports an early stop on the next turn; the task keeps the animation alive until then.
void tellStoppedLater(std::shared_ptr<Animation> animation) {
    if (animation->delegate.expired()) return;
    base::RunLoop::main().post([animation = std::move(animation)] { tellStopped(animation, false); });
}

}  // namespace

struct AnimationFlight {
    std::shared_ptr<Animation> animation;  // the copy on the layer
    std::weak_ptr<Layer> layer;
    std::string key;
    base::TaskId startTask = 0;
    base::TaskId stopTask = 0;
    bool ended = false;

    ~AnimationFlight() {
        // The tasks are bound to this flight and die with it.
        if (!ended) tellStoppedLater(animation);
    }

    void start() {
        startTask = 0;
        if (auto delegate = animation->delegate.lock()) delegate->animationDidStart(*animation);
    }

    void stop() {
        stopTask = 0;
        if (ended) return;
        ended = true;
        auto held = animation;
        auto owner = layer.lock();
        // Someone else held the animation while its layer let go of it (or went away).
        bool onLayer = owner && owner->animationForKey(key).get() == held.get();
        if (onLayer && held->removedOnCompletion) owner->removeAnimation(key);
        tellStopped(held, onLayer);
    }

    static void setBegin(Animation& animation, double monotonic, const std::shared_ptr<AnimationFlight>& flight) {
        animation.beginMonotonic_ = monotonic;
        animation.flight_ = flight;
    }
    static std::shared_ptr<AnimationFlight> of(const Animation& animation) { return animation.flight_.lock(); }
};

std::shared_ptr<Animation> AnimationSchedule::attach(Layer& layer, const Animation& source, const std::string& key) {
    auto flight = std::make_shared<AnimationFlight>();
    flight->animation = source.copy();
    flight->layer = layer.weak_from_this();
    flight->key = key;
    AnimationFlight::setBegin(*flight->animation, base::Clock::monotonic() + source.beginTime, flight);

    std::weak_ptr<AnimationFlight> weak = flight;
    auto& loop = base::RunLoop::main();
    double begin = std::max(0.0, source.beginTime);
    flight->startTask = loop.postDelayed(begin, weak, base::bindWeak(weak, [](AnimationFlight& f) { f.start(); }));
    double end = source.beginTime + flight->animation->activeDuration();
    if (std::isfinite(end))
        flight->stopTask =
            loop.postDelayed(std::max(0.0, end), weak, base::bindWeak(weak, [](AnimationFlight& f) { f.stop(); }));
    return std::shared_ptr<Animation>(flight, flight->animation.get());
}

void AnimationSchedule::detach(Animation& animation) {
    auto flight = AnimationFlight::of(animation);
    if (!flight || flight->ended) return;
    flight->ended = true;
    auto& loop = base::RunLoop::main();
    if (flight->startTask) loop.cancel(flight->startTask);
    if (flight->stopTask) loop.cancel(flight->stopTask);
    flight->startTask = flight->stopTask = 0;
    tellStoppedLater(flight->animation);
}

}  // namespace ui
