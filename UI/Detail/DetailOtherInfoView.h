// The status lines of the detail top view, under the buy buttons: why the item cannot be
// bought; the presale deposit, countdown, price steps and buyers; the countdown to a sale
// start; the group buy's limit, sold count and countdown; and the periodic offers with their
// state. One routine measures and draws (drawInContext: with no context it only measures);
// configuring the view sets its height, 0 when it has nothing to say.
//
// Countdowns are worked out from the current time whenever the view measures or draws; one
// whose event has passed shows zero time (a running group buy's shows the ended text). While
// the view is in a window and a countdown still runs, a one-second timer on the run loop
// works the lines out again and redraws them; it stops once every countdown has reached its
// end, and when the view leaves the window or goes. A countdown reaching its end while the
// view shows (or found to have reached it when the view comes back into a window) tells
// onCountdownEnded: the item's state has changed at that moment, and the page asks for it
// again.
//
// Contract: main thread only; the item detail is read when the view measures or draws.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

class ZDDetail;
namespace base {
class Timer;
}

class DetailOtherInfoView : public ui::View {
public:
    static std::shared_ptr<DetailOtherInfoView> create(const ui::Rect& frame);
    std::string className() const override { return "DetailOtherInfoView"; }

    // Keeps the detail, takes the measured height (x, y and width stay) and redraws.
    DetailOtherInfoView& configWithData(std::shared_ptr<ZDDetail> itemDetail);
    double calculateHeight();
    // Draws when given a context; always answers the height the lines need.
    double drawInContext(ui::GraphicsContext* context);
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    // The lines last measured or drawn, one per line of text.
    std::optional<std::string> dumpText() const override;
    void didMoveToWindow() override;
    // Whether the one-second refresh of the countdowns is running.
    bool isCounting() const { return timer_ != nullptr; }
    // Countdowns shown whose event has passed, as last measured or drawn.
    int passedCountdowns() const { return passedCountdowns_; }
    // Told, on the main loop's turn, when more countdowns have passed than the view last
    // measured; the view may be gone by the time the page acts on it.
    std::function<void()> onCountdownEnded;

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }

protected:
    DetailOtherInfoView() = default;

private:
    // Starts the refresh when a countdown runs and the view is in a window; stops it otherwise.
    void updateTimer();
    // Works the lines out again, redraws, and tells onCountdownEnded when a countdown passed.
    void refreshCountdowns();

    std::shared_ptr<ZDDetail> itemDetail_;
    std::vector<std::string> lines_;
    bool countdownRunning_ = false;  // a countdown shown has not reached its end
    int passedCountdowns_ = 0;       // countdowns shown whose event has passed
    std::shared_ptr<base::Timer> timer_;
};
