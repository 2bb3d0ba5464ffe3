#include "UI/VIP/VIPText.h"

#include <algorithm>

#include "base/Bundle.h"

std::string vipFormat(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t at = 0; at < format.size();) {
        if (format[at] == '%') {
            size_t width = 0;
            if (format.compare(at, 2, "%@") == 0 || format.compare(at, 2, "%d") == 0) width = 2;
            else if (format.compare(at, 3, "%ld") == 0) width = 3;
            if (width) {
                if (next < args.size()) out += args[next];
                ++next;
                at += width;
                continue;
            }
            if (format.compare(at, 2, "%%") == 0) {
                out += '%';
                at += 2;
                continue;
            }
        }
        out += format[at++];
    }
    return out;
}

std::string vipLocalized(const std::string& key, const std::vector<std::string>& args) {
    return vipFormat(base::Bundle::localizedString(key), args);
}

void vipStyleRange(ui::AttributedString& text, size_t location, size_t length, const ui::Font& font,
                   const ui::Color& colour) {
    const size_t end = std::min(text.length(), location + length);
    if (location >= end) return;
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = colour;
    text.addAttributes(attributes, {location, end - location});
}

ui::AttributedString vipPlainText(const std::string& text, const ui::Font& font, const ui::Color& colour) {
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = colour;
    ui::ParagraphStyle paragraph;
    paragraph.alignment = ui::TextAlignment::Left;
    paragraph.lineBreakMode = ui::LineBreakMode::TruncateTail;
    attributes.paragraphStyle = paragraph;
    return ui::AttributedString(text, attributes);
}
