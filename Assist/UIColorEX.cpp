#include "Assist/UIColorEX.h"

#include <cstdio>
#include <string>

#include "Assist/UIImageEX.h"

UIARGBColorComponents::UIARGBColorComponents(const ui::Color& color)
    : components_{static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue),
                  static_cast<float>(color.alpha)} {}

UIAMonochromeColorComponents::UIAMonochromeColorComponents(const ui::Color& color)
    : components_{static_cast<float>(color.red), static_cast<float>(color.alpha)} {}

std::shared_ptr<UIAColorComponents> UIAColorComponents::componentsWithColor(const ui::Color& color) {
    if (color.pattern) return nullptr;
    if (color.red == color.green && color.green == color.blue)
        return std::make_shared<UIAMonochromeColorComponents>(color);
    return std::make_shared<UIARGBColorComponents>(color);
}

namespace UIColorEX {

namespace {

struct Channels {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

// The colour's channels, all 0 for a colour without components.
Channels channelsOf(const ui::Color& color) {
    auto c = UIAColorComponents::componentsWithColor(color);
    if (!c) return {};
    return {c->red(), c->green(), c->blue(), c->alpha()};
}

double narrowed(uint32_t value) { return static_cast<float>(value / 255.0); }

}  // namespace

ui::Color colorWithHexValue(uint32_t hexValue, uint32_t alpha) {
    return ui::Color::rgba(narrowed((hexValue >> 16) & 0xFF), narrowed((hexValue >> 8) & 0xFF),
                           narrowed(hexValue & 0xFF), narrowed(alpha));
}

ui::Color colorWithHexValue(uint32_t hexValue) { return colorWithHexValue(hexValue, 255); }

std::shared_ptr<ui::Image> imageOfSize(const ui::Color& self, ui::Size size) {
    return UIImageEX::imageWithColorSize(self, size);
}

std::shared_ptr<ui::Image> image(const ui::Color& self) { return imageOfSize(self, {1, 1}); }

std::shared_ptr<UIAColorComponents> components(const ui::Color& self) {
    return UIAColorComponents::componentsWithColor(self);
}

ui::Color colorWithAlpha(const ui::Color& self, float alpha) {
    const Channels c = channelsOf(self);
    return ui::Color::rgba(c.red, c.green, c.blue, alpha);
}

ui::Color mixedColorWithColor(const ui::Color& self, const ui::Color& other, float ratio) {
    const Channels s = channelsOf(self), o = channelsOf(other);
    const float selfShare = ratio * s.alpha, otherShare = (1 - ratio) * o.alpha;
    const float alpha = selfShare + otherShare;
    if (alpha == 0) return ui::Color::clear();
    const float ws = selfShare / alpha, wo = otherShare / alpha;
    return ui::Color::rgba(ws * s.red + wo * o.red, ws * s.green + wo * o.green, ws * s.blue + wo * o.blue, alpha);
}

ui::Color highligtedColorForBackgroundColor(const ui::Color& self, const ui::Color& backgroundColor) {
    return colorWithAlpha(mixedColorWithColor(self, backgroundColor, 0.25f), channelsOf(self).alpha);
}

ui::Color highligtedColor(const ui::Color& self) {
    return highligtedColorForBackgroundColor(self, ui::Color::whiteColor());
}

std::optional<ui::Color> toUIColor(std::string_view text) {
    const std::string terminated(text);
    unsigned int value = 0;
    if (std::sscanf(terminated.c_str(), "%x", &value) != 1) return std::nullopt;
    return colorWithHexValue(value);
}

}  // namespace UIColorEX
