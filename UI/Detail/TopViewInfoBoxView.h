// The key-facts row of the detail top view: a horizontally scrolling strip of boxes, each a
// fact's name over its detail, centred, left to right in the order added, 30 points apart
// from x = 10 (further apart where the row is asked to show whole boxes only at rest). A fact
// is shown once: a second box of the same name is refused.
//
// Contract: main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ScrollView;
}

class TopViewInfoBoxView : public ui::View {
public:
    static std::shared_ptr<TopViewInfoBoxView> create(const ui::Rect& frame);
    std::string className() const override { return "TopViewInfoBoxView"; }
    void initWithFrame(const ui::Rect& frame) override;

    // Adds a box unless either text is empty or a box of that name exists.
    void addServiceWithName(const std::string& name, const std::string& detail);
    // 0 without boxes, else the boxes' widths + 30 per box − 20.
    double widthOfBox() const;
    // Ends the row's scrolling part `width` points from the left (the view stays white past
    // it) and shows whole boxes only there at rest: when a box would be cut at that edge, the
    // boxes before it move apart evenly until it starts at the edge, reached by scrolling.
    void showWholeBoxesWithin(double width);

    const std::map<std::string, std::shared_ptr<ui::View>>& services() const { return services_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

protected:
    TopViewInfoBoxView() = default;

private:
    std::map<std::string, std::shared_ptr<ui::View>> services_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
