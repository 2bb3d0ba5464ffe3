// A path of lines and cubic curves in user space, with the line style it is stroked with.
//
// Contract: a plain value, copied freely; any thread. Arcs, ovals and rounded corners are
// stored as cubic curves (quarter circles at most, so the error stays below 0.03%).
#pragma once

#include <vector>

#include "ui/Geometry.h"
#include "ui/GraphicsContext.h"

namespace ui {

// Corners named for a top-down space: TopLeft is at (min x, min y).
enum RectCorner : unsigned {
    RectCornerTopLeft = 1,
    RectCornerTopRight = 2,
    RectCornerBottomLeft = 4,
    RectCornerBottomRight = 8,
    RectCornerAll = 15,
};

class BezierPath final {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        Point points[3];  // MoveTo/LineTo: points[0]; CurveTo: control1, control2, end
        bool operator==(const Element&) const = default;
    };

    BezierPath() = default;
    static BezierPath rect(const Rect& r);
    static BezierPath ovalInRect(const Rect& r);
    // Corner radius clamped to half the shorter side.
    static BezierPath roundedRect(const Rect& r, double radius);
    // Only the given corners rounded, each with radii clamped to half the sides.
    static BezierPath roundedRect(const Rect& r, unsigned corners, Size radii);
    static BezierPath arc(Point center, double radius, double startAngle, double endAngle,
                          ArcDirection direction);

    void moveTo(Point p);
    void addLineTo(Point p);  // a move first when the path has no current point
    void addCurveTo(Point end, Point control1, Point control2);
    void addQuadCurveTo(Point end, Point control);
    // Adds a line from the current point to the arc's start (a move when there is none).
    void addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction);
    void closePath();
    void appendPath(const BezierPath& other);
    void removeAllPoints() { elements_.clear(); }
    void applyTransform(const AffineTransform& t);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The end of the last element (the start of the subpath after a close); (0, 0) if empty.
    Point currentPoint() const;
    // The tight bounding box of the curves (control points excluded); null when empty.
    Rect bounds() const;
    // Whether the point is inside the filled area, by the path's own fill rule.
    bool contains(Point p) const;
    bool contains(Point p, FillRule rule) const;

    // Line style used by stroke(); fill rule used by fill(), addClip() and contains().
    double lineWidth = 1;
    LineCap lineCapStyle = LineCap::Butt;
    LineJoin lineJoinStyle = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> lineDash;
    double lineDashPhase = 0;
    bool usesEvenOddFillRule = false;

    // Draw with the context's fill or stroke colour, leaving its state as it was.
    void fill(GraphicsContext& context) const;
    void stroke(GraphicsContext& context) const;
    // Intersects the context's clip with the path.
    void addClip(GraphicsContext& context) const;

    bool operator==(const BezierPath&) const = default;

private:
    std::vector<Element> elements_;
};

}  // namespace ui
