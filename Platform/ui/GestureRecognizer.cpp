#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/TestingReset.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

// The recognizers in play (those that have seen touches since their reset), and the work
// held back until the outermost delivery scope ends: view cancellations, then actions, then
// waiting recognizers and resets.
struct GestureArena {
    struct QueuedAction {
        std::shared_ptr<GestureRecognizer> recognizer;
        GestureState state;
    };

    std::vector<std::weak_ptr<GestureRecognizer>> active;
    std::vector<std::shared_ptr<Touch>> cancelledTouches;
    std::vector<QueuedAction> actions;
    int depth = 0;

    static GestureArena& get() {
        static GestureArena arena;
        return arena;
    }

    void activate(GestureRecognizer& recognizer) {
        for (const auto& weak : active) {
            if (weak.lock().get() == &recognizer)
                return;
        }
        active.push_back(recognizer.weak_from_this());
    }

    std::vector<std::shared_ptr<GestureRecognizer>> living() const {
        std::vector<std::shared_ptr<GestureRecognizer>> out;
        for (const auto& weak : active) {
            if (auto recognizer = weak.lock(); recognizer && recognizer->active_)
                out.push_back(recognizer);
        }
        return out;
    }

    void flush();
    void sendViewCancellations();
    bool sweep();
};

void GestureArena::sendViewCancellations() {
    auto touches = std::move(cancelledTouches);
    cancelledTouches.clear();
    // One touchesCancelled per view, with that view's touches.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& touch : touches) {
        auto view = touch->view();
        if (!view || touch->viewFinished_)
            continue;
        touch->viewFinished_ = true;
        auto it = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == view; });
        if (it == byView.end())
            byView.push_back({view, {touch}});
        else
            it->second.push_back(touch);
    }
    for (auto& [view, set] : byView) {
        Event event(base::Clock::monotonic(), set);
        view->touchesCancelled(set, event);
    }
}

bool GestureArena::sweep() {
    bool changed = false;
    for (const auto& recognizer : living()) {
        if (recognizer->pendingState_) {
            if (recognizer->requirementRecognized()) {
                recognizer->fail();
                changed = true;
            } else if (!recognizer->isBlockedByRequirement()) {
                GestureState state = *recognizer->pendingState_;
                recognizer->pendingState_.reset();
                recognizer->tryRecognize(state);
                changed = true;
            }
        }
    }
    if (!actions.empty() || !cancelledTouches.empty())
        return true;
    for (const auto& recognizer : living()) {
        if (recognizer->isTerminal() && recognizer->touches_.empty()) {
            recognizer->resetInternal();
            changed = true;
        }
    }
    std::erase_if(active, [](const auto& weak) {
        auto recognizer = weak.lock();
        return !recognizer || !recognizer->active_;
    });
    return changed;
}

void GestureArena::flush() {
    ++depth;  // work done here queues rather than recursing into flush
    for (int round = 0; round < 100; ++round) {
        if (!cancelledTouches.empty()) {
            sendViewCancellations();
            continue;
        }
        if (!actions.empty()) {
            auto queued = std::move(actions);
            actions.clear();
            for (auto& [recognizer, state] : queued) {
                // Targets see the state the action was queued for.
                GestureState current = recognizer->state_;
                recognizer->state_ = state;
                recognizer->sendActions();
                if (recognizer->state_ == state)
                    recognizer->state_ = current;
            }
            continue;
        }
        if (!sweep())
            break;
    }
    --depth;
}

GestureRecognizer::DeliveryScope::DeliveryScope() {
    ++GestureArena::get().depth;
}

GestureRecognizer::DeliveryScope::~DeliveryScope() {
    auto& arena = GestureArena::get();
    if (--arena.depth == 0)
        arena.flush();
}

GestureRecognizer::~GestureRecognizer() {
    cancelTimer();
}

int GestureRecognizer::addTarget(Action action, base::Receiver receiver) {
    bool hasReceiver = receiver.owner_before(base::Receiver{}) || base::Receiver{}.owner_before(receiver);
    int token = nextToken_++;
    targets_.push_back({token, std::move(action), std::move(receiver), hasReceiver});
    return token;
}

void GestureRecognizer::removeTarget(int token) {
    std::erase_if(targets_, [&](const Target& t) { return t.token == token; });
}

void GestureRecognizer::removeAllTargets() {
    targets_.clear();
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (!enabled) {
        DeliveryScope scope;
        if (state_ == GestureState::Began || state_ == GestureState::Changed)
            applyState(GestureState::Cancelled);
        else if (!isTerminal())
            resetInternal();
    }
    enabled_ = enabled;
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (other && other.get() != this)
        requiredToFail_.push_back(other);
}

Point GestureRecognizer::centroidInWindow() const {
    if (touches_.empty())
        return lastCentroid_;
    Point sum;
    for (const auto& touch : touches_) {
        sum.x += touch->location_.x;
        sum.y += touch->location_.y;
    }
    return {sum.x / static_cast<double>(touches_.size()), sum.y / static_cast<double>(touches_.size())};
}

Point GestureRecognizer::windowPointToView(Point p, const View* view) const {
    auto window = window_.lock();
    if (!window || !view)
        return p;
    return window->convertPointToView(p, view);
}

Point GestureRecognizer::viewPointToWindow(Point p, const View* view) const {
    auto window = window_.lock();
    if (!window || !view)
        return p;
    return window->convertPointFromView(p, view);
}

Point GestureRecognizer::locationInView(const View* view) const {
    return windowPointToView(centroidInWindow(), view);
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
    if (index >= touches_.size())
        return {};
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::startTimer(double seconds, std::function<void()> fire) {
    cancelTimer();
    // `this` stays valid: the task is bound to this recognizer and dropped once it has gone.
    timer_ = base::RunLoop::main().postDelayed(seconds, weak_from_this(), [this, fire = std::move(fire)] {
        timer_ = 0;
        DeliveryScope scope;
        fire();
    });
}

void GestureRecognizer::cancelTimer() {
    if (timer_ != 0) {
        base::RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
}

void GestureRecognizer::touchesCancelled(const TouchSet&, Event&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else
        setState(GestureState::Failed);
}

void GestureRecognizer::reset() {}

bool GestureRecognizer::isTerminal() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
           state_ == GestureState::Failed;
}

bool GestureRecognizer::canRunWith(GestureRecognizer& other) {
    if (auto d = delegate.lock()) {
        if (d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other) == true)
            return true;
    }
    if (auto d = other.delegate.lock()) {
        if (d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this) == true)
            return true;
    }
    return false;
}

namespace {

// Two recognizers contend when they track a touch in common, or when one of them is between
// touches (a multi-tap waiting for its next tap).
bool contend(const TouchSet& a, const TouchSet& b) {
    if (a.empty() || b.empty())
        return true;
    for (const auto& touch : a) {
        if (std::find(b.begin(), b.end(), touch) != b.end())
            return true;
    }
    return false;
}

}  // namespace

bool GestureRecognizer::isBlockedByRequirement() const {
    for (const auto& weak : requiredToFail_) {
        auto other = weak.lock();
        if (other && other->active_ && other->state_ == GestureState::Possible)
            return true;
    }
    return false;
}

bool GestureRecognizer::requirementRecognized() const {
    for (const auto& weak : requiredToFail_) {
        auto other = weak.lock();
        if (other && other->active_ &&
            (other->state_ == GestureState::Began || other->state_ == GestureState::Changed ||
             other->state_ == GestureState::Ended))
            return true;
    }
    return false;
}

void GestureRecognizer::setState(GestureState state) {
    DeliveryScope scope;
    if (!enabled_ || isTerminal() || state == GestureState::Possible)
        return;
    if (pendingState_) {
        // Waiting for required recognizers: only giving up changes anything.
        if (state == GestureState::Failed || state == GestureState::Cancelled)
            fail();
        return;
    }
    if (state_ == GestureState::Possible) {
        if (state == GestureState::Began || state == GestureState::Ended)
            tryRecognize(state);
        else if (state == GestureState::Failed || state == GestureState::Cancelled)
            fail();
        return;  // Changed before Began means nothing
    }
    if (state == GestureState::Began)
        return;
    applyState(state);
}

void GestureRecognizer::tryRecognize(GestureState state) {
    if (auto d = delegate.lock(); d && d->gestureRecognizerShouldBegin(*this) == false) {
        fail();
        return;
    }
    for (const auto& touch : touches_) {
        if (auto touched = touch->view(); touched && !touched->gestureRecognizerShouldBegin(*this)) {
            fail();
            return;
        }
    }
    auto& arena = GestureArena::get();
    for (const auto& other : arena.living()) {
        if (other.get() == this || !contend(touches_, other->touches_))
            continue;
        bool recognized = other->state_ == GestureState::Began || other->state_ == GestureState::Changed ||
                          other->state_ == GestureState::Ended;
        if (recognized && !canRunWith(*other)) {
            fail();
            return;
        }
    }
    if (requirementRecognized()) {
        fail();
        return;
    }
    if (isBlockedByRequirement()) {
        pendingState_ = state;
        return;
    }
    applyState(state);
}

void GestureRecognizer::applyState(GestureState state) {
    auto& arena = GestureArena::get();
    bool recognizing = state_ == GestureState::Possible &&
                       (state == GestureState::Began || state == GestureState::Ended);
    state_ = state;
    if (recognizing) {
        for (const auto& other : arena.living()) {
            if (other.get() != this && other->state_ == GestureState::Possible &&
                contend(touches_, other->touches_) && !canRunWith(*other))
                other->fail();
        }
        if (cancelsTouchesInView) {
            // The view gets touchesCancelled for what it has seen begin, and nothing more.
            for (const auto& touch : touches_) {
                if (touch->viewFinished_ || touch->viewCancelled_)
                    continue;
                touch->viewCancelled_ = true;
                if (touch->viewBegan_)
                    arena.cancelledTouches.push_back(touch);
            }
        }
    }
    arena.actions.push_back({shared_from_this(), state});
}

void GestureRecognizer::fail() {
    cancelTimer();
    pendingState_.reset();
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        applyState(GestureState::Cancelled);
        return;
    }
    state_ = GestureState::Failed;
}

void GestureRecognizer::sendActions() {
    auto self = shared_from_this();
    auto targets = targets_;
    for (auto& target : targets) {
        std::shared_ptr<const void> keep;
        if (target.hasReceiver) {
            keep = target.receiver.lock();
            if (!keep)
                continue;
        }
        if (target.action)
            target.action(*this);
    }
}

bool GestureRecognizer::acceptsTouch(Touch& touch) {
    if (!enabled_ || isTerminal() || pendingState_ || view_.expired())
        return false;
    if (auto d = delegate.lock(); d && d->gestureRecognizerShouldReceiveTouch(*this, touch) == false)
        return false;
    return true;
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    touches_.push_back(touch);
    touch->recognizers_.push_back(weak_from_this());
    window_ = touch->window_;
    active_ = true;
    GestureArena::get().activate(*this);
}

void GestureRecognizer::deliver(const TouchSet& touches, TouchPhase phase, Event& event) {
    auto self = shared_from_this();
    if (enabled_ && !isTerminal() && !pendingState_) {
        switch (phase) {
        case TouchPhase::Began: touchesBegan(touches, event); break;
        case TouchPhase::Moved: touchesMoved(touches, event); break;
        case TouchPhase::Ended: touchesEnded(touches, event); break;
        case TouchPhase::Cancelled: touchesCancelled(touches, event); break;
        case TouchPhase::Stationary: break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        lastCentroid_ = centroidInWindow();
        std::erase_if(touches_, [&](const auto& t) {
            return std::find(touches.begin(), touches.end(), t) != touches.end();
        });
    }
}

void GestureRecognizer::resetInternal() {
    cancelTimer();
    state_ = GestureState::Possible;
    pendingState_.reset();
    touches_.clear();
    active_ = false;
    reset();
}

bool GestureRecognizer::movedBeyond(const TouchSet& touches, const TouchStarts& starts, double allowance) {
    for (const auto& touch : touches) {
        auto it = std::find_if(starts.begin(), starts.end(), [&](const auto& s) { return s.first == touch.get(); });
        if (it == starts.end())
            continue;
        Point p = touch->locationInView(nullptr);
        if (std::hypot(p.x - it->second.x, p.y - it->second.y) > allowance)
            return true;
    }
    return false;
}

void resetGesturesForTesting() {
    GestureArena old = std::exchange(GestureArena::get(), GestureArena{});
}

}  // namespace ui
