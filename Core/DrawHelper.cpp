#include "Core/DrawHelper.h"

#include "ui/GraphicsContext.h"

void drawHelperfillRect(ui::GraphicsContext& context, const ui::Rect& rect, const ui::Color& color) {
    context.setFillColor(color);
    context.setStrokeColor(color);
    context.fillRect(rect);
}
