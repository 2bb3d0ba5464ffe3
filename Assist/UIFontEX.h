// Font measuring helpers.
//
// Contract: callable from any thread (measuring serialises on the text engine's lock).
#pragma once

#include <string_view>

#include "ui/Font.h"
#include "ui/Geometry.h"

namespace UIFontEX {

// The height of one line of text in the font: its leading on systems before 4, else its
// line height.
double rowHeight(const ui::Font& font);
// The size the text takes in the font within `maxWidth` points (unbounded height), wrapping
// at characters, rounded up to whole points; the zero size for empty text.
ui::Size sizeWithText(const ui::Font& font, std::string_view text, double maxWidth);

}  // namespace UIFontEX
