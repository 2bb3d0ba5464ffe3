// Clipping a drawing context to a rectangle with rounded corners (cells and pictures with
// rounded tops or bottoms).
//
// Contract: the thread that draws into the context. Each function replaces the context's
// current path and intersects its clip with the shape; save() and restore() around the call
// undo it. The radius is clamped to half the shorter side; a radius of 0 gives square corners.
#pragma once

#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
}

// All four corners rounded.
void clipRoundRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius);
// The two corners on the maximum-y edge rounded (the top edge in a bottom-up bitmap
// context); those on the minimum-y edge square.
void clipTopCornerRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius);
// The two corners on the minimum-y edge rounded; those on the maximum-y edge square.
void clipBottomCornerRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius);
