#include "ui/TouchDriver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The last lift-off of any finger, for tap counts.
struct LastLift {
    double time = -1;
    Point location;
    int tapCount = 0;
};

LastLift& lastLift() {
    static LastLift lift;
    return lift;
}

constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 45;

}  // namespace

struct TouchDriver::State {
    struct Down {
        std::shared_ptr<Touch> touch;
        std::shared_ptr<Window> window;
    };
    std::shared_ptr<Window> window;
    std::map<Finger, Down> fingers;
    Finger next = 0;

    // Sends one event per window holding a changed finger; the other fingers of that window
    // come along as stationary.
    void send(const std::vector<Finger>& changed, double now) {
        std::vector<std::shared_ptr<Window>> windows;
        for (Finger f : changed) {
            auto it = fingers.find(f);
            if (it != fingers.end() && std::find(windows.begin(), windows.end(), it->second.window) == windows.end())
                windows.push_back(it->second.window);
        }
        for (const auto& window : windows) {
            TouchSet all;
            for (auto& [f, down] : fingers) {
                if (down.window != window)
                    continue;
                if (std::find(changed.begin(), changed.end(), f) == changed.end())
                    down.touch->update(TouchPhase::Stationary, down.touch->locationInView(nullptr), now);
                all.push_back(down.touch);
            }
            Event event(now, all);
            window->sendEvent(event);
        }
        for (Finger f : changed) {
            auto it = fingers.find(f);
            if (it != fingers.end() && (it->second.touch->phase() == TouchPhase::Ended ||
                                        it->second.touch->phase() == TouchPhase::Cancelled))
                fingers.erase(it);
        }
    }

    std::vector<Finger> down(const std::vector<Point>& points, std::optional<double> time = std::nullopt) {
        std::vector<Finger> ids;
        const double now = time.value_or(base::Clock::monotonic());
        for (Point p : points) {
            auto target = window ? window : Window::windowAtScreenPoint(p);
            if (!target) {
                ids.push_back(-1);
                continue;
            }
            auto& lift = lastLift();
            int tapCount = 1;
            if (lift.time >= 0 && now - lift.time <= kMultiTapInterval &&
                std::hypot(p.x - lift.location.x, p.y - lift.location.y) <= kMultiTapDistance)
                tapCount = lift.tapCount + 1;
            Finger id = next++;
            // Screen to window: through the window's own placement on the screen.
            Point local = target->layer()->transformToSuperlayer().inverted().apply(p);
            fingers[id] = {Touch::create(target, local, now, tapCount), target};
            ids.push_back(id);
        }
        send(ids, now);
        return ids;
    }

    void change(const std::vector<Finger>& ids, const std::vector<Point>* points, TouchPhase phase,
                std::optional<double> time = std::nullopt) {
        std::vector<Finger> changed;
        const double now = time.value_or(base::Clock::monotonic());
        for (size_t i = 0; i < ids.size(); ++i) {
            auto it = fingers.find(ids[i]);
            if (it == fingers.end())
                continue;
            auto& touch = it->second.touch;
            Point local = touch->locationInView(nullptr);
            if (points && i < points->size())
                local = it->second.window->layer()->transformToSuperlayer().inverted().apply((*points)[i]);
            touch->update(phase, local, now);
            if (phase == TouchPhase::Ended) {
                auto& lift = lastLift();
                lift.time = now;
                lift.location = it->second.window->layer()->transformToSuperlayer().apply(local);
                lift.tapCount = touch->tapCount();
            }
            changed.push_back(ids[i]);
        }
        send(changed, now);
    }

    // Runs steps due now at once and posts the later ones.
    static void play(const std::shared_ptr<State>& state,
                     std::vector<std::pair<double, std::function<void(State&)>>> steps) {
        for (auto& [at, step] : steps) {
            if (at <= 0)
                step(*state);
            else
                base::RunLoop::main().postDelayed(at, [state, step = std::move(step)] { step(*state); });
        }
    }
};

TouchDriver::TouchDriver(std::shared_ptr<Window> window) : state_(std::make_shared<State>()) {
    state_->window = std::move(window);
}

TouchDriver::Finger TouchDriver::down(Point p, std::optional<double> time) {
    return state_->down({p}, time).front();
}

std::vector<TouchDriver::Finger> TouchDriver::down(const std::vector<Point>& points) {
    return state_->down(points);
}

void TouchDriver::move(Finger finger, Point p, std::optional<double> time) {
    std::vector<Point> points{p};
    state_->change({finger}, &points, TouchPhase::Moved, time);
}

void TouchDriver::move(const std::vector<Finger>& fingers, const std::vector<Point>& points) {
    state_->change(fingers, &points, TouchPhase::Moved);
}

void TouchDriver::up(Finger finger, std::optional<double> time) {
    state_->change({finger}, nullptr, TouchPhase::Ended, time);
}

void TouchDriver::up(const std::vector<Finger>& fingers) {
    state_->change(fingers, nullptr, TouchPhase::Ended);
}

void TouchDriver::cancel(const std::vector<Finger>& fingers) {
    state_->change(fingers, nullptr, TouchPhase::Cancelled);
}

void TouchDriver::tap(Point p) {
    up(down(p));
}

void TouchDriver::tap(const std::vector<Point>& points) {
    up(down(points));
}

void TouchDriver::longPress(Point p, double duration) {
    pan({p, p}, duration);
}

void TouchDriver::pan(const std::vector<Point>& path, double duration) {
    if (path.empty())
        return;
    auto fingers = std::make_shared<std::vector<Finger>>();
    std::vector<std::pair<double, std::function<void(State&)>>> steps;
    steps.emplace_back(0, [fingers, p = path.front()](State& s) { *fingers = s.down({p}); });
    size_t n = path.size();
    for (size_t i = 1; i < n; ++i) {
        double at = duration * static_cast<double>(i) / static_cast<double>(n - 1);
        std::vector<Point> points{path[i]};
        if (path[i] != path[i - 1])  // a finger that stays put sends no move
            steps.emplace_back(at, [fingers, points](State& s) { s.change(*fingers, &points, TouchPhase::Moved); });
    }
    steps.emplace_back(duration, [fingers](State& s) { s.change(*fingers, nullptr, TouchPhase::Ended); });
    State::play(state_, std::move(steps));
}

void TouchDriver::swipe(Point from, Point to, double duration, int steps) {
    steps = std::max(1, steps);
    std::vector<Point> path{from};
    for (int i = 1; i <= steps; ++i) {
        double f = static_cast<double>(i) / steps;
        path.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    pan(path, duration);
}

void TouchDriver::pinch(Point center, double fromDistance, double toDistance, double duration, int steps) {
    steps = std::max(1, steps);
    auto at = [center](double d) {
        return std::vector<Point>{{center.x - d / 2, center.y}, {center.x + d / 2, center.y}};
    };
    auto fingers = std::make_shared<std::vector<Finger>>();
    std::vector<std::pair<double, std::function<void(State&)>>> script;
    script.emplace_back(0, [fingers, points = at(fromDistance)](State& s) { *fingers = s.down(points); });
    for (int i = 1; i <= steps; ++i) {
        double f = static_cast<double>(i) / steps;
        auto points = at(fromDistance + (toDistance - fromDistance) * f);
        script.emplace_back(duration * f, [fingers, points](State& s) { s.change(*fingers, &points, TouchPhase::Moved); });
    }
    script.emplace_back(duration, [fingers](State& s) { s.change(*fingers, nullptr, TouchPhase::Ended); });
    State::play(state_, std::move(script));
}

void resetTouchesForTesting() { lastLift() = LastLift{}; }

}  // namespace ui
