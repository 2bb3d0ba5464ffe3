// The fill helper of custom drawing.
//
// Contract: main thread (drawing runs there); works on the context it is given.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
}

// Makes `color` the context's fill and stroke colour, then fills `rect` with it.
void drawHelperfillRect(ui::GraphicsContext& context, const ui::Rect& rect, const ui::Color& color);
