// Attributed text: a UTF-8 string with attribute runs over ranges of UTF-16 units, as the
// platform counts text (base/Utf16.h).
//
// Contract: a value type (copy it freely), usable on any thread, one thread at a time.
// Ranges are clamped to the text; nothing throws. Ill-formed UTF-8 is stored as U+FFFD per
// maximal ill-formed subsequence, which keeps every UTF-16 length and index unchanged.
// The runs always cover the whole text, in order, without empty runs; neighbours with equal
// attributes are joined, so attributesAtIndex's effective range is the longest one.
// Cost: appending takes time in the length of what is appended (not of the text so far), so
// building a text piece by piece is linear; attributesAtIndex is logarithmic in the runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf16.h"
#include "ui/Color.h"
#include "ui/Font.h"

namespace ui {

using TextRange = base::Utf16Range;

enum class UnderlineStyle { None, Single, Double };
enum class TextAlignment { Left, Center, Right, Justified };

// How a line that does not fit is broken. The truncating modes and Clip wrap at words too;
// they change only the last line that fits the height or line limit, which then holds the
// rest of its paragraph with "…" at its head, tail or middle, or cut at the width (Clip).
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Paragraph layout. A layout takes the style of its first character for the whole text.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    double lineSpacing = 0;  // extra space between lines
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double firstLineHeadIndent = 0;  // from the left edge, for a paragraph's first line
    double headIndent = 0;           // for its other lines
    bool operator==(const ParagraphStyle&) const = default;
};

// An inline box that stands in for a picture: each character under this attribute (usually
// U+FFFC, kPlaceholderCharacter) is laid out as a box of this width, reaching `ascent` above
// the baseline and `descent` below it, and draws nothing; the caller draws into the box.
struct Placeholder {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    bool operator==(const Placeholder&) const = default;
};

inline constexpr const char* kPlaceholderCharacter = "\xEF\xBF\xBC";  // U+FFFC

enum class TextAttribute {
    Font, ForegroundColor, BackgroundColor, Underline, Strikethrough, Link, Kern,
    ParagraphStyle, Placeholder, StrokeColor, StrokeWidth
};

// The attributes of a stretch of text; an unset one takes its default. Without a font, text
// is set in the system font of 12 points; without a foreground colour it is drawn in the
// drawing context's fill colour.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<UnderlineStyle> underline;
    std::optional<bool> strikethrough;
    std::optional<std::string> link;        // a URL string; only recorded, never drawn
    std::optional<double> kern;             // extra space between characters, in points
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<Placeholder> placeholder;
    // Glyph outlines, as the platform's stroke attributes: the width is a percentage of the
    // font's point size; 0 (or unset) draws no outline, a positive width draws the outline
    // alone (the glyphs are not filled), a negative one draws it over the filled glyphs. The
    // outline takes the foreground colour unless a stroke colour is set.
    std::optional<Color> strokeColor;
    std::optional<double> strokeWidth;

    bool operator==(const TextAttributes&) const = default;
    bool empty() const { return *this == TextAttributes{}; }
    // Takes every attribute `other` sets.
    void merge(const TextAttributes& other);
    void remove(TextAttribute name);
};

class AttributedString final {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(const std::string& text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }  // in UTF-16 units
    bool empty() const { return length_ == 0; }
    const std::vector<Run>& runs() const { return runs_; }

    void append(const std::string& text, const TextAttributes& attributes = {});
    void append(const AttributedString& other);

    // Replaces all attributes over the range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Sets the attributes that `attributes` sets over the range, keeping the others.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void removeAttribute(TextAttribute name, TextRange range);

    // The attributes of the unit at `index` and, when asked, the range of its run; empty
    // attributes and the range {length, 0} past the end.
    TextAttributes attributesAtIndex(std::size_t index, TextRange* effectiveRange = nullptr) const;
    // The text and attributes of a range (clamped; a cut through a surrogate pair drops that
    // character, as base::utf16Substring does).
    AttributedString substring(TextRange range) const;

    bool operator==(const AttributedString&) const = default;

private:
    TextRange clamp(TextRange range) const;
    // Splits runs so that `offset` starts one; returns the index of that run.
    std::size_t splitAt(std::size_t offset);
    void coalesce();
    // Adds `units` more units under `attributes` at the end (joined with the last run when
    // equal); the caller has added the text.
    void appendRun(std::size_t units, const TextAttributes& attributes);
    template <typename Edit>
    void editRange(TextRange range, Edit edit);

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};

}  // namespace ui
