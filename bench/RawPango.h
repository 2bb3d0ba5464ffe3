// The plain pango side of the text benchmarks: one context set up as the platform's text
// engine sets up its own (no hinting, grey antialiasing, 72 dpi, unrounded glyph positions),
// so the comparison measures our layers, not different settings.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

inline PangoContext* rawPangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        PangoContext* c = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(c, 72);
        pango_context_set_round_glyph_positions(c, FALSE);
        pango_context_set_language(c, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(c, PANGO_DIRECTION_LTR);
        return c;
    }();
    return context;
}
