#include "ui/Color.h"

#include <cstdio>

#include "ui/Image.h"

namespace ui {

Color Color::hex(uint32_t rgb, double a) {
    return rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a);
}

Color Color::fromHexString(const std::string& text, bool* ok) {
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool valid = digits.size() == 6 || digits.size() == 8;
    uint32_t value = 0;
    for (char ch : digits) {
        int d = ch >= '0' && ch <= '9' ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        if (d < 0) valid = false;
        value = value << 4 | static_cast<uint32_t>(d & 0xF);
    }
    if (ok) *ok = valid;
    if (!valid) return clear();
    if (digits.size() == 6) return hex(value);
    return hex(value >> 8, (value & 0xFF) / 255.0);
}

Color Color::patternImage(std::shared_ptr<const Image> image) {
    Color c{0, 0, 0, 1, nullptr};
    c.pattern = std::move(image);
    return c;
}

// "rgba(1, 0.5, 0, 1)", or "pattern(W x H)" with the tile's size in points.
std::string Color::describe() const {
    char buffer[128];
    if (pattern) {
        Size s = pattern->size();
        std::snprintf(buffer, sizeof buffer, "pattern(%g x %g)", s.width, s.height);
    } else {
        std::snprintf(buffer, sizeof buffer, "rgba(%g, %g, %g, %g)", red, green, blue, alpha);
    }
    return buffer;
}

}  // namespace ui
