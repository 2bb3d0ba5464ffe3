#include "ui/GraphicsContext.h"

#include <cairo.h>

#include <cmath>

#include "base/Device.h"
#include "ui/BezierPath.h"
#include "ui/CairoSupport.h"
#include "ui/ImageCodec.h"

namespace ui {

struct GraphicsContext::State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    Shadow shadow;
    // An A8 surface in device space (positioned by its device offset) that multiplies every
    // drawing; set by clipToMask.
    std::shared_ptr<cairo_surface_t> mask;
    // A transform that cannot be inverted was applied: nothing can be drawn until restore.
    bool degenerate = false;
};

namespace {

using namespace cairo_support;

// Cairo's largest image surface side.
constexpr int kMaxSide = 32767;


std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* s) {
    return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    // Cairo has no "plus darker" (max(0, S + D − 1)); multiply is the nearest darkening mode.
    case BlendMode::PlusDarker: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

struct DeviceBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The clip's bounding box in device pixels.
DeviceBox deviceClipBox(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    DeviceBox box;
    box.x = static_cast<int>(std::floor(x1));
    box.y = static_cast<int>(std::floor(y1));
    box.width = static_cast<int>(std::ceil(x2)) - box.x;
    box.height = static_cast<int>(std::ceil(y2)) - box.y;
    if (static_cast<int64_t>(box.width) * box.height > kMaxImagePixels) box = {};
    return box;
}

// An A8 surface covering the box (grown by `margin` on every side), placed in device space.
cairo_surface_t* alphaSurface(const DeviceBox& box, int margin) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_A8, box.width + 2 * margin, box.height + 2 * margin);
    cairo_surface_set_device_offset(s, -(box.x - margin), -(box.y - margin));
    return s;
}

// Repeated box blur of an A8 surface, rows then columns; zero beyond the edges.
void boxBlurA8(cairo_surface_t* surface, int radius, int passes) {
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int window = 2 * radius + 1;
    std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)));
    auto blurLine = [&](uint8_t* first, int count, int step) {
        for (int i = 0; i < count; ++i) line[i] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= radius && i < count; ++i) sum += line[i];
        for (int i = 0; i < count; ++i) {
            first[i * step] = static_cast<uint8_t>((sum + window / 2) / window);
            int enter = i + radius + 1, leave = i - radius;
            if (enter < count) sum += line[enter];
            if (leave >= 0) sum -= line[leave];
        }
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) blurLine(data + y * stride, w, 1);
        for (int x = 0; x < w; ++x) blurLine(data + x, h, stride);
    }
    cairo_surface_mark_dirty(surface);
}


}  // namespace
// ---- Making and ending contexts ----

GraphicsContext::GraphicsContext(cairo_t* cr, bool owned, Size size, double scale)
    : cr_(cr), owned_(owned), size_(size), scale_(scale) {
    if (!owned_) cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10);
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    base_ = currentTransform();
    states_.emplace_back();
}

GraphicsContext::~GraphicsContext() {
    while (states_.size() > 1) restore();
    if (owned_) {
        cairo_destroy(cr_);
    } else {
        cairo_new_path(cr_);
        cairo_restore(cr_);
    }
}

std::unique_ptr<GraphicsContext> GraphicsContext::imageContext(Size size, Opacity opacity, double scale) {
    if (!(scale > 0)) scale = base::Device::current().screenScale;
    double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    if (!(w >= 1 && h >= 1) || w > kMaxSide || h > kMaxSide || w * h > static_cast<double>(kMaxImagePixels))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        opacity == Opacity::Opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, static_cast<int>(w),
        static_cast<int>(h));
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    cairo_scale(cr, scale, scale);
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(cr, true, size, scale));
}

std::unique_ptr<GraphicsContext> GraphicsContext::bitmapContext(int pixelWidth, int pixelHeight, Opacity opacity) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxSide || pixelHeight > kMaxSide ||
        static_cast<int64_t>(pixelWidth) * pixelHeight > kMaxImagePixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        opacity == Opacity::Opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    // Origin at the bottom left, y up.
    cairo_translate(cr, 0, pixelHeight);
    cairo_scale(cr, 1, -1);
    return std::unique_ptr<GraphicsContext>(
        new GraphicsContext(cr, true, {static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)}, 1));
}

std::unique_ptr<GraphicsContext> GraphicsContext::wrapping(cairo_t* cr, Size size) {
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(cr, false, size, scale > 0 ? scale : 1));
}

std::shared_ptr<Image> GraphicsContext::makeImage() const {
    cairo_surface_t* target = cairo_get_target(cr_);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    cairo_surface_flush(target);
    cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* copy = cairo_image_surface_create(format, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, target, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::withSurface(copy, scale_);
}

// ---- State ----

GraphicsContext::State& GraphicsContext::state() { return states_.back(); }
const GraphicsContext::State& GraphicsContext::state() const { return states_.back(); }

void GraphicsContext::save() {
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void GraphicsContext::restore() {
    if (states_.size() <= 1) return;  // unbalanced: nothing saved
    cairo_restore(cr_);
    states_.pop_back();
}

// A transform cairo cannot invert would put the cairo_t in a permanent error; it is kept out
// and drawing is switched off instead, as nothing drawn through it could be seen.
void GraphicsContext::concat(const AffineTransform& t) {
    if (state().degenerate) return;
    if (!t.isInvertible() || !std::isfinite(t.a * t.d - t.b * t.c) || !std::isfinite(t.tx) || !std::isfinite(t.ty)) {
        state().degenerate = true;
        return;
    }
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

void GraphicsContext::translate(double x, double y) { concat(AffineTransform::translation(x, y)); }
void GraphicsContext::scaleBy(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }
void GraphicsContext::rotate(double radians) { concat(AffineTransform::rotation(radians)); }

AffineTransform GraphicsContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return fromCairo(m);
}

void GraphicsContext::flipVertically() { flipVertically(size_.height); }

void GraphicsContext::flipVertically(double height) {
    translate(0, height);
    scaleBy(1, -1);
}

void GraphicsContext::setFillColor(const Color& color) { state().fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { state().stroke = color; }
const Color& GraphicsContext::fillColor() const { return state().fill; }
const Color& GraphicsContext::strokeColor() const { return state().stroke; }

void GraphicsContext::setLineWidth(double width) {
    cairo_set_line_width(cr_, std::isfinite(width) && width > 0 ? width : 0);
}
double GraphicsContext::lineWidth() const { return cairo_get_line_width(cr_); }

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(cr_, limit); }

// Negative lengths, or lengths that are all zero, give a solid line (cairo would fail on them).
void GraphicsContext::setLineDash(const std::vector<double>& lengths, double phase) {
    bool usable = false;
    for (double l : lengths) {
        if (!(l >= 0) || !std::isfinite(l)) return cairo_set_dash(cr_, nullptr, 0, 0);
        usable = usable || l > 0;
    }
    if (!usable) return cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), std::isfinite(phase) ? phase : 0);
}

void GraphicsContext::setAlpha(double alpha) { state().alpha = std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0); }
double GraphicsContext::alpha() const { return state().alpha; }
void GraphicsContext::setBlendMode(BlendMode mode) { state().blend = mode; }
BlendMode GraphicsContext::blendMode() const { return state().blend; }
void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
    state().shadow = {offset, std::max(blur, 0.0), color};
}
void GraphicsContext::clearShadow() { state().shadow = {}; }
const Shadow& GraphicsContext::shadow() const { return state().shadow; }
void GraphicsContext::setAntialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// ---- Paths ----

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }

void GraphicsContext::addLineTo(Point p) {
    if (cairo_has_current_point(cr_))
        cairo_line_to(cr_, p.x, p.y);
    else
        cairo_move_to(cr_, p.x, p.y);
}

void GraphicsContext::addCurveTo(Point end, Point c1, Point c2) {
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void GraphicsContext::addQuadCurveTo(Point end, Point control) {
    double x0 = control.x, y0 = control.y;
    if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
    cairo_curve_to(cr_, x0 + (control.x - x0) * 2 / 3, y0 + (control.y - y0) * 2 / 3,
                   end.x + (control.x - end.x) * 2 / 3, end.y + (control.y - end.y) * 2 / 3, end.x, end.y);
}

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction) {
    BezierPath arc;
    bool joined = cairo_has_current_point(cr_);
    if (joined) {
        double x, y;
        cairo_get_current_point(cr_, &x, &y);
        arc.moveTo({x, y});
    }
    arc.addArc(center, radius, startAngle, endAngle, direction);
    const auto& elements = arc.elements();
    for (size_t i = joined ? 1 : 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        if (e.type == BezierPath::ElementType::MoveTo) moveTo(e.points[0]);
        if (e.type == BezierPath::ElementType::LineTo) addLineTo(e.points[0]);
        if (e.type == BezierPath::ElementType::CurveTo) addCurveTo(e.points[2], e.points[0], e.points[1]);
    }
}

void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height()); }
void GraphicsContext::addEllipseInRect(const Rect& r) { addPath(BezierPath::ovalInRect(r)); }
void GraphicsContext::addRoundedRect(const Rect& r, double radius) { addPath(BezierPath::roundedRect(r, radius)); }

void GraphicsContext::addPath(const BezierPath& path) {
    for (const auto& e : path.elements()) {
        switch (e.type) {
        case BezierPath::ElementType::MoveTo: cairo_move_to(cr_, e.points[0].x, e.points[0].y); break;
        case BezierPath::ElementType::LineTo: cairo_line_to(cr_, e.points[0].x, e.points[0].y); break;
        case BezierPath::ElementType::CurveTo:
            cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case BezierPath::ElementType::Close: cairo_close_path(cr_); break;
        }
    }
}

void GraphicsContext::closePath() { cairo_close_path(cr_); }

bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(cr_);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

// ---- Drawing ----

// The one pipeline of every drawing operation:
// 1. With a shadow, `draw` first paints into a layer (a group the size of the clip); the
//    layer's alpha, blurred and offset, is painted in the shadow colour with the blend mode.
// 2. `draw` paints with the blend mode's operator: straight onto the target, or, under an
//    image mask, onto a copy of the target that then replaces the target through the mask
//    (so every operator, bounded or not, shows exactly where the mask lets it through).
void GraphicsContext::drawUsing(const std::function<void(cairo_t*, double)>& draw) {
    const State& s = state();
    if (s.degenerate) return;
    cairo_operator_t op = cairoOperator(s.blend);
    if (s.shadow.isVisible()) drawShadow(draw, op);

    cairo_save(cr_);
    if (!s.mask) {
        cairo_set_operator(cr_, op);
        draw(cr_, s.alpha);
        cairo_restore(cr_);
        return;
    }
    cairo_surface_t* destination = cairo_get_group_target(cr_);
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_COLOR_ALPHA);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, destination, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_save(cr_);
    cairo_set_operator(cr_, op);
    draw(cr_, s.alpha);
    cairo_restore(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_mask_surface(cr_, s.mask.get(), 0, 0);
    cairo_restore(cr_);
}

// The blur approximates a Gaussian of standard deviation blur / 2 (device pixels) with three
// box passes of radius r, where r(r + 1) = σ², as three box passes have variance r(r + 1).
void GraphicsContext::drawShadow(const std::function<void(cairo_t*, double)>& draw, int op) {
    const State& s = state();
    DeviceBox box = deviceClipBox(cr_);
    if (box.empty()) return;
    cairo_save(cr_);
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_COLOR_ALPHA);
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    draw(cr_, s.alpha);
    cairo_restore(cr_);
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(layer, &identity);  // the layer lives in device space
    cairo_identity_matrix(cr_);

    double baseScale = std::sqrt(std::abs(base_.a * base_.d - base_.b * base_.c));
    double sigma = s.shadow.blur * baseScale / 2;
    int radius = static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
    int margin = 3 * radius + 1;
    cairo_surface_t* coverage = alphaSurface(box, margin);
    cairo_t* c = cairo_create(coverage);
    cairo_set_source(c, layer);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_pattern_destroy(layer);
    if (radius > 0) boxBlurA8(coverage, radius, 3);

    Size offset = base_.apply(s.shadow.offset);
    setRgba(cr_, s.shadow.color, 1);
    if (s.mask) {
        // Seen only through the mask, too.
        cairo_push_group(cr_);
        cairo_mask_surface(cr_, coverage, offset.width, offset.height);
        cairo_pop_group_to_source(cr_);
        cairo_set_operator(cr_, static_cast<cairo_operator_t>(op));
        cairo_mask_surface(cr_, s.mask.get(), 0, 0);
    } else {
        cairo_set_operator(cr_, static_cast<cairo_operator_t>(op));
        cairo_mask_surface(cr_, coverage, offset.width, offset.height);
    }
    cairo_surface_destroy(coverage);
    cairo_restore(cr_);
}

void GraphicsContext::fillOrStrokeCurrentPath(bool stroke, FillRule rule) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    if (path->status == CAIRO_STATUS_SUCCESS && path->num_data > 0) {
        const Color color = stroke ? state().stroke : state().fill;
        drawUsing([&](cairo_t* cr, double alpha) {
            cairo_append_path(cr, path);
            cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setCairoSource(cr, color, alpha);
            stroke ? cairo_stroke(cr) : cairo_fill(cr);
        });
    }
    cairo_path_destroy(path);
}

void GraphicsContext::fillPath(FillRule rule) { fillOrStrokeCurrentPath(false, rule); }
void GraphicsContext::strokePath() { fillOrStrokeCurrentPath(true, FillRule::NonZero); }

void GraphicsContext::fillRect(const Rect& r) {
    beginPath();
    addRect(r);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& r) {
    beginPath();
    addRect(r);
    strokePath();
}

void GraphicsContext::fillEllipseInRect(const Rect& r) {
    beginPath();
    addEllipseInRect(r);
    fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& r) {
    beginPath();
    addEllipseInRect(r);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& r) {
    if (state().degenerate) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// ---- Clipping ----

void GraphicsContext::clip(FillRule rule) {
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::clipToRect(const Rect& r) {
    cairo_path_t* saved = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_clip(cr_);
    if (saved->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, saved);
    cairo_path_destroy(saved);
}

void GraphicsContext::clipToMask(const Rect& r, const Image& image) {
    if (state().degenerate) return;
    clipToRect(r);
    DeviceBox box = deviceClipBox(cr_);
    if (box.empty()) return;
    cairo_surface_t* mask = alphaSurface(box, 0);
    cairo_t* c = cairo_create(mask);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(c, &m);
    paintImage(c, image, r, 1);
    if (state().mask) {
        cairo_identity_matrix(c);
        cairo_set_operator(c, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(c, state().mask.get(), 0, 0);
        cairo_paint(c);
    }
    cairo_destroy(c);
    state().mask = adopt(mask);
}

Rect GraphicsContext::clipBoundingBox() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace ui
