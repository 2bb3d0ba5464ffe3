// Pan: a continuous gesture of fingers dragging. It begins once the centroid of the fingers has
// moved more than `hysteresis` points with between minimumNumberOfTouches and
// maximumNumberOfTouches down, changes with every move and ends when too few fingers remain.
// The translation counts from where the fingers went down; fingers coming or going while it
// runs do not make it jump.
#pragma once

#include <limits>
#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer final : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = nullptr, base::Receiver receiver = {});
    std::string className() const override { return "PanGestureRecognizer"; }

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = std::numeric_limits<int>::max();
    double hysteresis = 10;

    // In a view's coordinate system (null: the window's).
    Point translationInView(const View* view) const;
    // Makes the current translation read `translation` in the view from now on.
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last two moves.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;

private:
    PanGestureRecognizer() = default;
    // The centroid of the tracked touches other than `leaving`, in window coordinates.
    Point centroidWithout(const TouchSet& leaving) const;
    void fingersChanged(Point before, Point after);
    Point vectorToView(Point v, const View* view) const;

    Point start_;  // where the translation counts from, in window coordinates
    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

}  // namespace ui
