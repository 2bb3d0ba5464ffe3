#include "UI/Kit/ZDStar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

std::shared_ptr<ZDStar> ZDStar::create(const ui::Rect& frame) {
    std::shared_ptr<ZDStar> view(new ZDStar());
    view->initWithFrame(frame);
    return view;
}

void ZDStar::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
}

void ZDStar::setSelectedCount(double count) {
    selectedCount_ = count;
    setNeedsDisplay();
}

void ZDStar::addResponse(base::Receiver target, std::function<void(ZDStar&)> action) {
    target_ = std::move(target);
    hasTarget_ = true;
    action_ = std::move(action);
}

void ZDStar::rateAt(const ui::TouchSet& touches) {
    if (touches.empty() || !emptyImage)
        return;
    const double x = touches.front()->locationInView(this).x;
    const double e = emptyImage->size().width;
    // A zero-wide star cannot be measured against.
    if (x > frame().width() + space || e <= 0)
        return;
    const double pitch = e + space;
    const double whole = std::trunc(x / pitch);
    const double rating = whole + (x - whole * pitch) / e;
    setSelectedCount(std::clamp(rating, 0.0, static_cast<double>(std::max(maxStarCount, 0))));
}

void ZDStar::touchesBegan(const ui::TouchSet& touches, ui::Event&) {
    rateAt(touches);
}

void ZDStar::touchesMoved(const ui::TouchSet& touches, ui::Event&) {
    rateAt(touches);
}

void ZDStar::touchesEnded(const ui::TouchSet&, ui::Event&) {
    if (!hasTarget_ || !action_ || target_.expired())
        return;
    action_(*this);
}

void ZDStar::touchesCancelled(const ui::TouchSet&, ui::Event&) {}

void ZDStar::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const double e = emptyImage ? emptyImage->size().width : 0;
    const double top = emptyImage ? rect.y() + (rect.height() - emptyImage->size().height) / 2
                                  : rect.y() + rect.height() / 2;
    if (emptyImage)
        for (int i = 0; i < maxStarCount; ++i)
            context.drawImage(*emptyImage, ui::Point{i * (e + space), top});
    if (!fullImage)
        return;
    const double f = fullImage->size().width;
    const double whole = std::trunc(selectedCount_);
    const double clipWidth = (f + space) * whole + (selectedCount_ - whole >= 0.5 ? f : 0);
    ui::GraphicsStateSaver saver(context);
    context.clipToRect({rect.x(), rect.y(), clipWidth, rect.height()});
    for (int i = 0; i < maxStarCount; ++i)
        context.drawImage(*fullImage, ui::Point{i * (e + space), top});
}

std::optional<std::string> ZDStar::dumpText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f/%d", selectedCount_, maxStarCount);
    return text;
}
