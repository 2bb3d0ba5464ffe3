// Long press: a continuous gesture that begins once the fingers have stayed down, within
// allowableMovement points of where they went down, for minimumPressDuration seconds (on the
// run loop's clock); it changes as they move and ends when one lifts.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer final : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = nullptr,
                                                              base::Receiver receiver = {});
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void reset() override;

private:
    LongPressGestureRecognizer() = default;
    TouchStarts starts_;
};

}  // namespace ui
