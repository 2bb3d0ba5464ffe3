// The status lines of the detail top view, under the buy buttons: why the item cannot be
// bought; the presale deposit, countdown, price steps and buyers; the countdown to a sale
// start; the group buy's limit, sold count and countdown; and the periodic offers with their
// state. One routine measures and draws (drawInContext: with no context it only measures);
// configuring the view sets its height, 0 when it has nothing to say.
//
// Countdowns are worked out from the current time whenever the view measures or draws; one
// whose event has passed shows zero time (a running group buy's shows the ended text).
//
// Contract: main thread only; the item detail is read when the view measures or draws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

class ZDDetail;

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

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }

protected:
    DetailOtherInfoView() = default;

private:
    std::shared_ptr<ZDDetail> itemDetail_;
    std::vector<std::string> lines_;
};
