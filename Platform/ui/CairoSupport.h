// Helpers shared by the cairo-backed drawing sources (not part of the toolkit's interface).
#pragma once

#include <cairo.h>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui::cairo_support {

inline cairo_matrix_t toCairo(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
inline AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

inline void setRgba(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// The image's pixels turned upright, at its own scale (a new reference).
cairo_surface_t* uprightSurface(const Image& image);
// Sets the image, upright, as a source repeated from the user-space origin at its size in
// points, its pixels faded by `alpha`.
void setImagePatternSource(cairo_t* cr, const Image& image, double alpha);
// Draws the image upright into the rectangle of the cairo_t's user space, with its caps
// when it is stretchable.
void paintImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha);

}  // namespace ui::cairo_support
