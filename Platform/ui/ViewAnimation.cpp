#include "ui/ViewAnimation.h"

#include <algorithm>
#include <limits>
#include <set>

#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace ui {

namespace {

// The animatable properties of a view, as its layer holds them.
struct Snapshot {
    Point position;
    Rect bounds;
    Transform3D transform;
    double opacity = 1;
    Color backgroundColor;

    static Snapshot of(const Layer& layer) {
        return {layer.position(), layer.bounds(), layer.transform(), layer.opacity(), layer.backgroundColor()};
    }
    // Takes one property (by key path) from another snapshot.
    void take(const std::string& key, const Snapshot& other) {
        if (key == "position") position = other.position;
        else if (key == "bounds") bounds = other.bounds;
        else if (key == "transform") transform = other.transform;
        else if (key == "opacity") opacity = other.opacity;
        else if (key == "backgroundColor") backgroundColor = other.backgroundColor;
    }
    // (key path, before, after) for every property that differs from `after`.
    template <class F>
    void forEachChange(const Snapshot& after, F f) const {
        if (position != after.position) f("position", AnimationValue(position), AnimationValue(after.position));
        if (bounds != after.bounds) f("bounds", AnimationValue(bounds), AnimationValue(after.bounds));
        if (transform != after.transform) f("transform", AnimationValue(transform), AnimationValue(after.transform));
        if (opacity != after.opacity) f("opacity", AnimationValue(opacity), AnimationValue(after.opacity));
        if (backgroundColor != after.backgroundColor)
            f("backgroundColor", AnimationValue(backgroundColor), AnimationValue(after.backgroundColor));
    }
};

// One block animation or transition, from its call until its completion has run.
struct Transaction final : AnimationDelegate, std::enable_shared_from_this<Transaction> {
    BlockAnimationInfo info;
    AnimationCompletion completion;
    bool recording = true;  // transitions do not record the block's changes
    struct Noted {
        std::weak_ptr<View> view;
        Snapshot before;
    };
    std::vector<Noted> noted;
    std::set<const Animation*> recorded;    // on layers and not yet stopped
    std::set<const Animation*> superseded;  // replaced by a later block animation
    bool finished = true;
    bool completed = false;
    base::TaskId timer = 0;

    void animationDidStop(Animation& animation, bool done) override;
    void complete();
    void record(Layer& layer, const std::shared_ptr<Animation>& animation, const std::string& key);
};

struct State {
    bool enabled = true;
    std::vector<Transaction*> open;  // blocks running now, innermost last (each also held in live)
    std::vector<std::shared_ptr<Transaction>> live;  // not completed, oldest first
};

State& state() {
    static auto* s = new State();  // main thread only; lives as long as the run loop's tasks
    return *s;
}

void Transaction::animationDidStop(Animation& animation, bool done) {
    if (completed || !recorded.erase(&animation)) return;
    bool replaced = superseded.erase(&animation) > 0;
    if (done || replaced) return;
    finished = false;
    if (recorded.empty()) complete();
}

void Transaction::complete() {
    if (completed) return;
    completed = true;
    auto self = shared_from_this();
    if (timer) base::RunLoop::main().cancel(timer);
    std::erase(state().live, self);
    if (completion) completion(finished);
}

void Transaction::record(Layer& layer, const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (auto existing = layer.animationForKey(key)) {
        if (auto owner = std::dynamic_pointer_cast<Transaction>(existing->delegate.lock()))
            owner->superseded.insert(existing.get());
    }
    animation->delegate = weak_from_this();
    layer.addAnimation(animation, key);
    if (auto stored = layer.animationForKey(key)) recorded.insert(stored.get());
}

std::optional<MediaTimingFunction> curveFunction(AnimationOptions options) {
    switch (curveOf(options)) {
    case AnimationOptions::CurveEaseIn: return MediaTimingFunction::easeIn();
    case AnimationOptions::CurveEaseOut: return MediaTimingFunction::easeOut();
    case AnimationOptions::CurveLinear: return MediaTimingFunction::linear();
    default: return MediaTimingFunction::easeInEaseOut();
    }
}

// Turns the changes a block made into animations on the views' layers.
void recordChanges(Transaction& tx) {
    const BlockAnimationInfo& info = tx.info;
    for (const auto& noted : tx.noted) {
        auto view = noted.view.lock();
        if (!view) continue;
        Layer& layer = *view->layer();
        Snapshot after = Snapshot::of(layer);
        noted.before.forEachChange(after, [&](const char* key, AnimationValue from, AnimationValue to) {
            auto animation = BasicAnimation::create(key);
            animation->fromValue = std::move(from);
            animation->toValue = std::move(to);
            animation->duration = info.duration;
            animation->beginTime = info.delay;
            animation->timingFunction = curveFunction(info.options);
            if (info.options & AnimationOptions::Repeat) animation->repeatCount = std::numeric_limits<double>::infinity();
            animation->autoreverses = info.options & AnimationOptions::Autoreverse;
            if (info.delay > 0) animation->fillMode = FillMode::Backwards;  // the start shows while waiting
            tx.record(layer, animation, key);
            // An enclosing block does not animate again what this one did.
            for (Transaction* outer : state().open) {
                for (auto& outerNoted : outer->noted)
                    if (outerNoted.view.lock() == view) outerNoted.before.take(key, after);
            }
        });
    }
    tx.noted.clear();
}

// Schedules the completion: after the delay and the active time, on the next turn at least.
void schedule(const std::shared_ptr<Transaction>& tx, double seconds) {
    std::weak_ptr<Transaction> weak = tx;
    tx->timer = base::RunLoop::main().postDelayed(
        std::max(0.0, seconds), base::bindWeak(weak, [](Transaction& t) {
            t.timer = 0;
            t.complete();
        }));
}

std::shared_ptr<Transaction> begin(BlockAnimationInfo info, AnimationCompletion completion) {
    auto tx = std::make_shared<Transaction>();
    tx->info = info;
    tx->completion = std::move(completion);
    state().live.push_back(tx);
    return tx;
}

// Runs the block with `tx` open, so that the setters it calls note their views.
void runBlock(Transaction& tx, base::OnceClosure& block) {
    if (!block) return;
    state().open.push_back(&tx);
    block();
    state().open.pop_back();
}

void animate(BlockAnimationInfo info, base::OnceClosure animations, AnimationCompletion completion) {
    auto tx = begin(info, std::move(completion));
    bool animated = state().enabled && info.duration > 0;
    tx->recording = animated;
    runBlock(*tx, animations);
    if (!animated) {
        schedule(tx, state().enabled ? info.delay + std::max(0.0, info.duration) : 0);
        return;
    }
    recordChanges(*tx);
    bool repeats = info.options & AnimationOptions::Repeat;
    if (repeats && !tx->recorded.empty()) return;  // only removal ends it
    double cycle = info.duration * ((info.options & AnimationOptions::Autoreverse) ? 2 : 1);
    schedule(tx, info.delay + cycle);
}

// The transition named by the options, on `layer`.
void addTransition(Transaction& tx, Layer* layer) {
    static const std::pair<const char*, const char*> kinds[] = {
        {nullptr, nullptr},           {Transition::Flip, Transition::FromLeft},
        {Transition::Flip, Transition::FromRight}, {Transition::CurlUp, ""},
        {Transition::CurlDown, ""},   {Transition::Fade, ""},
    };
    unsigned index = static_cast<unsigned>(transitionOf(tx.info.options)) >> 12;
    if (!layer || !state().enabled || tx.info.duration <= 0 || index == 0 || index >= std::size(kinds)) return;
    auto transition = Transition::create(kinds[index].first, kinds[index].second);
    transition->duration = tx.info.duration;
    transition->timingFunction = curveFunction(tx.info.options);
    tx.record(*layer, transition, "transition");
}

void finishTransition(const std::shared_ptr<Transaction>& tx) {
    schedule(tx, state().enabled ? std::max(0.0, tx->info.duration) : 0);
}

}  // namespace

std::vector<BlockAnimationInfo> ViewAnimation::running() {
    std::vector<BlockAnimationInfo> out;
    for (const auto& tx : state().live) out.push_back(tx->info);
    return out;
}

void ViewAnimation::viewWillChange(View& view) {
    State& s = state();
    if (s.open.empty() || !s.enabled) return;
    Transaction& tx = *s.open.back();
    if (!tx.recording) return;
    auto self = std::static_pointer_cast<View>(view.weak_from_this().lock());
    if (!self) return;  // not yet owned: nothing to animate
    bool known = std::any_of(tx.noted.begin(), tx.noted.end(),
                             [&](const auto& noted) { return noted.view.lock() == self; });
    if (!known) tx.noted.push_back({self, Snapshot::of(*self->layer())});
}

void View::animateWithDuration(double duration, base::OnceClosure animations, AnimationCompletion completion) {
    animate({duration, 0, AnimationOptions::None, std::nullopt, 0, false}, std::move(animations), std::move(completion));
}

void View::animateWithDuration(double duration, double delay, AnimationOptions options, base::OnceClosure animations,
                               AnimationCompletion completion) {
    animate({duration, delay, options, std::nullopt, 0, false}, std::move(animations), std::move(completion));
}

void View::animateWithDuration(double duration, double delay, double usingSpringWithDamping,
                               double initialSpringVelocity, AnimationOptions options, base::OnceClosure animations,
                               AnimationCompletion completion) {
    animate({duration, delay, options, usingSpringWithDamping, initialSpringVelocity, false}, std::move(animations),
            std::move(completion));
}

void View::transitionWithView(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                              base::OnceClosure animations, AnimationCompletion completion) {
    auto tx = begin({duration, 0, options, std::nullopt, 0, true}, std::move(completion));
    tx->recording = false;
    runBlock(*tx, animations);
    addTransition(*tx, view ? view->layer().get() : nullptr);
    finishTransition(tx);
}

void View::transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                              AnimationOptions options, AnimationCompletion completion) {
    auto tx = begin({duration, 0, options, std::nullopt, 0, true}, std::move(completion));
    std::shared_ptr<View> container = from ? from->superview() : nullptr;
    if (options & AnimationOptions::ShowHideTransitionViews) {
        if (from) from->setHidden(true);
        if (to) to->setHidden(false);
        if (!container && to) container = to->superview();
    } else if (container && to && to != from) {
        container->insertSubviewAboveSubview(to, from.get());
        from->removeFromSuperview();
    }
    addTransition(*tx, container ? container->layer().get() : nullptr);
    finishTransition(tx);
}

bool View::areAnimationsEnabled() { return state().enabled; }

void View::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }

void View::performWithoutAnimation(base::OnceClosure actions) {
    if (!actions) return;
    bool was = state().enabled;
    state().enabled = false;
    actions();
    state().enabled = was;
}

void resetViewAnimationsForTesting() {
    State old = std::exchange(state(), State{});
}

}  // namespace ui
