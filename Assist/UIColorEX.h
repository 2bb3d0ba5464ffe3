// Colours the way the screens state them: 24-bit 0xRRGGBB numbers (with an alpha of 0 to
// 255), plain colour images, a colour's channels read back, mixing, and the pale
// "highlighted" variant the flat segmented control draws.
//
// Contract: pure functions on values; any thread, except the image makers, which draw at the
// screen's scale. Channel values pass through 32-bit floats as the platform keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

// A snapshot of a colour's channels, each 0 to 1; later changes of the colour are not seen.
// A colour whose red, green and blue are equal is a grey and reads through the monochrome
// kind; other plain colours through the RGB kind; a pattern colour has no channels.
class UIAColorComponents {
public:
    virtual ~UIAColorComponents() = default;
    virtual float red() const = 0;
    virtual float green() const = 0;
    virtual float blue() const = 0;
    virtual float alpha() const = 0;

    // The kind that fits the colour; nullptr for a pattern colour.
    static std::shared_ptr<UIAColorComponents> componentsWithColor(const ui::Color& color);

protected:
    UIAColorComponents() = default;
};

class UIARGBColorComponents final : public UIAColorComponents {
public:
    explicit UIARGBColorComponents(const ui::Color& color);
    float red() const override { return components_[0]; }
    float green() const override { return components_[1]; }
    float blue() const override { return components_[2]; }
    float alpha() const override { return components_[3]; }

private:
    float components_[4];  // red, green, blue, alpha
};

class UIAMonochromeColorComponents final : public UIAColorComponents {
public:
    explicit UIAMonochromeColorComponents(const ui::Color& color);
    float red() const override { return components_[0]; }
    float green() const override { return components_[0]; }
    float blue() const override { return components_[0]; }
    float alpha() const override { return components_[1]; }

private:
    float components_[2];  // white, alpha
};

namespace UIColorEX {

// Red from bits 16–23, green 8–15, blue 0–7 (bits 24–31 ignored), each and the alpha divided
// by 255 and narrowed to a float. The alpha is not clamped: above 255 it is above 1.
ui::Color colorWithHexValue(uint32_t hexValue, uint32_t alpha);
ui::Color colorWithHexValue(uint32_t hexValue);

// An image of `size` points filled with the colour, at screen scale; image() is 1 by 1 point
// (callers stretch it as a background).
std::shared_ptr<ui::Image> imageOfSize(const ui::Color& self, ui::Size size);
std::shared_ptr<ui::Image> image(const ui::Color& self);

// A new snapshot of the channels; nullptr for a pattern colour.
std::shared_ptr<UIAColorComponents> components(const ui::Color& self);
// The colour's red, green and blue (0 for a pattern colour) with `alpha`.
ui::Color colorWithAlpha(const ui::Color& self, float alpha);
// The two colours mixed, `ratio` (0 to 1) being the receiver's share, each colour's hue
// weighted by its share of the alpha: a fully transparent colour lends no hue. When neither
// colour has a weighted alpha, transparent black.
ui::Color mixedColorWithColor(const ui::Color& self, const ui::Color& other, float ratio);
// A quarter of the receiver mixed into the background, with the receiver's own alpha.
ui::Color highligtedColorForBackgroundColor(const ui::Color& self, const ui::Color& backgroundColor);
// Against white: a pale tint of the colour.
ui::Color highligtedColor(const ui::Color& self);

// The text's leading hexadecimal number, read as a "%x" scan reads it (leading white space
// skipped, an optional "0x"), as a 0xRRGGBB colour; nullopt when the text does not begin with
// one (the empty text included).
std::optional<ui::Color> toUIColor(std::string_view text);

}  // namespace UIColorEX
