// Internal to the text code (Font, TextLayout): the one pango context everything is measured
// with, and the lock that serialises every pango call.
//
// Determinism: fontconfig is pointed at the package's fonts/fonts.conf before its first use
// (before main, while the process has one thread), so only the installed Latin and CJK faces
// are seen. The context works at 72 dpi (1 point = 1 unit), with hinting, hinted metrics and
// glyph position rounding off, and a fixed language, so sizes do not depend on the machine.
//
// Contract: any thread may measure or draw, one at a time: hold the lock from lock() around
// every pango call and every use of a pango object (layouts, fonts) made here, including
// releasing them.
#pragma once

#include <mutex>

#include "ui/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;

namespace ui::textengine {

std::unique_lock<std::mutex> lock();

// The shared context (created on first use). Lock held.
PangoContext* context();

// A new description of the font's faces, with the CJK face as fallback (free it with
// pango_font_description_free). Lock held.
PangoFontDescription* newDescription(const Font& font);

// The face the font's Latin text is drawn with. Lock held; owned by the engine.
PangoFont* primaryFont(const Font& font);

// Metrics of a face in points: ascent and descent positive, positions above the baseline.
struct FaceMetrics {
    double ascent = 0;
    double descent = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
    double strikethroughPosition = 0;
    double strikethroughThickness = 0;
};
FaceMetrics metrics(PangoFont* font);  // lock held

// The height of the shortest line the font's text can make: the smaller of its Latin and CJK
// faces' ascent plus descent, in points. Lock held.
double shortestLineHeight(const Font& font);

// Font sizes are clamped to [0, kLargestPointSize]; NaN counts as 0.
inline constexpr double kLargestPointSize = 4096;
double usableSize(double pointSize);

// The largest distance, in points, that layout works with: pango keeps positions in 32-bit
// units (1/1024 point), so widths, heights and spacings are clamped to this before they reach
// it, and sums of pango positions are made in floating point.
inline constexpr double kLargestDistance = 1 << 20;

// Points to pango units (clamped to +/- kLargestDistance; NaN counts as 0) and back.
int toPango(double points);
double fromPango(int units);

}  // namespace ui::textengine
