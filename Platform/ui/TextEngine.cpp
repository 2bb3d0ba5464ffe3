#include "ui/TextEngine.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include <pango/pangocairo.h>

#include "base/Sandbox.h"

namespace ui::textengine {
namespace {

constexpr const char* kLatinFace = "DejaVu Sans";
constexpr const char* kCjkFace = "WenQuanYi Micro Hei";

// The package's font configuration (a package named by DAREV_BUNDLE may carry its own).
std::string fontConfigPath() {
    std::string path = base::Sandbox::pathForResource("fonts/fonts", "conf");
    return path.empty() ? std::string(DAREV_RESOURCES_DIR) + "/fonts/fonts.conf" : path;
}

void pointFontconfigAtOurFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string path = fontConfigPath();
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            std::fprintf(stderr, "text: no font configuration at %s; text sizes will differ\n", path.c_str());
        // Read by fontconfig when it first initialises, which nothing has done yet.
        setenv("FONTCONFIG_FILE", path.c_str(), 1);
    });
}

// Runs before main, while the process has a single thread, so changing the environment
// cannot race a getenv elsewhere. Later entry points call it again (a no-op) in case a static
// initialiser of another file measures text first.
const bool configuredBeforeMain = (pointFontconfigAtOurFonts(), true);

std::mutex& engineMutex() {
    static std::mutex m;
    return m;
}

struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<std::tuple<std::string, double, bool, bool>, PangoFont*> primaryFonts;
};

Engine& engine() {
    static Engine* made = [] {
        pointFontconfigAtOurFonts();
        auto* e = new Engine;  // lives for the process: fonts are shared by every layout
        e->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        e->context = pango_font_map_create_context(e->fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(e->context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(e->context, 72);
        pango_context_set_round_glyph_positions(e->context, FALSE);
        pango_context_set_language(e->context, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(e->context, PANGO_DIRECTION_LTR);
        return e;
    }();
    return *made;
}

bool containsNoCase(const std::string& text, const std::string& word) {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(text).find(word) != std::string::npos;
}

}  // namespace

double usableSize(double pointSize) {
    return std::isfinite(pointSize) ? std::clamp(pointSize, 0.0, kLargestPointSize) : 0;
}

std::unique_lock<std::mutex> lock() {
    (void)configuredBeforeMain;
    return std::unique_lock(engineMutex());
}

PangoContext* context() { return engine().context; }

PangoFontDescription* newDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    // Every family maps to the two installed faces; asking for the CJK face by name puts it
    // first. Named faces such as "Helvetica-Bold" keep the weight and slant their name says.
    std::string families = font.family == kCjkFace ? std::string(kCjkFace) + "," + kLatinFace
                                                   : std::string(kLatinFace) + "," + kCjkFace;
    pango_font_description_set_family(d, families.c_str());
    bool bold = font.bold || containsNoCase(font.family, "bold");
    bool italic = font.italic || containsNoCase(font.family, "italic") || containsNoCase(font.family, "oblique");
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, usableSize(font.pointSize) * PANGO_SCALE);
    return d;
}

PangoFont* primaryFont(const Font& font) {
    Engine& e = engine();
    auto key = std::make_tuple(font.family, usableSize(font.pointSize), font.bold, font.italic);
    auto found = e.primaryFonts.find(key);
    if (found != e.primaryFonts.end())
        return found->second;
    PangoFontDescription* d = newDescription(font);
    PangoFont* loaded = pango_font_map_load_font(e.fontMap, e.context, d);
    pango_font_description_free(d);
    e.primaryFonts.emplace(key, loaded);
    return loaded;
}

FaceMetrics metrics(PangoFont* font) {
    FaceMetrics m;
    if (!font)
        return m;
    PangoFontMetrics* pm = pango_font_get_metrics(font, pango_context_get_language(context()));
    m.ascent = fromPango(pango_font_metrics_get_ascent(pm));
    m.descent = fromPango(pango_font_metrics_get_descent(pm));
    m.underlinePosition = fromPango(pango_font_metrics_get_underline_position(pm));
    m.underlineThickness = fromPango(pango_font_metrics_get_underline_thickness(pm));
    m.strikethroughPosition = fromPango(pango_font_metrics_get_strikethrough_position(pm));
    m.strikethroughThickness = fromPango(pango_font_metrics_get_strikethrough_thickness(pm));
    pango_font_metrics_unref(pm);
    return m;
}

double shortestLineHeight(const Font& font) {
    // The font's own first face, and the two faces any text can fall back to.
    double shortest = kLargestDistance;
    for (const Font& face : {font, Font{"", font.pointSize, font.bold, font.italic},
                             Font{kCjkFace, font.pointSize, font.bold, font.italic}}) {
        FaceMetrics m = metrics(primaryFont(face));
        shortest = std::min(shortest, m.ascent + m.descent);
    }
    return shortest;
}

int toPango(double points) {
    if (std::isnan(points))
        return 0;
    points = std::clamp(points, -kLargestDistance, kLargestDistance);
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

}  // namespace ui::textengine
