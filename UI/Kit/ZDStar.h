// A row of star images that shows a rating and lets the shopper set it by touching or
// dragging across the row; the callback runs when the finger lifts.
//
// Contract: main thread only. The callback's target is held weakly (a gone target is not
// called). Ratings from touches are clamped to [0, maxStarCount]; drawing rounds to the
// nearest whole star, halves up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Closure.h"
#include "ui/Image.h"
#include "ui/View.h"

class ZDStar : public ui::View {
public:
    static std::shared_ptr<ZDStar> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDStar"; }

    std::shared_ptr<ui::Image> emptyImage;
    std::shared_ptr<ui::Image> fullImage;
    int maxStarCount = 0;
    double space = 0;
    double selectedCount() const { return selectedCount_; }
    void setSelectedCount(double count);

    // Calls `action` with the star view when a touch ends, while `target` lives.
    void addResponse(base::Receiver target, std::function<void(ZDStar&)> action);

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDStar() = default;

private:
    void rateAt(const ui::TouchSet& touches);

    double selectedCount_ = 0;
    base::Receiver target_;
    bool hasTarget_ = false;
    std::function<void(ZDStar&)> action_;
};
