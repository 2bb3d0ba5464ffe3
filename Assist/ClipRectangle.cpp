#include "Assist/ClipRectangle.h"

#include <algorithm>
#include <numbers>

#include "ui/GraphicsContext.h"

namespace {

enum class RoundedEdge { MinY, MaxY };

double clampedRadius(const ui::Rect& r, double radius) {
    return std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
}

// The rectangle with the corners of one edge rounded, traced through increasing angles.
void clipWithRoundedEdge(ui::GraphicsContext& context, const ui::Rect& rect, double radius, RoundedEdge edge) {
    const ui::Rect r = rect.standardized();
    const double c = clampedRadius(r, radius);
    constexpr double kPi = std::numbers::pi;
    context.beginPath();
    if (edge == RoundedEdge::MaxY) {
        context.moveTo({r.minX(), r.minY()});
        context.addLineTo({r.maxX(), r.minY()});
        context.addArc({r.maxX() - c, r.maxY() - c}, c, 0, kPi / 2, ui::ArcDirection::Clockwise);
        context.addArc({r.minX() + c, r.maxY() - c}, c, kPi / 2, kPi, ui::ArcDirection::Clockwise);
    } else {
        context.moveTo({r.maxX(), r.maxY()});
        context.addLineTo({r.minX(), r.maxY()});
        context.addArc({r.minX() + c, r.minY() + c}, c, kPi, 3 * kPi / 2, ui::ArcDirection::Clockwise);
        context.addArc({r.maxX() - c, r.minY() + c}, c, 3 * kPi / 2, 2 * kPi, ui::ArcDirection::Clockwise);
    }
    context.closePath();
    context.clip();
}

}  // namespace

void clipRoundRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius) {
    const ui::Rect r = rect.standardized();
    context.beginPath();
    context.addRoundedRect(r, clampedRadius(r, radius));
    context.clip();
}

void clipTopCornerRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius) {
    clipWithRoundedEdge(context, rect, radius, RoundedEdge::MaxY);
}

void clipBottomCornerRectangle(ui::GraphicsContext& context, const ui::Rect& rect, double radius) {
    clipWithRoundedEdge(context, rect, radius, RoundedEdge::MinY);
}
