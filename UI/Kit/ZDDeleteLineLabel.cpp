#include "UI/Kit/ZDDeleteLineLabel.h"

#include <cmath>

#include "Assist/UIViewEX.h"
#include "ui/GraphicsContext.h"

std::shared_ptr<ZDDeleteLineLabel> ZDDeleteLineLabel::create(const ui::Rect& frame) {
    std::shared_ptr<ZDDeleteLineLabel> label(new ZDDeleteLineLabel);
    label->initWithFrame(frame);
    return label;
}

void ZDDeleteLineLabel::setDisableDeleteLine(bool disable) {
    disableDeleteLine_ = disable;
    setNeedsDisplay();
}

void ZDDeleteLineLabel::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    drawTextInRect(context, bounds());
}

void ZDDeleteLineLabel::drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const ui::Rect textRect = textRectForBounds(rect, numberOfLines());
    const double y = rect.y() + std::floor((rect.height() - textRect.height()) / 2);
    Label::drawTextInRect(context, {rect.x(), y, rect.width(), textRect.height()});
    if (disableDeleteLine_)
        return;
    ui::GraphicsStateSaver saver(context);
    context.setFillColor(deleteLineColor_ ? *deleteLineColor_ : textColor());
    context.fillRect({rect.x(), rect.y() + std::floor(rect.height() / 2), rect.width(),
                      UIViewEX::getOnePixelLineHeight()});
}
