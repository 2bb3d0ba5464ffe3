#include "UI/Kit/ZDRichTextParser.h"

#include <algorithm>
#include <string_view>

#include "base/Utf16.h"
#include "ui/Font.h"

ui::TextAttributes ZDRichTextParser::plainAttributes() const {
    ui::TextAttributes attributes;
    attributes.font = ui::Font::named(font, fontSize);
    attributes.foregroundColor = color;
    attributes.strokeColor = strokeColor;
    attributes.strokeWidth = strokeWidth;
    return attributes;
}

ui::AttributedString ZDRichTextParser::attrStringFromString(const std::string& string) {
    images.clear();
    ui::AttributedString result;
    const ui::TextAttributes plain = plainAttributes();
    auto patternDelegate = delegate.lock();
    if (!patternDelegate) {
        if (!string.empty()) result.append(string, plain);
        return result;
    }
    // The cursor walks the text once, in UTF-16 units and in bytes together, so that a text
    // with many patterns is parsed in time linear in its length.
    const std::string_view text(string);
    const std::size_t length = base::utf16Length(text);
    std::size_t cursor = 0, cursorByte = 0;
    auto rest = [&] { return text.substr(cursorByte); };
    for (const ZDRichTextPattern& pattern : patternDelegate->getMatchedPatternsInString(string)) {
        const std::size_t location = std::max<std::size_t>(pattern.matchedRange.location, cursor);
        // Abutting patterns leave nothing between them, so no empty run is appended.
        if (location > cursor) result.append(base::utf16Substring(rest(), 0, location - cursor), plain);
        patternDelegate->setAttribute(*this, result, pattern.pattern);
        const std::size_t next = std::min<std::size_t>(
            std::max<std::size_t>(std::size_t{pattern.matchedRange.location} + pattern.matchedRange.length, cursor),
            length);
        cursorByte += base::utf16ToUtf8Offset(rest(), next - cursor);
        cursor = next;
    }
    if (cursor < length) result.append(base::utf16Substring(rest(), 0, length - cursor), plain);
    return result;
}
