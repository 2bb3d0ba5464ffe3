#include "ui/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <cairo.h>

#include "base/Device.h"
#include "base/FileManager.h"
#include "ui/CairoSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace ui {

namespace {

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void appendPath(cairo_t* cr, const BezierPath& path) {
    for (const auto& e : path.elements()) {
        switch (e.type) {
        case BezierPath::ElementType::MoveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case BezierPath::ElementType::LineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case BezierPath::ElementType::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case BezierPath::ElementType::Close: cairo_close_path(cr); break;
        }
    }
}

// Three passes of a box blur make a near-Gaussian; pixels outside count as transparent.
void boxBlurA8(cairo_surface_t* surface, int radius, int passes) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    int window = 2 * radius + 1;
    auto blurLine = [&](unsigned char* first, int count, int step) {
        for (int i = 0; i < count; ++i)
            line[static_cast<size_t>(i)] = first[i * step];
        int sum = 0;
        for (int i = 0; i < std::min(radius, count); ++i)
            sum += line[static_cast<size_t>(i)];
        for (int i = 0; i < count; ++i) {
            if (i + radius < count)
                sum += line[static_cast<size_t>(i + radius)];
            if (i - radius - 1 >= 0)
                sum -= line[static_cast<size_t>(i - radius - 1)];
            first[i * step] = static_cast<unsigned char>(sum / window);
        }
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y)
            blurLine(data + y * stride, w, 1);
        for (int x = 0; x < w; ++x)
            blurLine(data + x, h, stride);
    }
    cairo_surface_mark_dirty(surface);
}

// The smallest rectangle (in pixels) holding every pixel of the surface that is not fully
// transparent; empty when all are. A drawing usually touches a small part of its layer (a
// label's text), and the rest need not be kept or composited at every frame.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};
PixelBox inkBounds(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        // The alphas of a row together, without a branch per pixel (so it vectorises).
        auto row = reinterpret_cast<const uint32_t*>(data + y * stride);
        uint32_t alphas = 0;
        for (int x = 0; x < w; ++x)
            alphas |= row[x];
        if (!(alphas >> 24))
            continue;
        top = std::min(top, y);
        bottom = y;
        int first = 0;
        while (!(row[first] >> 24))
            ++first;
        int last = w - 1;
        while (!(row[last] >> 24))
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The rectangle the contents take in the bounds, by the gravity.
Rect contentsRect(ContentsGravity gravity, const Rect& b, Size s) {
    auto placed = [&](double fx, double fy) {
        return Rect(b.x() + (b.width() - s.width) * fx, b.y() + (b.height() - s.height) * fy, s.width, s.height);
    };
    switch (gravity) {
    case ContentsGravity::Resize: return b;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        if (s.width <= 0 || s.height <= 0)
            return b;
        double fx = b.width() / s.width, fy = b.height() / s.height;
        double f = gravity == ContentsGravity::ResizeAspect ? std::min(fx, fy) : std::max(fx, fy);
        s = {s.width * f, s.height * f};
        return placed(0.5, 0.5);
    }
    case ContentsGravity::Center: return placed(0.5, 0.5);
    case ContentsGravity::Top: return placed(0.5, 0);
    case ContentsGravity::Bottom: return placed(0.5, 1);
    case ContentsGravity::Left: return placed(0, 0.5);
    case ContentsGravity::Right: return placed(1, 0.5);
    case ContentsGravity::TopLeft: return placed(0, 0);
    case ContentsGravity::TopRight: return placed(1, 0);
    case ContentsGravity::BottomLeft: return placed(0, 1);
    case ContentsGravity::BottomRight: return placed(1, 1);
    }
    return b;
}

// The pixels per point of the current user space.
double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

// The pixel grid of a whole drawing of `size` points at `scale`.
Rect wholePixels(Size size, double scale) {
    return {0, 0, std::ceil(size.width * scale - 1e-9), std::ceil(size.height * scale - 1e-9)};
}

// The pixels of a layer's drawing (bounds `b`, at `scale`) that the clip lets through; the
// user space of `cr` is the layer's.
Rect shownPixels(cairo_t* cr, const Rect& b, double scale) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const Rect whole = wholePixels(b.size, scale);
    auto clampX = [&](double x) { return std::clamp(x, 0.0, whole.width()); };
    auto clampY = [&](double y) { return std::clamp(y, 0.0, whole.height()); };
    const double left = clampX(std::floor((x1 - b.x()) * scale)), right = clampX(std::ceil((x2 - b.x()) * scale));
    const double top = clampY(std::floor((y1 - b.y()) * scale)), bottom = clampY(std::ceil((y2 - b.y()) * scale));
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// What to draw of a drawing whose `shown` part is wanted: the whole when it is not much more
// (so a small layer is drawn once); else the shown part with half its size again on each
// side, so that a large layer (a long page's background, a scrolled-away row) costs what
// shows, and a short scroll still finds it drawn.
Rect pixelsToDraw(const Rect& shown, const Rect& whole) {
    if (whole.width() * whole.height() <= 2 * shown.width() * shown.height())
        return whole;
    const double marginX = std::ceil(shown.width() / 2), marginY = std::ceil(shown.height() / 2);
    const double left = std::max(0.0, shown.x() - marginX), top = std::max(0.0, shown.y() - marginY);
    const double right = std::min(whole.width(), shown.maxX() + marginX);
    const double bottom = std::min(whole.height(), shown.maxY() + marginY);
    return {left, top, right - left, bottom - top};
}

// A drawing space reused from one layer's drawing to the next: most layers draw nothing, and
// a fresh surface for each costs the memory pages it maps. Main thread; a drawing made while
// another is under way (a layer that renders another in its drawing) gets none.
class ScratchSurface {
public:
    // A transparent surface of the pixels; null when in use or larger than is worth keeping.
    cairo_surface_t* take(int width, int height) {
        constexpr size_t kMostPixels = size_t(4096) * 4096;
        const size_t count = size_t(width) * size_t(height);
        if (busy_ || width <= 0 || height <= 0 || count > kMostPixels)
            return nullptr;
        if (pixels_.size() < count)
            pixels_.resize(count);
        std::fill_n(pixels_.begin(), count, 0u);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels_.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        busy_ = true;
        return surface;
    }
    void give(cairo_surface_t* surface) {
        cairo_surface_destroy(surface);
        busy_ = false;
    }

private:
    std::vector<uint32_t> pixels_;
    bool busy_ = false;
};

ScratchSurface& scratchSurface() {
    static ScratchSurface scratch;
    return scratch;
}

// An image of its own with the pixels of `box` of an image surface.
std::shared_ptr<Image> copyImage(cairo_surface_t* source, const PixelBox& box, double scale) {
    cairo_surface_flush(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(copy);
    const int from = cairo_image_surface_get_stride(source), to = cairo_image_surface_get_stride(copy);
    const unsigned char* in = cairo_image_surface_get_data(source) + box.y * from + box.x * 4;
    unsigned char* out = cairo_image_surface_get_data(copy);
    for (int y = 0; y < box.height; ++y)
        std::memcpy(out + y * to, in + y * from, size_t(box.width) * 4);
    cairo_surface_mark_dirty(copy);
    return Image::withSurface(copy, scale);
}

// The context's pixels as an image, without a copy: the image takes the surface over once
// the context (the only other user of it) has gone.
std::shared_ptr<Image> takeImage(std::unique_ptr<GraphicsContext> context, double scale) {
    cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(context->cairo()));
    context.reset();
    return Image::withSurface(surface, scale);
}

// The part of the layer's own space that rendering it can touch: its bounds, its contents
// where the gravity puts them outside, what its visible sublayers draw (unless it clips them
// to its bounds) and the shadows of those, and its own shadow when asked.
Rect drawnExtent(const Layer& layer, bool withShadow) {
    const Rect b = layer.bounds();
    Rect extent = b;
    if (!layer.masksToBounds()) {
        const auto& image = layer.contents();
        if (image && image->pixelWidth() > 0 && image->pixelHeight() > 0)
            extent = extent.unionWith(contentsRect(
                layer.contentsGravity(), b,
                {image->pixelWidth() / layer.contentsScale(), image->pixelHeight() / layer.contentsScale()}));
        for (const auto& sublayer : layer.sublayers()) {
            if (sublayer->isHidden() || sublayer->opacity() <= 0)
                continue;
            const AffineTransform toLayer = sublayer->transformToSuperlayer();
            if (!toLayer.isInvertible())
                continue;
            extent = extent.unionWith(toLayer.apply(drawnExtent(*sublayer, true)));
        }
    }
    if (withShadow && layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()) {
        // The blur reaches about one and a half radii; two are kept, and the offset either way.
        const double reach = 2 * layer.shadowRadius() + 1;
        const Size offset = layer.shadowOffset();
        extent = extent.insetBy(-(reach + std::abs(offset.width)), -(reach + std::abs(offset.height)));
    }
    return extent;
}

// Clips to the device pixels that rendering the layer can touch (drawnExtent, rounded out to
// whole pixels and one more for antialiased edges), so a group pushed next is as large as the
// layer and not the whole target: a faded icon or bar must not allocate, clear and composite
// a screen-sized surface. The clip lies on whole pixels, so it changes no pixel inside it.
void clipToDrawnPixels(const Layer& layer, cairo_t* cr, bool withShadow) {
    const Rect extent = drawnExtent(layer, withShadow);
    if (extent.isNull() || !std::isfinite(extent.width()) || !std::isfinite(extent.height()))
        return;
    double x0 = extent.minX(), y0 = extent.minY(), x1 = extent.maxX(), y1 = extent.maxY();
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        cairo_user_to_device(cr, &xs[k], &ys[k]);
        left = std::min(left, xs[k]);
        right = std::max(right, xs[k]);
        top = std::min(top, ys[k]);
        bottom = std::max(bottom, ys[k]);
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(left) - 1, std::floor(top) - 1, std::ceil(right) - std::floor(left) + 2,
                    std::ceil(bottom) - std::floor(top) + 2);
    cairo_set_matrix(cr, &matrix);
    cairo_clip(cr);
}

// Edges of a box in device pixels (left < right, top < bottom when it holds anything).
struct DeviceBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    DeviceBox intersection(const DeviceBox& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    bool isEmpty() const { return !(left < right && top < bottom); }
};

// A coordinate as cairo rasterises it: on its grid of 1/256 of a pixel.
double onCairoGrid(double v) { return std::round(v * 256) / 256; }

// An axis-aligned space that keeps its directions: rectangles stay rectangles on the pixel grid.
bool isAxisAligned(const AffineTransform& t) { return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0; }

DeviceBox deviceBox(const AffineTransform& toDevice, const Rect& r) {
    const Point a = toDevice.apply(Point{r.minX(), r.minY()}), b = toDevice.apply(Point{r.maxX(), r.maxY()});
    return {a.x, a.y, b.x, b.y};
}

// Whether `sub` is drawn straight into its superlayer's surface at full strength: not faded,
// masked or shadowed (each of those composites it through a group of its own).
bool drawsStraight(const Layer& sub) {
    return !sub.isHidden() && sub.opacity() >= 1 && !sub.mask() &&
           !(sub.shadowOpacity() > 0 && !sub.shadowColor().isClear());
}

// Whether a layer drawn below `layer` paints every pixel of `needed` (whole device pixels)
// with an opaque colour: a square-cornered fill of its own, drawn straight down a chain of
// axis-aligned layers, each pixel of `needed` wholly inside it and inside the clips on the
// way (`clip`, device pixels; a rounded clip ends the search there). `budget` bounds the
// layers looked at.
bool paintedOverBelow(const Layer& layer, const AffineTransform& toDevice, const DeviceBox& clip,
                      const DeviceBox& needed, int depth, int& budget) {
    for (const auto& sub : layer.sublayers()) {
        if (--budget < 0)
            return false;
        if (!drawsStraight(*sub))
            continue;
        const AffineTransform toSub = sub->transformToSuperlayer();
        if (!isAxisAligned(toSub))
            continue;
        const AffineTransform subToDevice = toSub.concat(toDevice);
        const DeviceBox box = deviceBox(subToDevice, sub->bounds());
        const Color& colour = sub->backgroundColor();
        if (colour.alpha >= 1 && !colour.pattern && sub->cornerRadius() <= 0) {
            // The pixels the fill covers whole, as cairo rasterises its edges.
            const DeviceBox covered = box.intersection(clip);
            if (std::ceil(onCairoGrid(covered.left)) <= needed.left && std::ceil(onCairoGrid(covered.top)) <= needed.top &&
                std::floor(onCairoGrid(covered.right)) >= needed.right &&
                std::floor(onCairoGrid(covered.bottom)) >= needed.bottom)
                return true;
        }
        if (depth <= 0 || (sub->masksToBounds() && sub->cornerRadius() > 0))
            continue;
        const DeviceBox subClip = sub->masksToBounds() ? clip.intersection(box) : clip;
        if (!subClip.isEmpty() && paintedOverBelow(*sub, subToDevice, subClip, needed, depth - 1, budget))
            return true;
    }
    return false;
}

// Whether the layer's background fill would be painted over on every pixel it touches by a
// layer below it before anything could show it: then it need not be drawn, and the pixels
// stay the same. Only whole-pixel cases count: an axis-aligned space, a clip of whole-pixel
// rectangles, a square-cornered fill.
bool backgroundPaintedOver(const Layer& layer, cairo_t* cr) {
    if (layer.sublayers().empty() || layer.cornerRadius() > 0)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const AffineTransform toDevice = cairo_support::fromCairo(matrix);
    if (!isAxisAligned(toDevice))
        return false;
    // The clip as whole device pixels: cairo lists it only when it is made of them.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    const bool oneBox = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1;
    DeviceBox clip;
    if (oneBox) {
        const cairo_rectangle_t& r = list->rectangles[0];
        clip = deviceBox(toDevice, Rect(r.x, r.y, r.width, r.height));
    }
    cairo_rectangle_list_destroy(list);
    if (!oneBox)
        return false;
    const DeviceBox box = deviceBox(toDevice, layer.bounds());
    const DeviceBox drawn = box.intersection(clip);
    if (drawn.isEmpty())
        return false;
    // Every pixel the fill touches, antialiased edges included.
    const DeviceBox needed{std::floor(onCairoGrid(drawn.left)), std::floor(onCairoGrid(drawn.top)),
                           std::ceil(onCairoGrid(drawn.right)), std::ceil(onCairoGrid(drawn.bottom))};
    const DeviceBox sublayerClip = layer.masksToBounds() ? drawn : clip;
    int budget = 64;
    return paintedOverBelow(layer, toDevice, sublayerClip, needed, 4, budget);
}

}  // namespace

// Renders layers with raw cairo; a friend of Layer for its drawing cache.
struct LayerRenderer {
    static void render(Layer& layer, cairo_t* cr);
    static void renderSublayer(Layer& sublayer, cairo_t* cr) {
        if (!sublayer.transformToSuperlayer().isInvertible())
            return;  // flattened to nothing
        cairo_save(cr);
        cairo_matrix_t m = cairo_support::toCairo(sublayer.transformToSuperlayer());
        cairo_transform(cr, &m);
        render(sublayer, cr);
        cairo_restore(cr);
    }
    static void drawContent(Layer& layer, cairo_t* cr);
    static void drawContents(Layer& layer, cairo_t* cr);
    static void drawBacking(Layer& layer, cairo_t* cr);
    static void drawShadow(Layer& layer, cairo_t* cr, cairo_pattern_t* content);
};

void LayerRenderer::render(Layer& layer, cairo_t* cr) {
    if (layer.isHidden() || layer.opacity() <= 0)
        return;
    bool shadow = layer.shadowOpacity() > 0 && !layer.shadowColor().isClear();
    bool fade = layer.opacity() < 1;
    if (fade) {
        cairo_save(cr);
        clipToDrawnPixels(layer, cr, true);
        cairo_push_group(cr);
    }
    if (!shadow && !layer.mask()) {
        drawContent(layer, cr);
    } else {
        cairo_save(cr);
        clipToDrawnPixels(layer, cr, false);
        cairo_push_group(cr);
        drawContent(layer, cr);
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_restore(cr);
        if (auto mask = layer.mask()) {
            cairo_push_group(cr);
            renderSublayer(*mask, cr);
            cairo_pattern_t* alpha = cairo_pop_group(cr);
            cairo_push_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, alpha);
            cairo_pattern_destroy(alpha);
            cairo_pattern_destroy(content);
            content = cairo_pop_group(cr);
        }
        if (shadow)
            drawShadow(layer, cr, content);
        cairo_set_source(cr, content);
        cairo_paint(cr);
        cairo_pattern_destroy(content);
    }
    if (fade) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layer.opacity());
        cairo_restore(cr);
    }
}

void LayerRenderer::drawContent(Layer& layer, cairo_t* cr) {
    Rect b = layer.bounds();
    double radius = layer.cornerRadius();
    if (!layer.backgroundColor().isClear() && !backgroundPaintedOver(layer, cr)) {
        cairo_save(cr);
        roundedRectPath(cr, b, radius);
        setCairoSource(cr, layer.backgroundColor());
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_save(cr);
    if (layer.masksToBounds()) {
        roundedRectPath(cr, b, radius);
        cairo_clip(cr);
    }
    drawContents(layer, cr);
    drawBacking(layer, cr);
    auto sublayers = layer.sublayers();
    std::stable_sort(sublayers.begin(), sublayers.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    for (const auto& sublayer : sublayers)
        renderSublayer(*sublayer, cr);
    cairo_restore(cr);
    double width = layer.borderWidth();
    if (width > 0 && !layer.borderColor().isClear()) {
        cairo_save(cr);
        roundedRectPath(cr, b.insetBy(width / 2, width / 2), std::max(0.0, radius - width / 2));
        setCairoSource(cr, layer.borderColor());
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void LayerRenderer::drawContents(Layer& layer, cairo_t* cr) {
    const auto& image = layer.contents();
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return;
    double pw = image->pixelWidth(), ph = image->pixelHeight();
    Rect dest = contentsRect(layer.contentsGravity(), layer.bounds(),
                             {pw / layer.contentsScale(), ph / layer.contentsScale()});
    if (dest.isEmpty())
        return;
    if (image->isStretchable()) {
        // Caps keep their size and only the middle stretches, as the image asks.
        cairo_save(cr);
        cairo_support::paintImage(cr, *image, dest, 1);
        cairo_restore(cr);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, dest.x(), dest.y());
    cairo_scale(cr, dest.width() / pw, dest.height() / ph);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_fill(cr);
    cairo_restore(cr);
}

void LayerRenderer::drawBacking(Layer& layer, cairo_t* cr) {
    Rect b = layer.bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // The cache is made at the pixel density it is shown at (to a hundredth).
    double scale = std::max(0.01, std::round(deviceScale(cr) * 100) / 100);
    const Rect shown = shownPixels(cr, b, scale);
    if (shown.isEmpty())
        return;  // nothing of it shows: it is drawn when it does
    if (!layer.mayDraw()) {
        // Nothing to draw now; a drawing kept from before must not show when it may again.
        layer.backing_.reset();
        layer.needsDisplay_ = true;
        return;
    }
    if (layer.needsDisplay_ || layer.backingScale_ != scale || layer.backingSize_ != b.size ||
        !layer.backingRect_.contains(shown)) {
        layer.needsDisplay_ = false;
        layer.backingScale_ = scale;
        layer.backingSize_ = b.size;
        layer.backingRect_ = pixelsToDraw(shown, wholePixels(b.size, scale));
        layer.backing_.reset();
        const Rect& area = layer.backingRect_;
        const Size size{area.width() / scale, area.height() / scale};
        // Drawn in the scratch space when it is free, and copied out only when it shows.
        cairo_surface_t* scratch = scratchSurface().take(int(area.width()), int(area.height()));
        cairo_t* scratchCairo = nullptr;
        std::unique_ptr<GraphicsContext> context;
        if (scratch) {
            scratchCairo = cairo_create(scratch);
            cairo_scale(scratchCairo, scale, scale);
            context = GraphicsContext::wrapping(scratchCairo, size);
        } else {
            context = GraphicsContext::imageContext(size, Opacity::Transparent, scale);
        }
        if (context) {
            context->translate(-b.x() - area.x() / scale, -b.y() - area.y() / scale);
            bool drew = layer.drawInContext(*context);
            cairo_surface_t* target = cairo_get_target(context->cairo());
            const PixelBox ink = drew ? inkBounds(target) : PixelBox{};
            if (!ink.isEmpty()) {
                const bool whole = ink.width == cairo_image_surface_get_width(target) &&
                                   ink.height == cairo_image_surface_get_height(target);
                layer.backing_ = whole && !scratch ? takeImage(std::move(context), scale)
                                                   : copyImage(target, ink, scale);
                layer.backingInk_ = {double(ink.x), double(ink.y)};
            }
        }
        context.reset();
        if (scratchCairo)
            cairo_destroy(scratchCairo);
        if (scratch)
            scratchSurface().give(scratch);
    }
    if (!layer.backing_)
        return;
    cairo_save(cr);
    cairo_translate(cr, b.x() + (layer.backingRect_.x() + layer.backingInk_.x) / scale,
                    b.y() + (layer.backingRect_.y() + layer.backingInk_.y) / scale);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, layer.backing_->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The shadow in device space: coverage (of shadowPath, or of the content) in an alpha surface
// over the clip, blurred with σ = shadowRadius / 2 points, painted offset in the shadow colour.
void LayerRenderer::drawShadow(Layer& layer, cairo_t* cr, cairo_pattern_t* content) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    double scale = deviceScale(cr);
    double sigma = layer.shadowRadius() * scale / 2;
    int radius = static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
    Size offset = cairo_support::fromCairo(ctm).apply(layer.shadowOffset());

    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Shadow sources up to the blur's reach and the offset outside the clip still show in it.
    double margin = 3 * radius + 1;
    x1 -= margin + std::fabs(offset.width);
    y1 -= margin + std::fabs(offset.height);
    x2 += margin + std::fabs(offset.width);
    y2 += margin + std::fabs(offset.height);
    int w = static_cast<int>(std::ceil(x2 - x1)), h = static_cast<int>(std::ceil(y2 - y1));
    if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 64e6) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_set_device_offset(coverage, -std::floor(x1), -std::floor(y1));
    cairo_t* c = cairo_create(coverage);
    cairo_set_matrix(c, &ctm);
    if (const auto& path = layer.shadowPath()) {
        appendPath(c, *path);
        cairo_set_fill_rule(c, path->usesEvenOddFillRule ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(c);
    } else {
        cairo_set_source(c, content);
        cairo_paint(c);
    }
    cairo_destroy(c);
    if (radius > 0)
        boxBlurA8(coverage, radius, 3);
    const Color& color = layer.shadowColor();
    cairo_support::setRgba(cr, color, layer.shadowOpacity());
    cairo_mask_surface(cr, coverage, offset.width, offset.height);
    cairo_surface_destroy(coverage);
    cairo_restore(cr);
}

void Layer::renderInContext(GraphicsContext& context) {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    LayerRenderer::render(*this, cr);
    cairo_restore(cr);
}

std::shared_ptr<Image> snapshotLayer(Layer& layer, double scale) {
    if (scale <= 0)
        scale = base::Device::current().screenScale;
    Rect b = layer.bounds();
    auto context = GraphicsContext::imageContext(b.size, Opacity::Transparent, scale);
    if (!context)
        return nullptr;
    context->translate(-b.x(), -b.y());
    // The layer's own position and transform are not applied; its opacity and the rest are.
    layer.renderInContext(*context);
    return takeImage(std::move(context), scale);
}

std::shared_ptr<Image> snapshotView(View& view, double scale) {
    auto root = view.sharedFromThis();
    while (auto up = root->superview())
        root = up;
    root->layoutIfNeeded();
    return snapshotLayer(*view.layer(), scale);
}

bool writePng(const Image& image, const std::string& path) {
    auto data = image.pngData();
    return data && base::writeFileAtomically(path, *data);
}

}  // namespace ui
