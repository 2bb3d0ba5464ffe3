#include "ui/AttributedString.h"

#include <algorithm>

namespace ui {

namespace {

// Well-formed UTF-8 with the same UTF-16 length (ill-formed bytes become U+FFFD).
std::string wellFormed(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;  // the common all-ASCII case needs no conversion
    if (i == text.size())
        return text;
    return base::utf16ToUtf8(base::utf8ToUtf16(text));
}

}  // namespace

void TextAttributes::merge(const TextAttributes& other) {
    if (other.font) font = other.font;
    if (other.foregroundColor) foregroundColor = other.foregroundColor;
    if (other.backgroundColor) backgroundColor = other.backgroundColor;
    if (other.underline) underline = other.underline;
    if (other.strikethrough) strikethrough = other.strikethrough;
    if (other.link) link = other.link;
    if (other.kern) kern = other.kern;
    if (other.paragraphStyle) paragraphStyle = other.paragraphStyle;
    if (other.placeholder) placeholder = other.placeholder;
    if (other.strokeColor) strokeColor = other.strokeColor;
    if (other.strokeWidth) strokeWidth = other.strokeWidth;
}

void TextAttributes::remove(TextAttribute name) {
    switch (name) {
    case TextAttribute::Font: font.reset(); break;
    case TextAttribute::ForegroundColor: foregroundColor.reset(); break;
    case TextAttribute::BackgroundColor: backgroundColor.reset(); break;
    case TextAttribute::Underline: underline.reset(); break;
    case TextAttribute::Strikethrough: strikethrough.reset(); break;
    case TextAttribute::Link: link.reset(); break;
    case TextAttribute::Kern: kern.reset(); break;
    case TextAttribute::ParagraphStyle: paragraphStyle.reset(); break;
    case TextAttribute::Placeholder: placeholder.reset(); break;
    case TextAttribute::StrokeColor: strokeColor.reset(); break;
    case TextAttribute::StrokeWidth: strokeWidth.reset(); break;
    }
}

AttributedString::AttributedString(const std::string& text, const TextAttributes& attributes) {
    append(text, attributes);
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
    std::string added = wellFormed(text);
    std::size_t units = base::utf16Length(added);
    if (units == 0)
        return;
    text_ += added;
    appendRun(units, attributes);
}

void AttributedString::append(const AttributedString& other) {
    if (other.empty())
        return;
    text_ += other.text_;
    // Both run lists are already joined: only the seam can join.
    for (const Run& run : other.runs_)
        appendRun(run.range.length, run.attributes);
}

void AttributedString::appendRun(std::size_t units, const TextAttributes& attributes) {
    if (!runs_.empty() && runs_.back().attributes == attributes)
        runs_.back().range.length += units;
    else
        runs_.push_back({{length_, units}, attributes});
    length_ += units;
}

TextRange AttributedString::clamp(TextRange range) const {
    std::size_t start = std::min(range.location, length_);
    std::size_t length = std::min(range.length, length_ - start);
    return {start, length};
}

std::size_t AttributedString::splitAt(std::size_t offset) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (run.range.location == offset)
            return i;
        if (offset > run.range.location && offset < run.range.end()) {
            Run tail{{offset, run.range.end() - offset}, run.attributes};
            run.range.length = offset - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
    }
    return runs_.size();
}

void AttributedString::coalesce() {
    std::vector<Run> joined;
    for (Run& run : runs_) {
        if (run.range.length == 0)
            continue;
        if (!joined.empty() && joined.back().attributes == run.attributes)
            joined.back().range.length += run.range.length;
        else
            joined.push_back(std::move(run));
    }
    runs_ = std::move(joined);
}

template <typename Edit>
void AttributedString::editRange(TextRange range, Edit edit) {
    range = clamp(range);
    if (range.length == 0)
        return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        edit(runs_[i].attributes);
    coalesce();
}

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a.merge(attributes); });
}

void AttributedString::removeAttribute(TextAttribute name, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a.remove(name); });
}

TextAttributes AttributedString::attributesAtIndex(std::size_t index, TextRange* effectiveRange) const {
    // The runs are in order and cover the text: the last one starting at or before `index`.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                  [](std::size_t i, const Run& run) { return i < run.range.location; });
    if (after != runs_.begin() && index < std::prev(after)->range.end()) {
        const Run& run = *std::prev(after);
        if (effectiveRange)
            *effectiveRange = run.range;
        return run.attributes;
    }
    if (effectiveRange)
        *effectiveRange = {length_, 0};
    return {};
}

AttributedString AttributedString::substring(TextRange range) const {
    range = clamp(range);
    // The characters wholly inside the range, and the units they really cover.
    base::Utf16Range bytes = base::utf16RangeToUtf8(text_, range);
    TextRange kept = base::utf8RangeToUtf16(text_, bytes);
    AttributedString result;
    if (kept.length == 0)
        return result;
    result.text_ = text_.substr(bytes.location, bytes.length);
    result.length_ = kept.length;
    for (const Run& run : runs_) {
        std::size_t start = std::max(run.range.location, kept.location);
        std::size_t end = std::min(run.range.end(), kept.end());
        if (start < end)
            result.runs_.push_back({{start - kept.location, end - start}, run.attributes});
    }
    return result;
}

}  // namespace ui
