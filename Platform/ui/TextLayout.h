// Text layout: an attributed string set into lines within a width (and optionally a height or
// a number of lines), on the same two faces on every machine (see Font.h).
//
// Coordinates: layout space has its origin at the top left of the text, y growing downwards,
// in points; the first line's top is at y = 0. Line origins are on the baseline. Drawing at an
// origin maps layout space's (0, 0) there; the current user space must have y growing
// downwards (a bottom-up bitmap context flips first).
//
// Contract: a layout is an immutable value once made. It may be made on any thread (the feed's
// render queue measures) and used on any thread, one at a time; making, drawing and hit
// testing serialise on the text engine's lock. Sizes, lines and runs are plain data.
//
// Limits: a line limit or height limit keeps whole lines, and always at least one line. When
// lines are left out, the line break mode decides the last kept line (AttributedString.h).
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

class GraphicsContext;

inline constexpr double kUnlimited = std::numeric_limits<double>::infinity();

struct TextContainer {
    double width = kUnlimited;   // 0, negative or infinite: no wrapping
    double height = kUnlimited;  // lines that end below it are left out
    int maximumNumberOfLines = 0;  // 0: any number
    // Overrides the paragraph style's mode when set.
    std::optional<LineBreakMode> lineBreakMode;
};

// A stretch of a line in one face with one set of attributes (or one placeholder character,
// or the "…" that stands for the characters truncation removed).
struct TextRun {
    TextRange range;      // UTF-16 units of the string
    Rect rect;            // typographic box: from baseline - ascent to baseline + descent
    double ascent = 0;
    double descent = 0;
    TextAttributes attributes;  // those of the run's first character
    std::string face;           // the face its glyphs come from ("DejaVu Sans", ...)
    bool isPlaceholder = false;  // rect is then the placeholder's box
    bool isEllipsis = false;
};

struct TextLine {
    Point origin;   // x of the line's start, y of its baseline
    Rect rect;      // from the top of its tallest run to the bottom of its deepest
    double ascent = 0;
    double descent = 0;
    TextRange range;  // the characters of the line, with the line break that ends it
    std::vector<TextRun> runs;  // left to right
};

class TextLayout final {
public:
    explicit TextLayout(const AttributedString& text, const TextContainer& container = {});
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const AttributedString& text() const;
    const TextContainer& container() const;
    const std::vector<TextLine>& lines() const;

    // The size the lines take (widest line with its indent, bottom of the last line); zero
    // for empty text.
    Size size() const;
    // The same rounded up to whole points, as the platform's string measuring answers.
    Size usedSize() const;
    // The characters laid out in the kept lines (a truncated last line counts its whole
    // paragraph); shorter than the text when lines were left out.
    TextRange visibleRange() const;
    // Whether any text was left out, elided or clipped.
    bool isTruncated() const;
    // For a layout of one whole line made without a width (nor indents): how far right the
    // line lies when the same text is laid out in `width` instead, where it fits on that line
    // and its alignment places it; that layout is this one moved right by as much, to the
    // pixel. Nullopt when it is more than a move (the line would break or be cut, or the text
    // is justified) or this layout is not such a one.
    std::optional<double> lineShiftInWidth(double width) const;

    // The character whose box in its line contains the point; nullopt outside every box.
    std::optional<std::size_t> characterIndexAtPoint(Point p) const;
    // The caret position nearest the point: the line at the point's height (the first or the
    // last when above or below), then the character edge nearest the point's x.
    std::size_t caretIndexAtPoint(Point p) const;
    // A zero-wide rectangle as tall as the line, at the leading edge of the character at
    // `index` (the end of the line for the index that ends it).
    Rect caretRect(std::size_t index) const;

    // Draws backgrounds, glyphs, underlines and strike-throughs, with layout space's origin at
    // `origin`. Text without a foreground colour is drawn in `defaultColor`; every colour is
    // multiplied by `alpha`. Placeholders draw nothing.
    void draw(cairo_t* cr, Point origin, const Color& defaultColor, double alpha = 1) const;
    // The same through the context's pipeline (alpha, shadow, blend mode, mask), with the
    // context's fill colour as the default colour.
    void draw(GraphicsContext& context, Point origin) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The platform's string measuring: the size of `text` in `font`, wrapped within the
// constrained width and kept within its height, rounded up to whole points.
Size sizeWithFont(const std::string& text, const Font& font, Size constrainedSize = {kUnlimited, kUnlimited},
                  LineBreakMode lineBreakMode = LineBreakMode::WordWrap);

// The platform's string drawing: `text` laid out in the rectangle's width and height, aligned
// in its width, drawn from its top left in `color`. Answers the size drawn (as sizeWithFont).
Size drawText(GraphicsContext& context, const std::string& text, const Rect& rect, const Font& font,
              const Color& color, LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
              TextAlignment alignment = TextAlignment::Left);

}  // namespace ui
