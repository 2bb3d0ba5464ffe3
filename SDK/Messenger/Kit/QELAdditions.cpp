#include "SDK/Messenger/Kit/QELAdditions.h"

#include <limits>

#include "base/Digest.h"
#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

namespace messenger {

namespace {

constexpr double kUnbounded = std::numeric_limits<float>::max();

}  // namespace

double widthWithFont(const std::string& text, const ui::Font& font) {
    return ui::sizeWithFont(text, font, {kUnbounded, kUnbounded}, ui::LineBreakMode::TruncateTail).width;
}

double heightWithFont(const std::string& text, const ui::Font& font, int width) {
    return ui::sizeWithFont(text, font, {static_cast<double>(width), kUnbounded}, ui::LineBreakMode::TruncateTail).height;
}

int numberOfLinesWithFont(const std::string& text, const ui::Font& font, int width) {
    return static_cast<int>(heightWithFont(text, font, width) / (font.ascender() - font.descender() + 1));
}

std::string md5(const std::string& text) { return base::md5Hex(text, base::HexCase::Lower); }

}  // namespace messenger
