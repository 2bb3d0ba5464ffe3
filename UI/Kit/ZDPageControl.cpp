#include "UI/Kit/ZDPageControl.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "ui/GraphicsContext.h"

std::shared_ptr<ZDPageControl> ZDPageControl::create(const ui::Rect& frame) {
    std::shared_ptr<ZDPageControl> control(new ZDPageControl);
    control->initWithFrame(frame);
    return control;
}

void ZDPageControl::initWithFrame(const ui::Rect& frame) {
    Control::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
}

void ZDPageControl::setNumberOfPages(int pages) {
    numberOfPages_ = pages;
    setNeedsDisplay();
}

void ZDPageControl::setCurrentPage(int page) {
    currentPage_ = page;
    setNeedsDisplay();
}

void ZDPageControl::setStyle(int style) {
    style_ = style;
    setNeedsDisplay();
}

ui::Size ZDPageControl::sizeForNumberOfPages(int pages) const {
    return {(pages - 1) * pageSpacing + pages * pageWidth, pageHeight};
}

ui::Size ZDPageControl::sizeThatFits(ui::Size) const {
    const ui::Size dots = sizeForNumberOfPages(numberOfPages_);
    const ui::Size own = bounds().size;
    return {std::max(dots.width, own.width), std::max(dots.height, own.height)};
}

void ZDPageControl::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect area = bounds();
    const ui::Size dots = sizeForNumberOfPages(numberOfPages_);
    double x = (area.width() - dots.width) / 2;
    const double y = (area.height() - dots.height) / 2;
    if (numberOfPages_ <= 1 && hidesForSinglePage)
        return;

    if (maskColor) {
        ui::GraphicsStateSaver saver(context);
        context.setAlpha(maskAlpha);
        context.setFillColor(*maskColor);
        context.fillRect(area);
    }
    for (int i = 0; i < numberOfPages_; ++i) {
        if (i > 0)
            x += pageSpacing + pageWidth;
        const ui::Rect dot(x, y, pageWidth, pageHeight);
        const bool current = i == currentPage_;
        if (style_ == 1) {
            const auto& image = current ? selectedImage : normalImage;
            if (image)
                context.drawImage(*image, dot);
        } else if (style_ == 0) {
            context.setFillColor(UIColorEX::colorWithHexValue(0xFFFFFF, current ? 255 : 127));
            context.fillEllipseInRect(dot);
        }
    }
}

std::optional<std::string> ZDPageControl::dumpText() const {
    return std::to_string(currentPage_ + 1) + "/" + std::to_string(numberOfPages_);
}
