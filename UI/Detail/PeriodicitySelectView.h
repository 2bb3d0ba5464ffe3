// The periodic-purchase views of the purchase sheet, top to bottom: the plan chooser (one
// button per plan, exactly one chosen at a time, every choice told), the line naming the
// chosen plan's delivery interval, and the grey lines describing the plan's prices with a
// hairline at their bottom edge.
//
// Contract: main thread only. Plan i's button carries the tag 255 + i; the interval line and
// the description's hairline carry the tag 170. The chooser's delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class PeriodicitySelectView;
class ZDDetailPeriodicOrder;
class ZDDetailPeriodicOrderItem;

class PeriodicitySelectViewDelegate {
public:
    virtual ~PeriodicitySelectViewDelegate() = default;
    virtual void periodicitySelectViewDidSelectPeriodicity(PeriodicitySelectView&, int index) = 0;
};

class PeriodicitySelectView : public ui::View {
public:
    static constexpr int kFirstPlanTag = 255;

    // Nothing is chosen yet.
    static std::shared_ptr<PeriodicitySelectView> create(const ui::Rect& frame,
                                                         const std::shared_ptr<ZDDetailPeriodicOrder>& periodicInfo);
    std::string className() const override { return "PeriodicitySelectView"; }

    int selectedPeriodicityIndex() const { return selectedPeriodicityIndex_; }
    // Nothing when `index` is already chosen; else chooses it (no button for an index out of
    // range) and tells the delegate.
    void setSelectedPeriodicityIndex(int index);
    // A tap: chooses the plan and tells the delegate, also when it was chosen already.
    void didPeriodicitySelect(ui::Button& sender);

    std::weak_ptr<PeriodicitySelectViewDelegate> delegate;

protected:
    PeriodicitySelectView() = default;

private:
    void selectOnly(int tag);
    int planCount_ = 0;
    int selectedPeriodicityIndex_ = -1;
};

class PeriodicIntervalView : public ui::View {
public:
    static constexpr int kValueTag = 170;
    static std::shared_ptr<PeriodicIntervalView> create(const ui::Rect& frame);
    std::string className() const override { return "PeriodicIntervalView"; }
    void updateInterval(const std::shared_ptr<ZDDetailPeriodicOrderItem>& item);
    std::shared_ptr<ui::Label> valueLabel();

protected:
    PeriodicIntervalView() = default;
};

class PeriodicPriceDescriptionView : public ui::View {
public:
    static constexpr int kHairlineTag = 170;
    static std::shared_ptr<PeriodicPriceDescriptionView> create(const ui::Rect& frame);
    std::string className() const override { return "PeriodicPriceDescriptionView"; }

    const std::vector<std::string>& descriptions() const { return descriptions_; }
    void setDescriptions(std::vector<std::string> descriptions);
    // Draws when given a context; answers the height the lines need.
    double drawContent(ui::GraphicsContext* context);
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void setFrame(const ui::Rect& frame) override;
    std::optional<std::string> dumpText() const override;

protected:
    PeriodicPriceDescriptionView() = default;

private:
    std::vector<std::string> descriptions_;
};
