#include "ui/GraphicsContext.h"

#include <cairo.h>

#include <cmath>

#include "ui/CairoSupport.h"

// Images, pattern colours and gradients.

namespace ui {

namespace cairo_support {

// The image's pixels turned upright, at its own scale (a new reference).
cairo_surface_t* uprightSurface(const Image& image) {
    if (image.orientation() == ImageOrientation::Up) return cairo_surface_reference(image.surface());
    double scale = image.scale() > 0 ? image.scale() : 1;
    Size stored{image.pixelWidth() / scale, image.pixelHeight() / scale};
    Size display = image.size();
    int w = static_cast<int>(std::lround(display.width * scale));
    int h = static_cast<int>(std::lround(display.height * scale));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, scale, scale);
    cairo_matrix_t m = toCairo(imageOrientationTransform(image.orientation(), stored));
    cairo_transform(cr, &m);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

}  // namespace cairo_support

using namespace cairo_support;

namespace {

// Whether `value` is a whole number.
bool whole(double value) { return std::isfinite(value) && value == std::floor(value); }

// The tile drawn at the density the device shows it at, when the device maps the tile's pixels
// onto whole pixels from a whole-pixel origin at an exact factor (a picture at 1x on a 2x
// screen): a fill then repeats these pixels as they are, where it would sample the small tile
// anew for each of its pixels, and each pixel comes out the same, as the tile is sampled at the
// same points. Sets `userToTile` for it. nullptr when the device does not map the tile so (a
// rotation or skew, a fractional origin, a factor of 1, one a fixed-point sample cannot hold
// exactly, a tile of over 256 x 256 pixels drawn so: it is drawn at each fill, and a small fill
// of a large tile would pay for the whole tile).
cairo_surface_t* tileAtDeviceDensity(cairo_t* cr, cairo_surface_t* tile, double tileScale,
                                     cairo_matrix_t* userToTile) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // The pixels drawn to: the user space through the target's own scale and offset.
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const double xx = ctm.xx * scaleX, yy = ctm.yy * scaleY;
    const double x0 = ctm.x0 * scaleX + offsetX, y0 = ctm.y0 * scaleY + offsetY;
    if (ctm.xy != 0 || ctm.yx != 0 || xx <= 0 || yy <= 0 || !whole(x0) || !whole(y0))
        return nullptr;
    const double fx = xx / tileScale, fy = yy / tileScale;  // device pixels per tile pixel
    if (fx == 1 && fy == 1)
        return nullptr;
    // Samples are placed at 16.16 fixed point: the step from one device pixel to the next in
    // the tile must be exact there, for both fills to sample the same points.
    if (!whole(std::ldexp(1 / fx, 16)) || !whole(std::ldexp(1 / fy, 16)))
        return nullptr;
    const double width = cairo_image_surface_get_width(tile) * fx;
    const double height = cairo_image_surface_get_height(tile) * fy;
    if (!whole(width) || !whole(height) || width < 1 || height < 1 || width * height > 256 * 256)
        return nullptr;
    cairo_surface_t* dense =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(dense) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(dense);
        return nullptr;
    }
    cairo_t* c = cairo_create(dense);
    cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t denseToTile;
    cairo_matrix_init_scale(&denseToTile, 1 / fx, 1 / fy);
    cairo_pattern_set_matrix(source, &denseToTile);
    cairo_set_source(c, source);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_pattern_destroy(source);
    cairo_destroy(c);
    cairo_surface_flush(dense);
    // User space to the dense tile, one tile pixel a device pixel; the phase stays the
    // user-space origin's, a whole pixel.
    cairo_matrix_init_scale(userToTile, xx, yy);
    return dense;
}

}  // namespace

void cairo_support::setImagePatternSource(cairo_t* cr, const Image& image, double alpha) {
    cairo_surface_t* tile = uprightSurface(image);
    if (alpha < 1) {
        // Pattern sources carry no alpha of their own: fade a copy of the tile instead.
        cairo_surface_t* faded = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(tile),
                                                            cairo_image_surface_get_height(tile));
        cairo_t* c = cairo_create(faded);
        cairo_set_source_surface(c, tile, 0, 0);
        cairo_paint_with_alpha(c, std::max(alpha, 0.0));
        cairo_destroy(c);
        cairo_surface_destroy(tile);
        tile = faded;
    }
    double scale = image.scale() > 0 ? image.scale() : 1;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);
    if (cairo_surface_t* dense = tileAtDeviceDensity(cr, tile, scale, &m)) {
        cairo_surface_destroy(tile);
        tile = dense;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void setCairoSource(cairo_t* cr, const Color& color, double alpha) {
    if (color.pattern)
        setImagePatternSource(cr, *color.pattern, alpha * color.alpha);
    else
        setRgba(cr, color, alpha);
}

AffineTransform imageOrientationTransform(ImageOrientation orientation, Size stored) {
    double w = stored.width, h = stored.height;
    switch (orientation) {
    case ImageOrientation::Up: return {};
    case ImageOrientation::Down: return {-1, 0, 0, -1, w, h};
    case ImageOrientation::Left: return {0, -1, 1, 0, 0, w};          // (u, v) → (v, w − u)
    case ImageOrientation::Right: return {0, 1, -1, 0, h, 0};         // (u, v) → (h − v, u)
    case ImageOrientation::UpMirrored: return {-1, 0, 0, 1, w, 0};
    case ImageOrientation::DownMirrored: return {1, 0, 0, -1, 0, h};
    case ImageOrientation::LeftMirrored: return {0, 1, 1, 0, 0, 0};   // (u, v) → (v, u)
    case ImageOrientation::RightMirrored: return {0, -1, -1, 0, h, w};  // (u, v) → (h − v, w − u)
    }
    return {};
}

// ---- Images ----

namespace {

// Paints an image's stored pixels, placed by `pixelToUser`, clipped to `clip`.
void paintPixels(cairo_t* cr, const Image& image, const AffineTransform& pixelToUser, const Rect& clip,
                 double alpha) {
    cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t m = toCairo(pixelToUser.inverted());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(pattern);
}

// Paints the part `source` of the upright image (in points) stretched over `dest`.
void paintImageSlice(cairo_t* cr, const Image& image, const Rect& source, const Rect& dest, double alpha) {
    if (source.width() <= 0 || source.height() <= 0 || dest.width() == 0 || dest.height() == 0) return;
    double s = image.scale() > 0 ? image.scale() : 1;
    Size stored{image.pixelWidth() / s, image.pixelHeight() / s};
    AffineTransform pixelToUser = AffineTransform::scale(1 / s, 1 / s)
                                      .concat(imageOrientationTransform(image.orientation(), stored))
                                      .concat(AffineTransform::translation(-source.x(), -source.y()))
                                      .concat(AffineTransform::scale(dest.width() / source.width(),
                                                                     dest.height() / source.height()))
                                      .concat(AffineTransform::translation(dest.x(), dest.y()));
    cairo_save(cr);
    cairo_new_path(cr);
    paintPixels(cr, image, pixelToUser, dest, alpha);
    cairo_restore(cr);
}

// Boundaries of the three parts along one axis: in the upright pixels (`src`) and in the
// destination (`dst`, from 0). Caps keep their size in points and shrink in proportion only
// when the destination cannot hold both; a middle of nothing borrows the pixel after the
// first cap so that it has something to stretch.
void nineSliceEdges(double capA, double capB, int pixels, double scale, double destLength, int src[4],
                    double dst[4]) {
    int a = std::clamp(static_cast<int>(std::lround(capA * scale)), 0, pixels);
    int b = std::clamp(static_cast<int>(std::lround(capB * scale)), 0, pixels - a);
    double length = std::abs(destLength), dA = a / scale, dB = b / scale;
    if (dA + dB > length) {
        double k = length / (dA + dB);
        dA *= k;
        dB *= k;
    }
    src[0] = 0, src[1] = a, src[2] = pixels - b, src[3] = pixels;
    dst[0] = 0, dst[1] = dA, dst[2] = length - dB, dst[3] = length;
    if (src[2] == src[1] && dst[2] > dst[1]) {
        if (src[1] == pixels) --src[1];
        else ++src[2];
    }
}

// Paints a piece of upright pixels stretched over `dest`; copied out first, so that scaling
// never blends in the pixels next to it.
void paintPiece(cairo_t* cr, cairo_surface_t* upright, int x, int y, int w, int h, const Rect& dest, double alpha) {
    if (w <= 0 || h <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
    cairo_surface_t* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(piece);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, upright, -x, -y);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, w / dest.width(), h / dest.height());
    cairo_matrix_translate(&m, -dest.x(), -dest.y());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(piece);
    cairo_restore(cr);
}

}  // namespace

void cairo_support::paintImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha) {
    if (!image.isStretchable()) return paintImageSlice(cr, image, {{0, 0}, image.size()}, rect, alpha);
    EdgeInsets caps = image.capInsets();
    Rect r = rect.standardized();
    double scale = image.scale() > 0 ? image.scale() : 1;
    cairo_surface_t* upright = uprightSurface(image);
    int sx[4], sy[4];
    double dx[4], dy[4];
    nineSliceEdges(caps.left, caps.right, cairo_image_surface_get_width(upright), scale, r.width(), sx, dx);
    nineSliceEdges(caps.top, caps.bottom, cairo_image_surface_get_height(upright), scale, r.height(), sy, dy);
    // Hard clip edges, so neighbouring parts meet without a faint seam.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect dest{r.x() + dx[column], r.y() + dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            paintPiece(cr, upright, sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row], dest,
                       alpha);
        }
    }
    cairo_restore(cr);
    cairo_surface_destroy(upright);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    drawUsing([&](cairo_t* cr, double alpha) { paintImage(cr, image, rect, alpha); });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha) {
    GraphicsStateSaver saver(*this);
    setBlendMode(mode);
    setAlpha(alpha);
    drawImage(image, rect);
}

void GraphicsContext::drawImagePixels(const Image& image, const Rect& rect) {
    int pw = image.pixelWidth(), ph = image.pixelHeight();
    if (pw <= 0 || ph <= 0 || rect.width() == 0 || rect.height() == 0) return;
    AffineTransform pixelToUser = AffineTransform::scale(rect.width() / pw, -rect.height() / ph)
                                      .concat(AffineTransform::translation(rect.x(), rect.y() + rect.height()));
    drawUsing([&](cairo_t* cr, double alpha) { paintPixels(cr, image, pixelToUser, rect, alpha); });
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
    Size size = image.size();
    if (size.width <= 0 || size.height <= 0) return;
    drawUsing([&](cairo_t* cr, double alpha) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
        cairo_translate(cr, rect.x(), rect.y());
        setImagePatternSource(cr, image, 1);
        cairo_paint_with_alpha(cr, alpha);
    });
}

// ---- Gradients ----

namespace {

// Adds the gradient's colours as stops; false when it has none.
bool addStops(cairo_pattern_t* pattern, const Gradient& g) {
    size_t n = g.colors.size();
    if (n == 0) return false;
    bool located = g.locations.size() == n;
    for (size_t i = 0; i < n; ++i) {
        double at = located ? std::clamp(g.locations[i], 0.0, 1.0) : n == 1 ? 0 : double(i) / double(n - 1);
        const Color& c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, at, c.red, c.green, c.blue, c.alpha);
    }
    return true;
}

cairo_extend_t extendFor(unsigned options) {
    bool before = options & GradientDrawsBeforeStart, after = options & GradientDrawsAfterEnd;
    return before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE;
}

bool oneSided(unsigned options) {
    return bool(options & GradientDrawsBeforeStart) != bool(options & GradientDrawsAfterEnd);
}

}  // namespace

// Cairo extends a gradient on both sides or neither; for one side, the padded gradient is
// clipped to the half plane beyond which it must not paint.
void GraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options) {
    double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
    if (length == 0 || !std::isfinite(length)) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    if (addStops(pattern, g)) {
        cairo_pattern_set_extend(pattern, extendFor(options));
        drawUsing([&](cairo_t* cr, double alpha) {
            if (oneSided(options)) {
                double x1, y1, x2, y2;
                cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
                double reach = length + 1;
                for (Point corner : {Point{x1, y1}, Point{x2, y1}, Point{x1, y2}, Point{x2, y2}})
                    reach = std::max(reach, std::hypot(corner.x - start.x, corner.y - start.y) + length + 1);
                // Half plane from `from` along the unit direction (ux, uy).
                bool keepAfter = options & GradientDrawsAfterEnd;
                Point from = keepAfter ? start : end;
                double ux = dx / length * (keepAfter ? 1 : -1), uy = dy / length * (keepAfter ? 1 : -1);
                double px = -uy * reach, py = ux * reach;
                cairo_move_to(cr, from.x + px, from.y + py);
                cairo_line_to(cr, from.x + px + 2 * reach * ux, from.y + py + 2 * reach * uy);
                cairo_line_to(cr, from.x - px + 2 * reach * ux, from.y - py + 2 * reach * uy);
                cairo_line_to(cr, from.x - px, from.y - py);
                cairo_close_path(cr);
                cairo_clip(cr);
            }
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha);
        });
    }
    cairo_pattern_destroy(pattern);
}

// One-sided extension clips away the inside of the start circle (no "before") or the outside
// of the end circle (no "after"): exact when one circle holds the other, as the toolkit's
// radial gradients do, and close otherwise.
void GraphicsContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                                         double endRadius, unsigned options) {
    startRadius = std::max(startRadius, 0.0);
    endRadius = std::max(endRadius, 0.0);
    if (startCenter == endCenter && startRadius == endRadius) return;
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    if (addStops(pattern, g)) {
        cairo_pattern_set_extend(pattern, extendFor(options));
        drawUsing([&](cairo_t* cr, double alpha) {
            if (oneSided(options) && (options & GradientDrawsAfterEnd)) {
                double x1, y1, x2, y2;
                cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
                cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
                cairo_new_sub_path(cr);
                cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(cr);
            } else if (oneSided(options)) {
                cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
                cairo_clip(cr);
            }
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha);
        });
    }
    cairo_pattern_destroy(pattern);
}

}  // namespace ui
