// Borders on chosen sides of a view: a shape sublayer that the view's backing layer keeps
// above its other sublayers and rebuilds whenever the layer lays out.
//
// Contract: main thread only. installAsDefaultLayerClass() makes this the backing layer of
// every view made afterwards whose class does not choose a layer of its own (the app does it
// once at launch); the AUISelectiveBorder functions work on views backed by it and do
// nothing (answer the defaults) on others. The border sublayer exists from the first
// setSelectiveBorderFlag on; colour and width changes restyle it at once, the path follows at
// the next layout or flag change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Layer.h"

namespace ui {
class ShapeLayer;
class View;
}  // namespace ui

class AUISelectiveBordersLayer : public ui::Layer {
public:
    enum Side : uint32_t { Left = 1, Right = 2, Top = 4, Bottom = 8 };

    static std::shared_ptr<AUISelectiveBordersLayer> create();
    static void installAsDefaultLayerClass();
    std::string className() const override { return "AUISelectiveBordersLayer"; }

    uint32_t selectiveBorderFlag() const { return selectiveBorderFlag_; }
    void setSelectiveBorderFlag(uint32_t flag);
    const ui::Color& selectiveBordersColor() const { return selectiveBordersColor_; }
    void setSelectiveBordersColor(const ui::Color& color);
    double selectiveBordersWidth() const { return selectiveBordersWidth_; }
    void setSelectiveBordersWidth(double width);
    const std::shared_ptr<ui::ShapeLayer>& borderLayer() const { return borderLayer_; }

    void reloadBorders();
    void layoutSublayers() override;

protected:
    AUISelectiveBordersLayer() = default;

private:
    std::shared_ptr<ui::ShapeLayer> borderLayer_;
    ui::Color selectiveBordersColor_ = ui::Color::black();
    double selectiveBordersWidth_ = 0;
    uint32_t selectiveBorderFlag_ = Left | Right | Top | Bottom;
};

// The view-side accessors, forwarded to the view's layer.
namespace AUISelectiveBorder {
uint32_t selectiveBorderFlag(const ui::View& view);
void setSelectiveBorderFlag(ui::View& view, uint32_t flag);
ui::Color selectiveBordersColor(const ui::View& view);
void setSelectiveBordersColor(ui::View& view, const ui::Color& color);
double selectiveBordersWidth(const ui::View& view);
void setSelectiveBordersWidth(ui::View& view, double width);
}  // namespace AUISelectiveBorder
