// Text measuring and an MD5 digest on strings (the kit's string additions).
//
// Contract: any thread (measuring takes the text engine's lock).
#pragma once

#include <string>

namespace ui {
class Font;
}

namespace messenger {

// Width of the text on one line, unbounded.
double widthWithFont(const std::string& text, const ui::Font& font);
// Height of the text wrapped to `width`, unbounded in height.
double heightWithFont(const std::string& text, const ui::Font& font, int width);
// That height over (ascender − descender + 1), truncated.
int numberOfLinesWithFont(const std::string& text, const ui::Font& font, int width);
// 32 lower-case hexadecimal digits of the UTF-8 bytes' MD5.
std::string md5(const std::string& text);

}  // namespace messenger
