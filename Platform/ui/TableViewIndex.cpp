#include "ui/TableViewIndex.h"

#include <algorithm>
#include <cmath>

#include "ui/PanGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
const Font kTitleFont = Font::boldSystemFont(11);
const Color kTitleColor = Color::rgba(0.02, 0.48, 1);
}  // namespace

std::shared_ptr<TableViewIndex> TableViewIndex::create(const std::shared_ptr<TableView>& table) {
    auto view = std::shared_ptr<TableViewIndex>(new TableViewIndex());
    view->table_ = table;
    view->initWithFrame({});
    std::weak_ptr<TableViewIndex> weak = view;
    view->pan_ = PanGestureRecognizer::create([weak](GestureRecognizer& pan) {
        auto self = weak.lock();
        if (!self)
            return;
        if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed)
            self->choose(pan.locationInView(self.get()).y);
        else
            self->current_.reset();
    });
    view->pan_->hysteresis = 0;
    view->addGestureRecognizer(view->pan_);
    return view;
}

void TableViewIndex::setTitles(std::vector<std::string> titles) {
    if (titles == titles_)
        return;
    titles_ = std::move(titles);
    setNeedsDisplay();
}

double TableViewIndex::slotHeight() const {
    if (titles_.empty())
        return kSlotHeight;
    return std::min(kSlotHeight, bounds().height() / static_cast<double>(titles_.size()));
}

Rect TableViewIndex::rectForTitle(int index) const {
    double slot = slotHeight();
    double top = std::floor((bounds().height() - slot * static_cast<double>(titles_.size())) / 2);
    return {0, top + slot * index, bounds().width(), slot};
}

std::optional<int> TableViewIndex::titleIndexAtY(double y) const {
    if (titles_.empty())
        return std::nullopt;
    double top = rectForTitle(0).y();
    int index = static_cast<int>(std::floor((y - top) / slotHeight()));
    return std::clamp(index, 0, static_cast<int>(titles_.size()) - 1);
}

void TableViewIndex::choose(double y) {
    auto index = titleIndexAtY(y);
    if (!index || index == current_)
        return;
    current_ = index;
    if (auto table = table_.lock())
        table->sectionIndexTapped(*index);
}

void TableViewIndex::drawRect(GraphicsContext& context, const Rect&) {
    for (size_t i = 0; i < titles_.size(); ++i) {
        Rect slot = rectForTitle(static_cast<int>(i));
        if (titles_[i] == kTableViewIndexSearch) {
            // A magnifying glass: a ring and its handle, in the titles' colour.
            const double r = std::min(slot.size.width, slot.size.height) * 0.22;
            const Point centre{slot.origin.x + slot.size.width / 2 - r * 0.3, slot.origin.y + slot.size.height / 2 - r * 0.3};
            context.setStrokeColor(kTitleColor);
            context.setLineWidth(1.5);
            context.strokeEllipseInRect({centre.x - r, centre.y - r, 2 * r, 2 * r});
            context.beginPath();
            context.moveTo({centre.x + r * 0.7, centre.y + r * 0.7});
            context.addLineTo({centre.x + r * 1.7, centre.y + r * 1.7});
            context.strokePath();
            continue;
        }
        drawText(context, titles_[i], slot, kTitleFont, kTitleColor, LineBreakMode::Clip, TextAlignment::Center);
    }
}

std::optional<std::string> TableViewIndex::dumpText() const {
    std::string text;
    for (const auto& title : titles_)
        text += (text.empty() ? "" : " ") + title;
    return text;
}

void TableViewIndex::touchesBegan(const TouchSet& touches, Event&) {
    current_.reset();
    choose(touches.front()->locationInView(this).y);
}

void TableViewIndex::touchesEnded(const TouchSet&, Event&) {
    current_.reset();
}

void TableViewIndex::touchesCancelled(const TouchSet&, Event&) {}

}  // namespace ui
