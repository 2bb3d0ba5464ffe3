// Colours: RGBA components from 0 to 1 (straight alpha), or a pattern that tiles an image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class Image;

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;
    // A pattern colour tiles this image (from its top left) wherever the colour is filled.
    std::shared_ptr<const Image> pattern;

    bool operator==(const Color& other) const {
        return red == other.red && green == other.green && blue == other.blue &&
               alpha == other.alpha && pattern == other.pattern;
    }

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a, nullptr}; }
    static Color white(double w, double a = 1) { return {w, w, w, a, nullptr}; }
    // 0xRRGGBB.
    static Color hex(uint32_t rgb, double a = 1);
    // "#RRGGBB", "#RRGGBBAA" or the same without "#"; the clear colour on bad input, with
    // `ok` (when given) set to false.
    static Color fromHexString(const std::string& text, bool* ok = nullptr);
    static Color patternImage(std::shared_ptr<const Image> image);

    static Color clear() { return {}; }
    static Color black() { return white(0); }
    static Color whiteColor() { return white(1); }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3.0); }
    static Color darkGray() { return white(1.0 / 3.0); }

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    bool isClear() const { return alpha <= 0 && !pattern; }
    std::string describe() const;
};

}  // namespace ui
