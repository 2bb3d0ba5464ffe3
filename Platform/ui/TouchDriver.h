// Touch input for tests and the local run: fingers that go down, move and lift on the screen,
// delivered to windows through Window::sendEvent.
//
// Contract:
// - Main thread. Points are in screen coordinates; timestamps come from base::Clock, unless a
//   single finger's down, move or up is given its time (on Clock::monotonic()'s scale) by a
//   caller that replays input recorded elsewhere with its own timing.
// - down/move/up/cancel send one event per window at once. The scripted gestures (tap, long
//   press, pan, swipe, pinch) send their first step at once and post the later steps on the
//   main run loop at their times, so a test plays them out on the virtual clock
//   (TestEnvironment::fastForwardBy); a gesture of duration 0 runs entirely at once. The
//   script keeps running when the driver goes away.
// - A finger goes to the window given at construction, or else to the topmost visible window
//   under it at touch-down. A touch-down within 0.35 s and 45 points of the last lift-off
//   continues its tap count.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class Window;

class TouchDriver final {
public:
    using Finger = int;  // -1: the finger found no window

    explicit TouchDriver(std::shared_ptr<Window> window = nullptr);

    Finger down(Point p, std::optional<double> time = std::nullopt);
    std::vector<Finger> down(const std::vector<Point>& points);
    void move(Finger finger, Point p, std::optional<double> time = std::nullopt);
    void move(const std::vector<Finger>& fingers, const std::vector<Point>& points);
    void up(Finger finger, std::optional<double> time = std::nullopt);
    void up(const std::vector<Finger>& fingers);
    void cancel(const std::vector<Finger>& fingers);

    // One finger per point, down and up at once.
    void tap(Point p);
    void tap(const std::vector<Point>& points);
    // Down now, up after `duration` seconds.
    void longPress(Point p, double duration);
    // Down at the first point, moves through the others at even steps of time (a point equal
    // to the one before sends nothing), up at the last point after `duration` seconds.
    void pan(const std::vector<Point>& path, double duration);
    // A straight pan in `steps` moves.
    void swipe(Point from, Point to, double duration = 0.15, int steps = 5);
    // Two fingers on a horizontal line through `center`, from one distance apart to another.
    void pinch(Point center, double fromDistance, double toDistance, double duration = 0.3, int steps = 6);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ui
