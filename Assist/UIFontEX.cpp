#include "Assist/UIFontEX.h"

#include <cstdlib>
#include <string>

#include "base/Device.h"
#include "ui/TextLayout.h"

namespace UIFontEX {

namespace {

// The font's leading as systems before 4 report it: the distance from one baseline to the
// next, which our faces set solid (no gap added between lines).
double leading(const ui::Font& font) { return font.ascender() - font.descender(); }

}  // namespace

double rowHeight(const ui::Font& font) {
    // Systems before 4 have no line height: their fonts answer it as their leading, so the
    // height of a row is the leading there and the line height elsewhere. The version text
    // is read as a number ("3.1.3" is 3.1).
    const double version = std::strtod(base::Device::systemVersion().c_str(), nullptr);
    if (version < 4)
        return leading(font);
    return font.lineHeight();
}

ui::Size sizeWithText(const ui::Font& font, std::string_view text, double maxWidth) {
    if (text.empty())
        return {};
    return ui::sizeWithFont(std::string(text), font, {maxWidth, 2147483648.0}, ui::LineBreakMode::CharWrap);
}

}  // namespace UIFontEX
