#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "ui/GraphicsContext.h"
#include "ui/TextDrawWatcher.h"
#include "ui/TextEngine.h"

namespace ui {

namespace te = textengine;

namespace {

// What pango sees of a stretch of the string, with the maps between its bytes and the
// string's UTF-16 units. The whole string is seen where it is (the layout keeps it); a
// shorter stretch is kept here.
struct Source {
    std::optional<AttributedString> kept;  // the stretch, when it is not the whole string
    const AttributedString& text;          // the stretch
    std::size_t unitOffset = 0;            // of its start in the whole string
    std::string bytes;                     // well-formed UTF-8, NUL shown as U+FFFD
    std::vector<std::size_t> unitAtByte;   // size bytes + 1; the unit of the character there
    std::vector<std::size_t> byteAtUnit;   // size length + 1

    // The whole string, not copied: it must outlive the source.
    explicit Source(const AttributedString& whole) : text(whole) { map(); }
    Source(AttributedString&& stretch, std::size_t offset)
        : kept(std::move(stretch)), text(*kept), unitOffset(offset) {
        map();
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void map() {
        const std::string& s = text.string();
        bytes.reserve(s.size());
        unitAtByte.reserve(s.size() + 1);
        byteAtUnit.reserve(text.length() + 1);
        std::size_t units = 0;
        for (std::size_t i = 0; i < s.size();) {
            unsigned char lead = static_cast<unsigned char>(s[i]);
            std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            n = std::min(n, s.size() - i);
            byteAtUnit.push_back(bytes.size());
            if (n == 4)
                byteAtUnit.push_back(bytes.size());  // the second half of a surrogate pair
            if (lead == 0)
                bytes += "\xEF\xBF\xBD";
            else
                bytes.append(s, i, n);
            unitAtByte.resize(bytes.size(), units);
            units += n == 4 ? 2 : 1;
            i += n;
        }
        unitAtByte.push_back(units);
        byteAtUnit.push_back(bytes.size());
    }

    std::size_t unit(int byte) const {
        return unitAtByte[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(byte, 0)), 0, bytes.size())];
    }
    // The attribute run of a unit of the stretch.
    std::size_t runAt(std::size_t unit) const {
        const auto& runs = text.runs();
        auto it = std::upper_bound(runs.begin(), runs.end(), unit,
                                   [](std::size_t u, const AttributedString::Run& r) { return u < r.range.location; });
        return it == runs.begin() ? 0 : static_cast<std::size_t>(it - runs.begin()) - 1;
    }
};

Font defaultFont() { return Font::systemFont(12); }

// The width of the glyph outline a run asks for, in points (0: none): the stroke width is a
// percentage of the point size, its sign only says whether the glyphs are also filled.
double outlineWidth(const TextAttributes& a) {
    double percent = a.strokeWidth.value_or(0);
    if (!std::isfinite(percent) || percent == 0)
        return 0;
    return std::min(std::abs(percent), 100.0) / 100 * te::usableSize(a.font.value_or(defaultFont()).pointSize);
}

// The font the layout is set in: the last run's, which also sets the empty line after a
// final line break. Runs in it need no font attribute of their own.
Font baseFont(const Source& source) {
    const auto& runs = source.text.runs();
    return runs.empty() ? defaultFont() : runs.back().attributes.font.value_or(defaultFont());
}

// Pango's attributes of the stretch: a font where a run's differs from the layout's, kerning,
// and placeholder boxes. Pango may start an item at every boundary of a font or placeholder
// attribute, so each edge between two runs stays one (a run in the layout's font keeps its
// own font attribute unless placeholders or other fonts mark both its edges): the items, and
// so the shaping, are those of one font attribute a run. Fewer attributes matter for long
// texts: pango sorts them out one at a time, in time that grows with the square of their
// number.
PangoAttrList* pangoAttributes(const Source& source) {
    PangoAttrList* list = pango_attr_list_new();
    auto add = [&](PangoAttribute* a, std::size_t from, std::size_t to) {
        a->start_index = static_cast<guint>(from);
        a->end_index = static_cast<guint>(to);
        pango_attr_list_insert(list, a);
    };
    // Broken words get no hyphen, as on the platform.
    add(pango_attr_insert_hyphens_new(FALSE), 0, source.bytes.size());
    const auto& runs = source.text.runs();
    const Font base = baseFont(source);
    auto hasBox = [](const TextAttributes& a) { return a.placeholder.has_value(); };
    auto inBase = [&](const TextAttributes& a) {
        return a.font ? *a.font == base : base == defaultFont();
    };
    bool previousMarked = true;  // whether the edge before the run is an attribute boundary
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const AttributedString::Run& run = runs[i];
        std::size_t from = source.byteAtUnit[run.range.location];
        std::size_t to = source.byteAtUnit[run.range.end()];
        if (from >= to) {
            previousMarked = false;
            continue;
        }
        const TextAttributes& a = run.attributes;
        const bool own = hasBox(a);
        const bool nextMarked = i + 1 == runs.size() || hasBox(runs[i + 1].attributes) ||
                                !inBase(runs[i + 1].attributes);
        // A placeholder is a box of its own size, drawn by the caller: no font of its own is
        // set for it (its shape attribute marks both its edges), which halves the attributes
        // of a text of many pictures.
        const bool font = !own && (!inBase(a) || !previousMarked || !nextMarked);
        if (font) {
            PangoFontDescription* d = te::newDescription(a.font.value_or(defaultFont()));
            // The last font also sets the empty line after a final line break.
            add(pango_attr_font_desc_new(d), from, to == source.bytes.size() ? PANGO_ATTR_INDEX_TO_TEXT_END : to);
            pango_font_description_free(d);
        }
        if (a.kern && std::isfinite(*a.kern))
            add(pango_attr_letter_spacing_new(te::toPango(*a.kern)), from, to);
        if (a.placeholder) {
            const Placeholder& p = *a.placeholder;
            PangoRectangle box{0, -te::toPango(p.ascent), te::toPango(p.width), te::toPango(p.ascent + p.descent)};
            add(pango_attr_shape_new(&box, &box), from, to);
        }
        previousMarked = font || own;
    }
    return list;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
           : mode == LineBreakMode::TruncateTail   ? PANGO_ELLIPSIZE_END
           : mode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                   : PANGO_ELLIPSIZE_NONE;
}

struct Params {
    double width = kUnlimited;
    PangoWrapMode wrap = PANGO_WRAP_WORD_CHAR;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    bool justify = false;
    double spacing = 0;
    double indent = 0;
};

// The parameters of a line that holds the rest of its paragraph: unwrapped within `width`
// and elided as the mode says.
Params cutLineParams(Params params, LineBreakMode mode, double width) {
    params.indent = 0;
    params.justify = false;
    params.width = width;
    params.ellipsize = ellipsizeMode(mode);
    return params;
}

PangoLayout* makeLayout(const Source& source, const Params& params) {
    PangoLayout* layout = pango_layout_new(te::context());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* d = te::newDescription(baseFont(source));
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, source.bytes.data(), static_cast<int>(source.bytes.size()));
    PangoAttrList* attributes = pangoAttributes(source);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_width(layout, std::isfinite(params.width) ? te::toPango(std::max(params.width, 0.0)) : -1);
    pango_layout_set_wrap(layout, params.wrap);
    pango_layout_set_ellipsize(layout, params.ellipsize);
    pango_layout_set_alignment(layout, params.alignment);
    pango_layout_set_justify(layout, params.justify);
    pango_layout_set_spacing(layout, te::toPango(params.spacing));
    pango_layout_set_indent(layout, te::toPango(params.indent));
    return layout;
}

struct PangoLineInfo {
    PangoLayoutLine* line = nullptr;
    PangoRectangle logical{};
    int baseline = 0;
};

std::vector<PangoLineInfo> pangoLines(PangoLayout* layout) {
    std::vector<PangoLineInfo> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLineInfo info;
        info.line = pango_layout_iter_get_line_readonly(iter);
        pango_layout_iter_get_line_extents(iter, nullptr, &info.logical);
        info.baseline = pango_layout_iter_get_baseline(iter);
        lines.push_back(info);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// Byte offset of the end of the paragraph holding `from` (before its delimiter).
std::size_t paragraphEnd(const std::string& bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r')
            return i;
        if (bytes.compare(i, 3, "\xE2\x80\xA9") == 0 || bytes.compare(i, 3, "\xE2\x80\xA8") == 0)
            return i;
    }
    return bytes.size();
}

// Pango widens the "…" so that an elided line fills the width exactly; the platform's
// ellipsis keeps its own width, next to the text. Narrows it back in place (the layout is not
// laid out again) and answers the pango units taken off.
int trimEllipsis(PangoLayoutLine* line) {
    int extra = 0;
    for (GSList* r = line->runs; r; r = r->next) {
        auto* item = static_cast<PangoGlyphItem*>(r->data);
        if (!(item->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) || item->glyphs->num_glyphs == 0)
            continue;
        PangoGlyphInfo& last = item->glyphs->glyphs[item->glyphs->num_glyphs - 1];
        PangoRectangle logical;
        pango_font_get_glyph_extents(item->item->analysis.font, last.glyph, nullptr, &logical);
        if (last.geometry.width > logical.width) {
            extra += last.geometry.width - logical.width;
            last.geometry.width = logical.width;
        }
    }
    return extra;
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::Clip || mode == LineBreakMode::TruncateHead ||
           mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateMiddle;
}

// Whether the bytes hold nothing that starts a new line: no paragraph or line separator and
// no control character (a vertical tab or form feed breaks a line too).
bool isOneLineOfText(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) == 0x85)
            return false;  // U+0085, next line
        if (bytes.compare(i, 3, "\xE2\x80\xA8") == 0 || bytes.compare(i, 3, "\xE2\x80\xA9") == 0)
            return false;
    }
    return true;
}

// Whether pango may break the text into lines before its end: some character other than the
// first starts a cluster, and the text does not end in white space (which may hang past the
// width rather than go to a line of its own).
bool mayBreakBeforeEnd(PangoLayout* layout) {
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    const int chars = count - 1;  // one entry per character and one for the end
    if (chars < 2 || attrs[chars - 1].is_white)
        return false;
    for (int i = 1; i < chars; ++i)
        if (attrs[i].is_char_break)
            return true;
    return false;
}

std::string faceOf(PangoFont* font) {
    if (!font)
        return "";
    PangoFontDescription* d = pango_font_describe(font);
    const char* family = pango_font_description_get_family(d);
    std::string face = family ? family : "";
    pango_font_description_free(d);
    return face;
}

// The drawing of one run: a slice of a pango glyph run (owned by one of the layouts).
struct Piece {
    PangoGlyphItem* glyphs = nullptr;
    int glyphStart = 0;
    int glyphEnd = 0;
    std::size_t line = 0;
    std::size_t run = 0;
};

// A character of a pango run, while the run is split into the layout's runs.
struct RunChar {
    int byte;  // relative to the pango item
    std::size_t unit;
    double x, width;
    std::size_t attributeRun;  // of the string's runs
};

// A stretch of a pango run that becomes one of the layout's runs.
struct RunSplit {
    std::size_t k, j;             // its characters
    int gFirst = -1, gLast = -1;  // its glyphs, first and last in visual order
};

// A character (or the characters one "…" stands for) in a line, for hit testing.
struct CharBox {
    std::size_t index = 0;
    std::size_t units = 0;
    double x = 0;
    double width = 0;
};

}  // namespace

struct TextLayout::Impl {
    AttributedString text;
    TextContainer container;
    std::vector<TextLine> lines;
    std::vector<std::vector<CharBox>> boxes;  // per line, left to right
    std::vector<std::optional<Rect>> clips;   // per line: where a clipped line is cut
    std::vector<double> indents;              // per line: its head indent
    std::vector<Piece> pieces;
    PangoLayout* layouts[2] = {nullptr, nullptr};
    Size size;
    TextRange visible;
    bool truncated = false;
    std::map<PangoFont*, te::FaceMetrics> metricsCache;
    std::map<PangoFont*, std::string> faceCache;
    // Working space of addRun, kept from one pango run to the next.
    std::vector<int> widths;
    std::vector<RunChar> chars;
    std::vector<RunSplit> splits;
    std::vector<std::size_t> splitAtByte;
    std::vector<double> before;

    ~Impl() {
        if (!layouts[0] && !layouts[1])
            return;
        auto held = te::lock();
        for (PangoLayout* layout : layouts)
            if (layout)
                g_object_unref(layout);
    }

    const te::FaceMetrics& metricsOf(PangoFont* font) {
        auto found = metricsCache.find(font);
        if (found == metricsCache.end())
            found = metricsCache.emplace(font, te::metrics(font)).first;
        return found->second;
    }

    const std::string& faceName(PangoFont* font) {
        auto found = faceCache.find(font);
        if (found == faceCache.end())
            found = faceCache.emplace(font, faceOf(font)).first;
        return found->second;
    }

    void build();
    bool keepsOneLineAtMost(double height, double spacing) const;
    void addCutLine(const Source& rest, PangoLayout* layout, double y, double indent, double width,
                    TextAlignment alignment, LineBreakMode mode);
    void measure();
    void addLine(const Source& source, const PangoLineInfo& info, std::size_t endByte, double dx, double dy,
                 double indent);
    void addRun(const Source& source, PangoGlyphItem* item, double x, double baseline);
};

void TextLayout::Impl::build() {
    if (text.empty())
        return;
    auto held = te::lock();
    ParagraphStyle style = text.attributesAtIndex(0).paragraphStyle.value_or(ParagraphStyle{});
    LineBreakMode mode = container.lineBreakMode.value_or(style.lineBreakMode);
    double width = std::isfinite(container.width) && container.width > 0 ? container.width : kUnlimited;
    double height = std::isnan(container.height) ? kUnlimited : container.height;
    auto distance = [](double d) { return std::isfinite(d) ? std::clamp(d, -te::kLargestDistance, te::kLargestDistance) : 0; };
    double first = distance(style.firstLineHeadIndent);
    double head = distance(style.headIndent);

    // Pango has one indent, for a paragraph's first line relative to the others: lay out
    // in the width left by the smaller indent and move every line right by it.
    double base = std::min(first, head);
    Params params;
    params.width = width - base;
    params.wrap = mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
    params.alignment = style.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                       : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
    params.justify = style.alignment == TextAlignment::Justified;
    params.spacing = std::max(distance(style.lineSpacing), 0.0);
    params.indent = first - head;

    Source whole(text);
    // One line of text that ends in "…" where it is cut, in a container that keeps one line at
    // most: the elided line alone says whether the text fits. When it fits, it is the line the
    // wrapped layout would make; when it does not, it is the cut line, unless nothing could go
    // to a second line (one cluster, or white space hanging at the end): the wrapped layout
    // decides then.
    const bool oneLineOnly = ellipsizeMode(mode) != PANGO_ELLIPSIZE_NONE && first == head &&
                             keepsOneLineAtMost(height, params.spacing) && isOneLineOfText(whole.bytes);
    if (oneLineOnly) {
        layouts[1] = makeLayout(whole, cutLineParams(params, mode, width - first));
        const bool elided = pango_layout_is_ellipsized(layouts[1]);
        if (!elided || mayBreakBeforeEnd(layouts[1])) {
            truncated = elided;
            addCutLine(whole, layouts[1], 0, first, width, style.alignment, mode);
            return;
        }
    }
    // Otherwise the elided line serves only if the wrapped layout cuts its first line.
    struct Unref {
        void operator()(PangoLayout* layout) const { g_object_unref(layout); }
    };
    std::unique_ptr<PangoLayout, Unref> elidedWhole(std::exchange(layouts[1], nullptr));

    layouts[0] = makeLayout(whole, params);
    std::vector<PangoLineInfo> all = pangoLines(layouts[0]);

    std::size_t keep = 0;
    double previousTop = -kUnlimited;
    for (const PangoLineInfo& info : all) {
        if (container.maximumNumberOfLines > 0 && keep >= static_cast<std::size_t>(container.maximumNumberOfLines))
            break;
        // Sums in floating point: pango's own positions are 32-bit. Lines past the largest
        // distance (whose positions pango can no longer hold) are left out like lines past
        // the height.
        double top = te::fromPango(info.logical.y);
        double bottom = top + te::fromPango(info.logical.height);
        if (keep > 0 && (bottom > height + 1e-9 || bottom > te::kLargestDistance || top < previousTop))
            break;
        previousTop = top;
        ++keep;
    }
    truncated = keep < all.size();
    bool replaceLast = truncated && truncates(mode);
    lines.reserve(keep);
    boxes.reserve(keep);
    clips.reserve(keep);
    indents.reserve(keep);

    for (std::size_t i = 0; i + (replaceLast ? 1 : 0) < keep; ++i) {
        std::size_t end = i + 1 < all.size() ? static_cast<std::size_t>(all[i + 1].line->start_index)
                                             : whole.bytes.size();
        double indent = all[i].line->is_paragraph_start ? first : head;
        addLine(whole, all[i], end, base, 0, indent);
    }
    if (!replaceLast)
        return;

    // The last kept line holds the rest of its paragraph, elided or clipped to one line.
    const PangoLineInfo& cut = all[keep - 1];
    std::size_t from = static_cast<std::size_t>(cut.line->start_index);
    std::size_t to = paragraphEnd(whole.bytes, from);
    double indent = cut.line->is_paragraph_start ? first : head;
    if (elidedWhole && from == 0 && to == whole.bytes.size()) {
        layouts[1] = elidedWhole.release();
        addCutLine(whole, layouts[1], te::fromPango(cut.logical.y), indent, width, style.alignment, mode);
        return;
    }
    std::size_t unitFrom = whole.unit(static_cast<int>(from)), unitTo = whole.unit(static_cast<int>(to));
    Source rest(text.substring({unitFrom, unitTo - unitFrom}), unitFrom);
    double lineWidth = mode == LineBreakMode::Clip ? kUnlimited : width - indent;
    layouts[1] = makeLayout(rest, cutLineParams(params, mode, lineWidth));
    addCutLine(rest, layouts[1], te::fromPango(cut.logical.y), indent, width, style.alignment, mode);
}

bool TextLayout::Impl::keepsOneLineAtMost(double height, double spacing) const {
    if (container.maximumNumberOfLines == 1)
        return true;
    if (!std::isfinite(height))
        return false;
    // A second line ends below two of the shortest lines the text's faces make (a placeholder
    // may make a shorter one). A hair is kept off for rounding.
    double shortest = kUnlimited;
    for (const AttributedString::Run& run : text.runs()) {
        if (run.attributes.placeholder)
            return false;
        shortest = std::min(shortest, te::shortestLineHeight(run.attributes.font.value_or(defaultFont())));
    }
    if (!std::isfinite(shortest))
        return false;
    return 2 * shortest + spacing - 1.0 / 256 > height + 1e-9;
}

// The last line as one line of the rest of its paragraph, elided (or clipped) in place of what
// does not fit, at `y`.
void TextLayout::Impl::addCutLine(const Source& rest, PangoLayout* layout, double y, double indent, double width,
                                  TextAlignment alignment, LineBreakMode mode) {
    PangoLineInfo info = pangoLines(layout).front();
    if (int extra = trimEllipsis(info.line); extra > 0) {
        // The line no longer fills the width: place it as its alignment says.
        info.logical.width -= extra;
        info.logical.x += alignment == TextAlignment::Center  ? extra / 2
                          : alignment == TextAlignment::Right ? extra
                                                              : 0;
    }
    double dx = indent;
    if (mode == LineBreakMode::Clip) {
        // Unwrapped, so aligned here: within the width when it fits, else from the left.
        double free = std::isfinite(width) ? width - indent - te::fromPango(info.logical.width) : 0;
        double shift = free <= 0 ? 0
                       : alignment == TextAlignment::Center ? free / 2
                       : alignment == TextAlignment::Right  ? free
                                                            : 0;
        dx += shift - te::fromPango(info.logical.x);
    }
    std::size_t end = std::min(rest.bytes.size(), static_cast<std::size_t>(info.line->start_index + info.line->length));
    addLine(rest, info, end, dx, y, indent);
    if (mode == LineBreakMode::Clip && std::isfinite(width)) {
        const TextLine& line = lines.back();
        if (line.rect.maxX() > width + 1e-9)
            clips.back() = Rect(indent, line.rect.y(), std::max(width - indent, 0.0), line.rect.height());
    }
}

void TextLayout::Impl::addLine(const Source& source, const PangoLineInfo& info, std::size_t endByte, double dx,
                               double dy, double indent) {
    TextLine line;
    double x = dx + te::fromPango(info.logical.x);
    double top = dy + te::fromPango(info.logical.y);
    double w = te::fromPango(info.logical.width), h = te::fromPango(info.logical.height);
    double baseline = dy + te::fromPango(info.baseline);
    line.origin = {x, baseline};
    line.rect = Rect(x, top, w, h);
    line.ascent = baseline - top;
    line.descent = h - line.ascent;
    std::size_t start = source.unit(info.line->start_index);
    line.range = {source.unitOffset + start, source.unit(static_cast<int>(endByte)) - start};
    // Each pango run makes one run at least.
    line.runs.reserve(g_slist_length(info.line->runs));
    lines.push_back(std::move(line));
    boxes.emplace_back().reserve(lines.back().range.length);
    clips.emplace_back();

    double cursor = x;
    for (GSList* r = info.line->runs; r; r = r->next) {
        auto* item = static_cast<PangoGlyphItem*>(r->data);
        addRun(source, item, cursor, baseline);
        cursor += te::fromPango(pango_glyph_string_get_width(item->glyphs));
    }
    std::sort(boxes.back().begin(), boxes.back().end(), [](const CharBox& a, const CharBox& b) { return a.x < b.x; });

    indents.push_back(indent);
    visible = {0, line.range.end()};
}

void TextLayout::Impl::measure() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect& r = lines[i].rect;
        double used = indents[i] + r.width();
        if (clips[i])
            used = clips[i]->maxX();
        size.width = std::max(size.width, used);
        size.height = std::max(size.height, r.maxY());
    }
}

void TextLayout::Impl::addRun(const Source& source, PangoGlyphItem* item, double x, double baseline) {
    PangoItem* pi = item->item;
    PangoFont* font = pi->analysis.font;
    const te::FaceMetrics& m = metricsOf(font);
    const std::string& face = faceName(font);
    const std::size_t lineIndex = lines.size() - 1;
    TextLine& line = lines.back();
    const double runWidth = te::fromPango(pango_glyph_string_get_width(item->glyphs));
    const bool rtl = pi->analysis.level % 2 == 1;
    const std::size_t first = source.unit(pi->offset), last = source.unit(pi->offset + pi->length);
    const auto& attributeRuns = source.text.runs();

    auto addNewRun = [&](std::size_t from, std::size_t to, std::size_t attributeRun) -> TextRun& {
        TextRun& run = line.runs.emplace_back();
        run.range = {source.unitOffset + from, to - from};
        if (!attributeRuns.empty())
            run.attributes = attributeRuns[attributeRun].attributes;
        run.ascent = m.ascent;
        run.descent = m.descent;
        run.face = face;
        return run;
    };

    if (pi->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
        TextRun& run = addNewRun(first, last, attributeRuns.empty() ? 0 : source.runAt(first));
        run.isEllipsis = true;
        run.rect = Rect(x, baseline - m.ascent, runWidth, m.ascent + m.descent);
        pieces.push_back({item, 0, item->glyphs->num_glyphs, lineIndex, line.runs.size() - 1});
        boxes.back().push_back({run.range.location, run.range.length, x, runWidth});
        return;
    }

    // Character boxes from pango's logical widths (a cluster's width split evenly).
    const std::size_t count = static_cast<std::size_t>(std::max(pi->num_chars, 0));
    widths.assign(count, 0);
    pango_glyph_item_get_logical_widths(item, source.bytes.data(), widths.data());
    chars.clear();
    double advance = 0;
    const char* p = source.bytes.data() + pi->offset;
    // The characters go forward through the string, so their attribute runs are found by
    // walking the runs once.
    std::size_t attributeRun = attributeRuns.empty() ? 0 : source.runAt(first);
    for (std::size_t k = 0; k < count; ++k) {
        int byte = static_cast<int>(p - (source.bytes.data() + pi->offset));
        double w = te::fromPango(widths[k]);
        double cx = rtl ? x + runWidth - advance - w : x + advance;
        std::size_t unit = source.unit(pi->offset + byte);
        while (attributeRun + 1 < attributeRuns.size() && attributeRuns[attributeRun + 1].range.location <= unit)
            ++attributeRun;
        chars.push_back({byte, unit, cx, w, attributeRun});
        advance += w;
        p = g_utf8_next_char(p);
    }
    for (std::size_t k = 0; k < chars.size(); ++k) {
        std::size_t end = k + 1 < chars.size() ? chars[k + 1].unit : last;
        boxes.back().push_back({source.unitOffset + chars[k].unit, end - chars[k].unit, chars[k].x, chars[k].width});
    }

    // Split the pango run where the string's attributes change; each placeholder character
    // is a run of its own.
    auto isPlaceholder = [&](const RunChar& c) {
        return !attributeRuns.empty() && attributeRuns[c.attributeRun].attributes.placeholder.has_value();
    };
    splits.clear();
    for (std::size_t k = 0; k < chars.size();) {
        std::size_t j = k + 1;
        if (!isPlaceholder(chars[k]))
            while (j < chars.size() && chars[j].attributeRun == chars[k].attributeRun)
                ++j;
        splits.push_back({k, j});
        k = j;
    }
    // Each glyph belongs to the split whose bytes hold its cluster: one pass over the glyphs,
    // with the split of each byte of the item and the glyph widths summed in visual order.
    splitAtByte.assign(static_cast<std::size_t>(std::max(pi->length, 0)), splits.size());
    for (std::size_t s = 0; s < splits.size(); ++s) {
        int byteFrom = chars[splits[s].k].byte;
        int byteTo = splits[s].j < chars.size() ? chars[splits[s].j].byte : pi->length;
        for (int b = byteFrom; b < byteTo; ++b)
            splitAtByte[static_cast<std::size_t>(b)] = s;
    }
    const int glyphCount = item->glyphs->num_glyphs;
    before.assign(static_cast<std::size_t>(glyphCount) + 1, 0);
    for (int g = 0; g < glyphCount; ++g) {
        before[static_cast<std::size_t>(g) + 1] =
            before[static_cast<std::size_t>(g)] + te::fromPango(item->glyphs->glyphs[g].geometry.width);
        int cluster = item->glyphs->log_clusters[g];
        if (cluster < 0 || cluster >= pi->length)
            continue;
        std::size_t s = splitAtByte[static_cast<std::size_t>(cluster)];
        if (s == splits.size())
            continue;
        if (splits[s].gFirst < 0)
            splits[s].gFirst = g;
        splits[s].gLast = g;
    }

    for (const RunSplit& split : splits) {
        const std::size_t k = split.k, j = split.j;
        std::size_t unitTo = j < chars.size() ? chars[j].unit : last;
        const int gFirst = split.gFirst, gLast = split.gLast;
        // Glyph positions are whole pango units, so these sums are exact.
        double gx = gFirst < 0 ? 0 : before[static_cast<std::size_t>(gFirst)];
        double pieceWidth = gFirst < 0 ? 0
                                       : before[static_cast<std::size_t>(gLast) + 1] -
                                             before[static_cast<std::size_t>(gFirst)];

        if (gFirst < 0 && !line.runs.empty() && !pieces.empty() && pieces.back().glyphs == item) {
            // Characters inside a cluster that began in the previous run join it.
            line.runs.back().range.length = source.unitOffset + unitTo - line.runs.back().range.location;
            continue;
        }
        TextRun& run = addNewRun(chars[k].unit, unitTo, chars[k].attributeRun);
        if (isPlaceholder(chars[k])) {
            const Placeholder& box = *run.attributes.placeholder;
            run.isPlaceholder = true;
            run.ascent = box.ascent;
            run.descent = box.descent;
            run.rect = Rect(chars[k].x, baseline - box.ascent, chars[k].width, box.ascent + box.descent);
        } else {
            run.rect = Rect(x + gx, baseline - m.ascent, pieceWidth, m.ascent + m.descent);
        }
        pieces.push_back({item, std::max(gFirst, 0), gFirst < 0 ? 0 : gLast + 1, lineIndex, line.runs.size() - 1});
    }
}

TextLayout::TextLayout(const AttributedString& text, const TextContainer& container)
    : impl_(std::make_unique<Impl>()) {
    impl_->text = text;
    impl_->container = container;
    impl_->build();
    impl_->measure();
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const AttributedString& TextLayout::text() const { return impl_->text; }
const TextContainer& TextLayout::container() const { return impl_->container; }
const std::vector<TextLine>& TextLayout::lines() const { return impl_->lines; }
Size TextLayout::size() const { return impl_->size; }
Size TextLayout::usedSize() const { return {std::ceil(impl_->size.width), std::ceil(impl_->size.height)}; }
TextRange TextLayout::visibleRange() const { return impl_->visible; }

bool TextLayout::isTruncated() const {
    if (impl_->truncated)
        return true;
    for (const TextLine& line : impl_->lines)
        for (const TextRun& run : line.runs)
            if (run.isEllipsis)
                return true;
    return std::any_of(impl_->clips.begin(), impl_->clips.end(), [](const auto& c) { return c.has_value(); });
}

std::optional<double> TextLayout::lineShiftInWidth(double width) const {
    const TextContainer& made = impl_->container;
    if (std::isfinite(made.width) && made.width > 0)
        return std::nullopt;
    if (!std::isfinite(width) || width <= 0 || impl_->lines.size() != 1 || isTruncated())
        return std::nullopt;
    const ParagraphStyle style = impl_->text.attributesAtIndex(0).paragraphStyle.value_or(ParagraphStyle{});
    auto none = [](double indent) { return !std::isfinite(indent) || indent == 0; };
    if (!none(style.firstLineHeadIndent) || !none(style.headIndent))
        return std::nullopt;
    // The line's width in the engine's units, as the layout in `width` would compare and
    // align it (see makeLayout and the engine's own alignment of a line in a wrap width).
    const int line = te::toPango(impl_->lines.front().rect.width());
    const int wrap = te::toPango(width);
    if (line > wrap)
        return std::nullopt;
    switch (style.alignment) {
    case TextAlignment::Left: return 0.0;
    case TextAlignment::Right: return te::fromPango(wrap - line);
    case TextAlignment::Center: {
        int shift = (wrap - line) / 2;
        // Both whole points: the engine keeps the centred line on a whole point too.
        if (((wrap | line) & (PANGO_SCALE - 1)) == 0)
            shift = PANGO_UNITS_ROUND(shift);
        return te::fromPango(shift);
    }
    case TextAlignment::Justified: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> TextLayout::characterIndexAtPoint(Point p) const {
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) {
        const Rect& r = impl_->lines[i].rect;
        if (p.y < r.minY() || p.y >= r.maxY())
            continue;
        for (const CharBox& box : impl_->boxes[i])
            if (p.x >= box.x && p.x < box.x + box.width)
                return box.index;
    }
    return std::nullopt;
}

std::size_t TextLayout::caretIndexAtPoint(Point p) const {
    const auto& lines = impl_->lines;
    if (lines.empty())
        return 0;
    std::size_t i = 0;
    while (i + 1 < lines.size() && p.y >= (lines[i].rect.maxY() + lines[i + 1].rect.minY()) / 2)
        ++i;
    const auto& boxes = impl_->boxes[i];
    if (boxes.empty())
        return lines[i].range.location;
    for (const CharBox& box : boxes)
        if (p.x < box.x + box.width / 2)
            return box.index;
    return boxes.back().index + boxes.back().units;
}

Rect TextLayout::caretRect(std::size_t index) const {
    const auto& lines = impl_->lines;
    if (lines.empty())
        return Rect(0, 0, 0, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        bool last = i + 1 == lines.size();
        if (index >= line.range.end() && !last)
            continue;
        const Rect& r = line.rect;
        double x = r.minX();
        for (const CharBox& box : impl_->boxes[i]) {
            if (index >= box.index && index < box.index + std::max<std::size_t>(box.units, 1)) {
                x = box.x;
                break;
            }
            if (index >= box.index + box.units)
                x = std::max(x, box.x + box.width);
        }
        return Rect(x, r.minY(), 0, r.height());
    }
    return Rect(0, 0, 0, 0);
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& defaultColor, double alpha) const {
    if (!cr || impl_->pieces.empty())
        return;
    auto held = te::lock();
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    auto clipLine = [&](std::size_t line) {
        if (const auto& clip = impl_->clips[line]) {
            cairo_rectangle(cr, clip->x(), clip->y(), clip->width(), clip->height());
            cairo_clip(cr);
        }
    };
    // Backgrounds first, so that no glyph is covered by the next run's background.
    for (std::size_t l = 0; l < impl_->lines.size(); ++l) {
        cairo_save(cr);
        clipLine(l);
        for (const TextRun& run : impl_->lines[l].runs) {
            if (!run.attributes.backgroundColor || run.isPlaceholder)
                continue;
            setCairoSource(cr, *run.attributes.backgroundColor, alpha);
            cairo_rectangle(cr, run.rect.x(), run.rect.y(), run.rect.width(), run.rect.height());
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    for (const Piece& piece : impl_->pieces) {
        const TextLine& line = impl_->lines[piece.line];
        const TextRun& run = line.runs[piece.run];
        if (run.isPlaceholder)
            continue;
        cairo_save(cr);
        clipLine(piece.line);
        const Color foreground = run.attributes.foregroundColor.value_or(defaultColor);
        setCairoSource(cr, foreground, alpha);
        PangoFont* font = piece.glyphs->item->analysis.font;
        if (piece.glyphEnd > piece.glyphStart) {
            PangoGlyphString slice = *piece.glyphs->glyphs;
            slice.num_glyphs = piece.glyphEnd - piece.glyphStart;
            slice.glyphs += piece.glyphStart;
            slice.log_clusters += piece.glyphStart;
            const double stroke = outlineWidth(run.attributes);
            // A positive stroke width outlines the glyphs without filling them.
            if (run.attributes.strokeWidth.value_or(0) <= 0 || stroke == 0) {
                cairo_move_to(cr, run.rect.x(), line.origin.y);
                pango_cairo_show_glyph_string(cr, font, &slice);
            }
            if (stroke > 0) {
                cairo_new_path(cr);
                cairo_move_to(cr, run.rect.x(), line.origin.y);
                pango_cairo_glyph_string_path(cr, font, &slice);
                setCairoSource(cr, run.attributes.strokeColor.value_or(foreground), alpha);
                cairo_set_line_width(cr, stroke);
                cairo_stroke(cr);
                setCairoSource(cr, foreground, alpha);
            }
        }
        const te::FaceMetrics& m = impl_->metricsOf(font);
        UnderlineStyle underline = run.attributes.underline.value_or(UnderlineStyle::None);
        if (underline != UnderlineStyle::None) {
            double y = line.origin.y - m.underlinePosition;
            cairo_rectangle(cr, run.rect.x(), y, run.rect.width(), m.underlineThickness);
            if (underline == UnderlineStyle::Double)
                cairo_rectangle(cr, run.rect.x(), y + 2 * m.underlineThickness, run.rect.width(), m.underlineThickness);
            cairo_fill(cr);
        }
        if (run.attributes.strikethrough.value_or(false)) {
            cairo_rectangle(cr, run.rect.x(), line.origin.y - m.strikethroughPosition, run.rect.width(),
                            m.strikethroughThickness);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

namespace {
TextDrawWatcher& drawWatcher() {
    static TextDrawWatcher watcher;
    return watcher;
}
}  // namespace

void setTextDrawWatcher(TextDrawWatcher watcher) { drawWatcher() = std::move(watcher); }

void TextLayout::draw(GraphicsContext& context, Point origin) const {
    if (impl_->pieces.empty())
        return;
    if (const auto& watcher = drawWatcher(); watcher && watcher(*this, context, origin))
        return;
    Color color = context.fillColor();
    context.drawUsing([&](cairo_t* cr, double alpha) { draw(cr, origin, color, alpha); });
}

namespace {

AttributedString plainText(const std::string& text, const Font& font, std::optional<Color> color,
                           LineBreakMode mode, TextAlignment alignment) {
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = std::move(color);
    attributes.paragraphStyle = ParagraphStyle{alignment, 0, mode, 0, 0};
    return AttributedString(text, attributes);
}

}  // namespace

Size sizeWithFont(const std::string& text, const Font& font, Size constrainedSize, LineBreakMode lineBreakMode) {
    TextLayout layout(plainText(text, font, std::nullopt, lineBreakMode, TextAlignment::Left),
                      {constrainedSize.width, constrainedSize.height, 0, std::nullopt});
    return layout.usedSize();
}

Size drawText(GraphicsContext& context, const std::string& text, const Rect& rect, const Font& font,
              const Color& color, LineBreakMode lineBreakMode, TextAlignment alignment) {
    TextLayout layout(plainText(text, font, color, lineBreakMode, alignment),
                      {rect.width(), rect.height(), 0, std::nullopt});
    layout.draw(context, rect.origin);
    return layout.usedSize();
}

}  // namespace ui
