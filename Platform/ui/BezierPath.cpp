#include "ui/BezierPath.h"

#include <cairo.h>

#include <cmath>

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Control-point distance of a cubic that approximates a quarter ellipse.
constexpr double kKappa = 0.5522847498307936;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The sweep of an arc in radians, signed: positive through increasing angles. A full turn at
// most; a clockwise arc whose end lies "behind" its start goes round the other way.
double arcSweep(double start, double end, ArcDirection direction) {
    double sweep = end - start;
    if (direction == ArcDirection::Clockwise) {
        if (sweep < 0) sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
        return std::min(sweep, 2 * kPi);
    }
    if (sweep > 0) sweep = std::fmod(sweep, 2 * kPi) - 2 * kPi;
    return std::max(sweep, -2 * kPi);
}

}  // namespace

BezierPath BezierPath::rect(const Rect& r) {
    BezierPath p;
    p.moveTo({r.minX(), r.minY()});
    p.addLineTo({r.maxX(), r.minY()});
    p.addLineTo({r.maxX(), r.maxY()});
    p.addLineTo({r.minX(), r.maxY()});
    p.closePath();
    return p;
}

BezierPath BezierPath::ovalInRect(const Rect& r) {
    BezierPath p;
    double cx = r.midX(), cy = r.midY(), rx = (r.maxX() - r.minX()) / 2, ry = (r.maxY() - r.minY()) / 2;
    double kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo({cx + rx, cy});
    p.addCurveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p.addCurveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p.addCurveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p.addCurveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    p.closePath();
    return p;
}

BezierPath BezierPath::roundedRect(const Rect& r, double radius) {
    return roundedRect(r, RectCornerAll, {radius, radius});
}

// Clockwise (in a top-down space) from the top edge; each rounded corner is a quarter ellipse.
BezierPath BezierPath::roundedRect(const Rect& r, unsigned corners, Size radii) {
    Rect s = r.standardized();
    double rx = std::clamp(radii.width, 0.0, s.width() / 2);
    double ry = std::clamp(radii.height, 0.0, s.height() / 2);
    if (rx == 0 || ry == 0) corners = 0;
    double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    double x1 = s.minX(), x2 = s.maxX(), y1 = s.minY(), y2 = s.maxY();
    BezierPath p;
    auto round = [&](unsigned corner) { return (corners & corner) != 0; };
    p.moveTo({round(RectCornerTopLeft) ? x1 + rx : x1, y1});
    if (round(RectCornerTopRight)) {
        p.addLineTo({x2 - rx, y1});
        p.addCurveTo({x2, y1 + ry}, {x2 - kx, y1}, {x2, y1 + ky});
    } else {
        p.addLineTo({x2, y1});
    }
    if (round(RectCornerBottomRight)) {
        p.addLineTo({x2, y2 - ry});
        p.addCurveTo({x2 - rx, y2}, {x2, y2 - ky}, {x2 - kx, y2});
    } else {
        p.addLineTo({x2, y2});
    }
    if (round(RectCornerBottomLeft)) {
        p.addLineTo({x1 + rx, y2});
        p.addCurveTo({x1, y2 - ry}, {x1 + kx, y2}, {x1, y2 - ky});
    } else {
        p.addLineTo({x1, y2});
    }
    if (round(RectCornerTopLeft)) {
        p.addLineTo({x1, y1 + ry});
        p.addCurveTo({x1 + rx, y1}, {x1, y1 + ky}, {x1 + kx, y1});
    }
    p.closePath();
    return p;
}

BezierPath BezierPath::arc(Point center, double radius, double startAngle, double endAngle,
                           ArcDirection direction) {
    BezierPath p;
    p.addArc(center, radius, startAngle, endAngle, direction);
    return p;
}

void BezierPath::moveTo(Point p) { elements_.push_back({ElementType::MoveTo, {p, {}, {}}}); }

void BezierPath::addLineTo(Point p) {
    if (elements_.empty()) return moveTo(p);
    elements_.push_back({ElementType::LineTo, {p, {}, {}}});
}

void BezierPath::addCurveTo(Point end, Point control1, Point control2) {
    if (elements_.empty()) moveTo(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
}

void BezierPath::addQuadCurveTo(Point end, Point control) {
    Point start = elements_.empty() ? control : currentPoint();
    addCurveTo(end, lerp(start, control, 2.0 / 3), lerp(end, control, 2.0 / 3));
}

// Quarter turns at most per cubic; each uses the tangent length 4/3 tan(θ/4).
void BezierPath::addArc(Point center, double radius, double startAngle, double endAngle,
                        ArcDirection direction) {
    radius = std::abs(radius);
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty())
        moveTo(start);
    else if (currentPoint() != start)
        addLineTo(start);
    double sweep = arcSweep(startAngle, endAngle, direction);
    int segments = static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9));
    double step = segments > 0 ? sweep / segments : 0;
    double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        double next = angle + step;
        double c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
        addCurveTo({center.x + radius * c1, center.y + radius * s1},
                   {center.x + radius * c0 - k * s0, center.y + radius * s0 + k * c0},
                   {center.x + radius * c1 + k * s1, center.y + radius * s1 - k * c1});
        angle = next;
    }
}

void BezierPath::closePath() {
    if (!elements_.empty()) elements_.push_back({ElementType::Close, {}});
}

void BezierPath::appendPath(const BezierPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

void BezierPath::applyTransform(const AffineTransform& t) {
    for (Element& e : elements_) {
        int count = e.type == ElementType::CurveTo ? 3 : e.type == ElementType::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) e.points[i] = t.apply(e.points[i]);
    }
}

Point BezierPath::currentPoint() const {
    Point subpathStart, current;
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo: subpathStart = current = e.points[0]; break;
        case ElementType::LineTo: current = e.points[0]; break;
        case ElementType::CurveTo: current = e.points[2]; break;
        case ElementType::Close: current = subpathStart; break;
        }
    }
    return current;
}

Rect BezierPath::bounds() const {
    if (elements_.empty()) return Rect::null();
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    auto include = [&](Point p) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    };
    // Extremes of one coordinate of a cubic: roots of its derivative inside (0, 1).
    auto extremes = [](double p0, double p1, double p2, double p3, double out[2]) {
        double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
        int n = 0;
        if (std::abs(a) < 1e-12) {
            if (std::abs(b) > 1e-12) out[n++] = -c / b;
        } else {
            double disc = b * b - 4 * a * c;
            if (disc >= 0) {
                double root = std::sqrt(disc);
                out[n++] = (-b + root) / (2 * a);
                out[n++] = (-b - root) / (2 * a);
            }
        }
        return n;
    };
    auto cubicAt = [](Point p0, Point p1, Point p2, Point p3, double t) {
        double u = 1 - t;
        double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        return Point{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
    };
    Point subpathStart, current;
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo:
            subpathStart = current = e.points[0];
            include(current);
            break;
        case ElementType::LineTo:
            current = e.points[0];
            include(current);
            break;
        case ElementType::CurveTo: {
            const Point& c1 = e.points[0];
            const Point& c2 = e.points[1];
            const Point& end = e.points[2];
            include(end);
            double ts[4];
            int n = extremes(current.x, c1.x, c2.x, end.x, ts);
            n += extremes(current.y, c1.y, c2.y, end.y, ts + n);
            for (int i = 0; i < n; ++i)
                if (ts[i] > 0 && ts[i] < 1) include(cubicAt(current, c1, c2, end, ts[i]));
            current = end;
            break;
        }
        case ElementType::Close: current = subpathStart; break;
        }
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

bool BezierPath::contains(Point p) const {
    return contains(p, usesEvenOddFillRule ? FillRule::EvenOdd : FillRule::NonZero);
}

// Flattens the curves finely and counts crossings in doubles: winding number for nonzero,
// parity for even-odd. Every subpath is closed for the test, as filling closes it.
bool BezierPath::contains(Point p, FillRule rule) const {
    int winding = 0;
    auto edge = [&](Point a, Point b) {
        if (a.y <= p.y && b.y > p.y) {
            if ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
        } else if (b.y <= p.y && a.y > p.y) {
            if ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) --winding;
        }
    };
    Point start, current;
    bool open = false;
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo:
            if (open) edge(current, start);
            start = current = e.points[0];
            open = true;
            break;
        case ElementType::LineTo:
            edge(current, e.points[0]);
            current = e.points[0];
            break;
        case ElementType::CurveTo: {
            const Point &c1 = e.points[0], &c2 = e.points[1], &end = e.points[2];
            double hull = std::hypot(c1.x - current.x, c1.y - current.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                          std::hypot(end.x - c2.x, end.y - c2.y);
            int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(hull) * 16)), 8, 1024);
            Point previous = current;
            for (int i = 1; i <= steps; ++i) {
                double t = double(i) / steps, u = 1 - t;
                double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                Point next{w0 * current.x + w1 * c1.x + w2 * c2.x + w3 * end.x,
                           w0 * current.y + w1 * c1.y + w2 * c2.y + w3 * end.y};
                edge(previous, next);
                previous = next;
            }
            current = end;
            break;
        }
        case ElementType::Close:
            edge(current, start);
            current = start;
            break;
        }
    }
    if (open) edge(current, start);
    return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
}

namespace {

// Runs `use` with the context's current path set aside, so drawing a path object leaves a
// path the caller was building untouched.
template <typename F>
void withPathSetAside(GraphicsContext& context, F&& use) {
    cairo_path_t* saved = cairo_copy_path(context.cairo());
    context.beginPath();
    use();
    context.beginPath();
    if (saved->status == CAIRO_STATUS_SUCCESS) cairo_append_path(context.cairo(), saved);
    cairo_path_destroy(saved);
}

}  // namespace

void BezierPath::fill(GraphicsContext& context) const {
    withPathSetAside(context, [&] {
        context.addPath(*this);
        context.fillPath(usesEvenOddFillRule ? FillRule::EvenOdd : FillRule::NonZero);
    });
}

void BezierPath::stroke(GraphicsContext& context) const {
    withPathSetAside(context, [&] {
        GraphicsStateSaver saver(context);
        context.setLineWidth(lineWidth);
        context.setLineCap(lineCapStyle);
        context.setLineJoin(lineJoinStyle);
        context.setMiterLimit(miterLimit);
        context.setLineDash(lineDash, lineDashPhase);
        context.addPath(*this);
        context.strokePath();
    });
}

void BezierPath::addClip(GraphicsContext& context) const {
    withPathSetAside(context, [&] {
        context.addPath(*this);
        context.clip(usesEvenOddFillRule ? FillRule::EvenOdd : FillRule::NonZero);
    });
}

}  // namespace ui
