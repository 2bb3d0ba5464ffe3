#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kComponentSpacing = 4;
constexpr double kSettleDuration = 0.3;
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kTapSlop = 6;          // points a tap may move
constexpr double kFlickProjection = 0.25;  // seconds of the lift-off speed a flick carries on
constexpr double kVelocityWindow = 0.1;  // seconds of touch history the speed is taken over

// Two hairlines above and below the centre row.
class SelectionIndicator final : public View {
public:
    static std::shared_ptr<SelectionIndicator> make() {
        auto view = std::shared_ptr<SelectionIndicator>(new SelectionIndicator());
        view->initWithFrame({});
        view->userInteractionEnabled = false;
        return view;
    }
    std::string className() const override { return "PickerSelectionIndicator"; }
    void drawRect(GraphicsContext& context, const Rect&) override {
        Rect b = bounds();
        context.setFillColor(Color::white(0.75));
        context.fillRect({b.x(), b.y(), b.width(), 0.5});
        context.fillRect({b.x(), b.maxY() - 0.5, b.width(), 0.5});
    }

private:
    SelectionIndicator() = default;
};

}  // namespace

// One component: rows stacked around the centre line, turned by `offset` (the row at the
// centre line is offset / rowHeight). Only the rows in view have views.
class PickerView::Wheel final : public View {
public:
    static std::shared_ptr<Wheel> make(const std::shared_ptr<PickerView>& picker, int component) {
        auto wheel = std::shared_ptr<Wheel>(new Wheel());
        wheel->picker_ = picker;
        wheel->component_ = component;
        wheel->initWithFrame({});
        wheel->setClipsToBounds(true);
        return wheel;
    }
    std::string className() const override { return "PickerWheel"; }

    int rowCount = 0;
    double rowHeight = PickerView::kDefaultRowHeight;
    int selectedRow = 0;

    void reload() {
        auto picker = picker_.lock();
        auto dataSource = picker ? picker->dataSource() : nullptr;
        rowCount = dataSource ? std::max(0, dataSource->pickerViewNumberOfRowsInComponent(*picker, component_)) : 0;
        auto delegate = picker ? picker->delegate() : nullptr;
        rowHeight = PickerView::kDefaultRowHeight;
        if (delegate) {
            if (auto height = delegate->pickerViewRowHeightForComponent(*picker, component_); height && *height > 0)
                rowHeight = *height;
        }
        stopMotion();
        selectedRow = std::clamp(selectedRow, 0, std::max(0, rowCount - 1));
        offset_ = selectedRow * rowHeight;
        for (auto& [row, shown] : rows_)
            retire(shown);
        rows_.clear();
        layoutRows();
    }

    void selectRow(int row, bool animated) {
        if (rowCount == 0)
            return;
        row = std::clamp(row, 0, rowCount - 1);
        stopMotion();
        selectedRow = row;
        if (animated) {
            settleTo(row, false);
        } else {
            offset_ = row * rowHeight;
            layoutRows();
        }
    }

    std::shared_ptr<View> viewForRow(int row) const {
        auto it = rows_.find(row);
        return it == rows_.end() ? nullptr : it->second.view;
    }

    void layoutSubviews() override {
        View::layoutSubviews();
        layoutRows();
    }

    void touchesBegan(const TouchSet& touches, Event&) override {
        stopMotion();
        double y = touches.front()->locationInView(this).y;
        touchStartY_ = y;
        touchStartOffset_ = offset_;
        travelled_ = 0;
        lastY_ = y;
        samples_.clear();
        samples_.push_back({touches.front()->timestamp(), y});
    }

    void touchesMoved(const TouchSet& touches, Event&) override {
        double y = touches.front()->locationInView(this).y;
        travelled_ += std::abs(y - lastY_);
        lastY_ = y;
        samples_.push_back({touches.front()->timestamp(), y});
        double maxOffset = std::max(0, rowCount - 1) * rowHeight;
        offset_ = std::clamp(touchStartOffset_ - (y - touchStartY_), -rowHeight / 2, maxOffset + rowHeight / 2);
        layoutRows();
    }

    void touchesEnded(const TouchSet& touches, Event&) override {
        if (rowCount == 0)
            return;
        double y = touches.front()->locationInView(this).y;
        samples_.push_back({touches.front()->timestamp(), y});
        int target;
        if (travelled_ < kTapSlop) {
            // A tap turns the tapped row to the centre.
            target = static_cast<int>(std::lround((y - bounds().height() / 2 + offset_) / rowHeight));
        } else {
            target = static_cast<int>(std::lround((offset_ - liftOffVelocity() * kFlickProjection) / rowHeight));
        }
        settleTo(std::clamp(target, 0, rowCount - 1), true);
    }

    void touchesCancelled(const TouchSet&, Event&) override {
        if (rowCount > 0)
            settleTo(std::clamp(static_cast<int>(std::lround(offset_ / rowHeight)), 0, rowCount - 1), true);
    }

private:
    struct ShownRow {
        std::shared_ptr<View> view;
        bool custom = false;  // the delegate's view (reusable), else our title label
    };
    Wheel() = default;

    // The finger's speed over the last moments before lift-off, in points per second
    // (positive downwards).
    double liftOffVelocity() const {
        if (samples_.size() < 2)
            return 0;
        const auto& last = samples_.back();
        auto first = samples_.begin();
        for (auto it = samples_.begin(); it != samples_.end(); ++it) {
            if (last.first - it->first <= kVelocityWindow) {
                first = it;
                break;
            }
        }
        if (first == samples_.end() - 1)
            first = samples_.end() - 2;
        double dt = last.first - first->first;
        return dt > 0 ? (last.second - first->second) / dt : 0;
    }

    void retire(ShownRow& shown) {
        shown.view->removeFromSuperview();
        if (shown.custom)
            reusePool_.push_back(shown.view);
    }

    ShownRow makeRow(int row) {
        auto picker = picker_.lock();
        auto delegate = picker ? picker->delegate() : nullptr;
        if (delegate) {
            std::shared_ptr<View> reusing;
            if (!reusePool_.empty()) {
                reusing = reusePool_.back();
                reusePool_.pop_back();
            }
            if (auto view = delegate->pickerViewViewForRow(*picker, row, component_, reusing))
                return {view, true};
            if (reusing)
                reusePool_.push_back(reusing);
        }
        auto label = Label::create();
        label->setFont(Font::systemFont(20));
        label->setTextAlignment(TextAlignment::Center);
        std::optional<std::string> title;
        if (delegate)
            title = delegate->pickerViewTitleForRow(*picker, row, component_);
        label->setText(title.value_or("?"));
        return {label, false};
    }

    void layoutRows() {
        Rect b = bounds();
        double top = b.height() / 2 - offset_ - rowHeight / 2;  // y of row 0's top
        int first = rowCount == 0 ? 0 : std::max(0, static_cast<int>(std::floor(-top / rowHeight)));
        int last = std::min(rowCount - 1, static_cast<int>(std::floor((b.height() - top) / rowHeight)));
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (it->first < first || it->first > last) {
                retire(it->second);
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
        for (int row = first; row <= last; ++row) {
            auto it = rows_.find(row);
            if (it == rows_.end()) {
                it = rows_.emplace(row, makeRow(row)).first;
                // Subviews stay in row order (dumps list the rows top to bottom).
                insertSubviewAtIndex(it->second.view, static_cast<size_t>(std::distance(rows_.begin(), it)));
            }
            it->second.view->setFrame({0, top + row * rowHeight, b.width(), rowHeight});
        }
    }

    void stopMotion() {
        if (tick_)
            base::RunLoop::main().cancel(tick_);
        tick_ = 0;
    }

    // Eases the wheel to `row`; with `userDriven`, selects it at the end and tells the
    // delegate when it differs from the row selected before.
    void settleTo(int row, bool userDriven) {
        stopMotion();
        from_ = offset_;
        to_ = row * rowHeight;
        start_ = base::Clock::monotonic();
        targetRow_ = row;
        userDriven_ = userDriven;
        step();
    }

    void step() {
        tick_ = 0;
        double t = std::clamp((base::Clock::monotonic() - start_) / kSettleDuration, 0.0, 1.0);
        double eased = 1 - std::pow(1 - t, 3);
        offset_ = from_ + (to_ - from_) * eased;
        layoutRows();
        if (t < 1) {
            std::weak_ptr<Wheel> weak = std::static_pointer_cast<Wheel>(shared_from_this());
            tick_ = base::RunLoop::main().postDelayed(kFrameInterval, [weak] {
                if (auto wheel = weak.lock())
                    wheel->step();
            });
            return;
        }
        int before = selectedRow;
        selectedRow = targetRow_;
        if (!userDriven_ || selectedRow == before)
            return;
        auto picker = picker_.lock();
        if (auto delegate = picker ? picker->delegate() : nullptr)
            delegate->pickerViewDidSelectRow(*picker, selectedRow, component_);
    }

    std::weak_ptr<PickerView> picker_;
    int component_ = 0;
    double offset_ = 0;
    std::map<int, ShownRow> rows_;
    std::vector<std::shared_ptr<View>> reusePool_;
    // Touch tracking.
    double touchStartY_ = 0;
    double touchStartOffset_ = 0;
    double lastY_ = 0;
    double travelled_ = 0;
    std::vector<std::pair<double, double>> samples_;  // timestamp, y
    // Settling.
    base::TaskId tick_ = 0;
    double from_ = 0;
    double to_ = 0;
    double start_ = 0;
    int targetRow_ = 0;
    bool userDriven_ = false;
};

std::shared_ptr<PickerView> PickerView::create(const Rect& frame) {
    auto picker = std::shared_ptr<PickerView>(new PickerView());
    picker->initWithFrame(frame);
    return picker;
}

void PickerView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    selectionIndicator_ = SelectionIndicator::make();
    selectionIndicator_->setHidden(true);
    addSubview(selectionIndicator_);
}

void PickerView::setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate) {
    delegate_ = delegate;
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::loadComponentsIfNeeded() {
    if (loaded_)
        return;
    loaded_ = true;
    auto source = dataSource();
    int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    while (static_cast<int>(wheels_.size()) > count) {
        wheels_.back()->removeFromSuperview();
        wheels_.pop_back();
    }
    auto self = std::static_pointer_cast<PickerView>(shared_from_this());
    while (static_cast<int>(wheels_.size()) < count) {
        auto wheel = Wheel::make(self, static_cast<int>(wheels_.size()));
        insertSubviewBelowSubview(wheel, selectionIndicator_.get());
        wheels_.push_back(wheel);
    }
    placeWheels();
    for (auto& wheel : wheels_)
        wheel->reload();
    placeWheels();  // the indicator follows the rows' height
}

PickerView::Wheel* PickerView::wheel(int component) {
    loadComponentsIfNeeded();
    if (component < 0 || component >= static_cast<int>(wheels_.size()))
        return nullptr;
    return wheels_[component].get();
}

void PickerView::placeWheels() {
    Rect b = bounds();
    int count = static_cast<int>(wheels_.size());
    if (count == 0) {
        selectionIndicator_->setFrame({});
        return;
    }
    auto d = delegate();
    double spacing = kComponentSpacing * (count - 1);
    double autoWidth = std::max(0.0, (b.width() - spacing) / count);
    std::vector<double> widths;
    double total = spacing;
    for (int i = 0; i < count; ++i) {
        std::optional<double> width = d ? d->pickerViewWidthForComponent(*this, i) : std::nullopt;
        widths.push_back(width && *width > 0 ? *width : autoWidth);
        total += widths.back();
    }
    double x = b.x() + std::max(0.0, (b.width() - total) / 2);
    for (int i = 0; i < count; ++i) {
        wheels_[i]->setFrame({x, b.y(), widths[i], b.height()});
        x += widths[i] + kComponentSpacing;
    }
    double rowHeight = wheels_[0]->rowHeight;
    selectionIndicator_->setFrame({b.x(), b.y() + (b.height() - rowHeight) / 2, b.width(), rowHeight});
}

void PickerView::layoutSubviews() {
    View::layoutSubviews();
    loadComponentsIfNeeded();
    placeWheels();
}

int PickerView::numberOfComponents() {
    loadComponentsIfNeeded();
    return static_cast<int>(wheels_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    auto* w = wheel(component);
    return w ? w->rowCount : 0;
}

Size PickerView::rowSizeForComponent(int component) {
    auto* w = wheel(component);
    return w ? Size{w->frame().width(), w->rowHeight} : Size{};
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) {
    auto* w = wheel(component);
    return w ? w->viewForRow(row) : nullptr;
}

std::shared_ptr<View> PickerView::componentView(int component) {
    auto* w = wheel(component);
    return w ? w->sharedFromThis() : nullptr;
}

void PickerView::reloadAllComponents() {
    loaded_ = false;
    loadComponentsIfNeeded();
}

void PickerView::reloadComponent(int component) {
    if (auto* w = wheel(component))
        w->reload();
}

void PickerView::selectRow(int row, int component, bool animated) {
    if (auto* w = wheel(component))
        w->selectRow(row, animated);
}

int PickerView::selectedRowInComponent(int component) {
    auto* w = wheel(component);
    return w && w->rowCount > 0 ? w->selectedRow : -1;
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    showsSelectionIndicator_ = shows;
    selectionIndicator_->setHidden(!shows);
}

}  // namespace ui
