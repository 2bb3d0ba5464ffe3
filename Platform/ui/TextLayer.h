// Text layers: a layer that draws a plain string on one line or wrapped within its bounds.
//
// Contract: main thread only, like every layer. The text is drawn from the top of the bounds
// in the system font at fontSize points, in foregroundColor, placed by alignmentMode
// ("natural" and "left" at the left, "center", "right", "justified"); with `wrapped` it wraps
// at the bounds' width, otherwise it stays on one line and is clipped at the bounds. Changing
// any of them redraws the layer.
#pragma once

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Layer.h"

namespace ui {

class TextLayer : public Layer {
public:
    static constexpr const char* AlignmentNatural = "natural";
    static constexpr const char* AlignmentLeft = "left";
    static constexpr const char* AlignmentCenter = "center";
    static constexpr const char* AlignmentRight = "right";
    static constexpr const char* AlignmentJustified = "justified";

    static std::shared_ptr<TextLayer> create();
    std::string className() const override { return "TextLayer"; }

    const std::string& string() const { return string_; }
    void setString(std::string text);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    const Color& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const Color& color);
    const std::string& alignmentMode() const { return alignmentMode_; }
    void setAlignmentMode(std::string mode);
    bool isWrapped() const { return wrapped_; }
    void setWrapped(bool wrapped);

    bool drawInContext(GraphicsContext& context) override;

protected:
    TextLayer() = default;

private:
    std::string string_;
    double fontSize_ = 36;
    Color foregroundColor_ = Color::whiteColor();
    std::string alignmentMode_ = AlignmentNatural;
    bool wrapped_ = false;
};

}  // namespace ui
