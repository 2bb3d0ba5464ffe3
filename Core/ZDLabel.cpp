#include "Core/ZDLabel.h"

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

std::shared_ptr<ZDLabel> ZDLabel::create(const ui::Rect& frame) {
    auto label = std::shared_ptr<ZDLabel>(new ZDLabel());
    label->initWithFrame(frame);
    return label;
}

void ZDLabel::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
}

void ZDLabel::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ZDLabel::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const ui::Rect target = drawRect_ == ui::Rect{} ? rect : drawRect_;
    ui::drawText(context, text, target, font, context.fillColor());
}
