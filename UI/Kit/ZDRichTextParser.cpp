#include "UI/Kit/ZDRichTextParser.h"

#include "base/Utf16.h"
#include "ui/Font.h"

ui::TextAttributes ZDRichTextParser::plainAttributes() const {
    ui::TextAttributes attributes;
    attributes.font = ui::Font::named(font, fontSize);
    attributes.foregroundColor = color;
    return attributes;
}

ui::AttributedString ZDRichTextParser::attrStringFromString(const std::string& string) {
    images.clear();
    ui::AttributedString result;
    auto patternDelegate = delegate.lock();
    if (!patternDelegate) {
        if (!string.empty()) result.append(string, plainAttributes());
        return result;
    }
    const std::size_t length = base::utf16Length(string);
    std::size_t cursor = 0;
    for (const ZDRichTextPattern& pattern : patternDelegate->getMatchedPatternsInString(string)) {
        const std::size_t location = pattern.matchedRange.location;
        // Abutting patterns leave nothing between them, so no empty run is appended.
        if (location > cursor) {
            result.append(base::utf16Substring(string, cursor, location - cursor), plainAttributes());
        }
        patternDelegate->setAttribute(*this, result, pattern.pattern);
        cursor = location + pattern.matchedRange.length;
    }
    if (cursor < length) result.append(base::utf16Substring(string, cursor, length - cursor), plainAttributes());
    return result;
}
