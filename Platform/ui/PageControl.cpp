#include "ui/PageControl.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

namespace ui {

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) {
    auto control = std::shared_ptr<PageControl>(new PageControl());
    control->initWithFrame(frame);
    return control;
}

void PageControl::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    setContentMode(ContentMode::Redraw);
}

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    int last = std::max(0, numberOfPages_ - 1);
    currentPage_ = std::min(currentPage_, last);
    displayedPage_ = std::min(displayedPage_, last);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    displayedPage_ = currentPage_;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay() {
    if (displayedPage_ == currentPage_)
        return;
    displayedPage_ = currentPage_;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    pageIndicatorTintColor_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    currentPageIndicatorTintColor_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0)
        return {0, kHeight};
    return {pages * kDotDiameter + (pages - 1) * kDotSpacing, kHeight};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

std::optional<std::string> PageControl::dumpText() const {
    return std::to_string(numberOfPages_ ? displayedPage_ + 1 : 0) + "/" + std::to_string(numberOfPages_);
}

std::shared_ptr<View> PageControl::hitTest(Point point, Event* event) {
    if (isHiddenForSinglePage())
        return nullptr;
    return Control::hitTest(point, event);
}

void PageControl::endTrackingWithTouch(Touch* touch, Event*) {
    if (!touch || !isTouchInside() || numberOfPages_ == 0)
        return;
    int step = touch->locationInView(this).x < bounds().midX() ? -1 : 1;
    int page = std::clamp(currentPage_ + step, 0, numberOfPages_ - 1);
    if (page == currentPage_)
        return;
    currentPage_ = page;
    if (!defersCurrentPageDisplay)
        displayedPage_ = page;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

// The dots, centred in the bounds.
void PageControl::drawRect(GraphicsContext& context, const Rect& rect) {
    if (numberOfPages_ == 0 || isHiddenForSinglePage())
        return;
    Size size = sizeForNumberOfPages(numberOfPages_);
    double x = rect.x() + (rect.width() - size.width) / 2;
    double y = rect.midY() - kDotDiameter / 2;
    for (int page = 0; page < numberOfPages_; ++page) {
        context.setFillColor(page == displayedPage_ ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_);
        context.fillEllipseInRect({x, y, kDotDiameter, kDotDiameter});
        x += kDotDiameter + kDotSpacing;
    }
}

}  // namespace ui
