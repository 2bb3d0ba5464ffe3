#include "ui/Geometry.h"

#include <cstdio>
#include <limits>

namespace ui {

bool Rect::contains(const Rect& r) const {
    if (isNull() || r.isNull()) return false;
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

// Rectangles that only touch along an edge do not meet; a line or point lying inside the other
// rectangle does (it is its own intersection).
Rect Rect::intersection(const Rect& r) const {
    if (isNull() || r.isNull()) return null();
    double x1 = std::max(minX(), r.minX()), x2 = std::min(maxX(), r.maxX());
    double y1 = std::max(minY(), r.minY()), y2 = std::min(maxY(), r.maxY());
    if (x2 < x1 || y2 < y1) return null();
    bool bothWide = width() != 0 && r.width() != 0;
    bool bothTall = height() != 0 && r.height() != 0;
    if ((x2 == x1 && bothWide) || (y2 == y1 && bothTall)) return null();
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect Rect::unionWith(const Rect& r) const {
    if (isNull()) return r.standardized();
    if (r.isNull()) return standardized();
    double x1 = std::min(minX(), r.minX()), x2 = std::max(maxX(), r.maxX());
    double y1 = std::min(minY(), r.minY()), y2 = std::max(maxY(), r.maxY());
    return {x1, y1, x2 - x1, y2 - y1};
}

// A rectangle inset past its centre is null.
Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return null();
    Rect s = standardized();
    Rect out{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    if (out.size.width < 0 || out.size.height < 0) return null();
    return out;
}

// Plain arithmetic on the edges, as the toolkit's edge insets are applied (no standardizing).
Rect Rect::insetBy(const EdgeInsets& insets) const {
    return {origin.x + insets.left, origin.y + insets.top, size.width - insets.left - insets.right,
            size.height - insets.top - insets.bottom};
}

Rect Rect::integral() const {
    if (isNull()) return null();
    double x1 = std::floor(minX()), y1 = std::floor(minY());
    double x2 = std::ceil(maxX()), y2 = std::ceil(maxY());
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect Rect::null() {
    double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, 0, 0};
}

AffineTransform AffineTransform::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,       a * t.b + b * t.d,       c * t.a + d * t.c,
            c * t.b + d * t.d,       tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return identity();
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) return Rect::null();
    Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x1 = corners[0].x, x2 = x1, y1 = corners[0].y, y2 = y1;
    for (const Point& p : corners) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

// Rotation about the axis (x, y, z) for row vectors: a positive angle about +z turns +x
// towards +y, as AffineTransform::rotation does. A zero axis gives the identity.
Transform3D Transform3D::rotation(double radians, double x, double y, double z) {
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0 || !std::isfinite(length)) return identity();
    x /= length;
    y /= length;
    z /= length;
    double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    Transform3D t;
    t.m11 = k * x * x + c;
    t.m12 = k * x * y + s * z;
    t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z;
    t.m22 = k * y * y + c;
    t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y;
    t.m32 = k * y * z - s * x;
    t.m33 = k * z * z + c;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& then) const {
    const double l[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
    const double r[4][4] = {{then.m11, then.m12, then.m13, then.m14},
                            {then.m21, then.m22, then.m23, then.m24},
                            {then.m31, then.m32, then.m33, then.m34},
                            {then.m41, then.m42, then.m43, then.m44}};
    double o[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) o[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j] + l[i][3] * r[3][j];
    return {o[0][0], o[0][1], o[0][2], o[0][3], o[1][0], o[1][1], o[1][2], o[1][3],
            o[2][0], o[2][1], o[2][2], o[2][3], o[3][0], o[3][1], o[3][2], o[3][3]};
}

Transform3D Transform3D::fromAffine(const AffineTransform& t) {
    Transform3D out;
    out.m11 = t.a;
    out.m12 = t.b;
    out.m21 = t.c;
    out.m22 = t.d;
    out.m41 = t.tx;
    out.m42 = t.ty;
    return out;
}

namespace {
std::string format(const char* pattern, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}
}  // namespace

std::string describe(Point p) { return format("{%g, %g}", p.x, p.y); }
std::string describe(Size s) { return format("{%g, %g}", s.width, s.height); }
std::string describe(const Rect& r) { return "{" + describe(r.origin) + ", " + describe(r.size) + "}"; }

}  // namespace ui
