#include "Assist/UIFontEX.h"

#include <string>

#include "ui/TextLayout.h"

namespace UIFontEX {

// Systems before 4 called a font's line height its leading; both answer the same height.
double rowHeight(const ui::Font& font) { return font.lineHeight(); }

ui::Size sizeWithText(const ui::Font& font, std::string_view text, double maxWidth) {
    if (text.empty())
        return {};
    return ui::sizeWithFont(std::string(text), font, {maxWidth, 2147483648.0}, ui::LineBreakMode::CharWrap);
}

}  // namespace UIFontEX
