// The promotion lines at the foot of the detail top view: each campaign of the item by name,
// with its plans indented under it. One routine measures and draws (drawInContext: with no
// context it only measures); configuring the view sets its height, 0 when it has nothing.
//
// Contract: main thread only; the item detail is read when the view measures or draws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

class ZDDetail;

class DetailPromotionView : public ui::View {
public:
    static std::shared_ptr<DetailPromotionView> create(const ui::Rect& frame);
    std::string className() const override { return "DetailPromotionView"; }

    // Keeps the detail, takes the measured height (x, y and width stay) and redraws.
    DetailPromotionView& configWithData(std::shared_ptr<ZDDetail> itemDetail);
    double calculateHeight();
    // Draws when given a context; always answers the height the lines need.
    double drawInContext(ui::GraphicsContext* context);
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    // The lines last measured or drawn, one per line of text.
    std::optional<std::string> dumpText() const override;

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }

protected:
    DetailPromotionView() = default;

private:
    std::shared_ptr<ZDDetail> itemDetail_;
    std::vector<std::string> lines_;
};
