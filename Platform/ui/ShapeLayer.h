// Shape layers: a layer that draws a path, filled and then stroked, in its own coordinates.
//
// Contract: main thread only, as every layer. Setting the path or a style redraws the layer.
// A clear fill colour (the default) fills nothing; a clear stroke colour strokes nothing.
#pragma once

#include <memory>
#include <string>

#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Layer.h"

namespace ui {

class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create();
    std::string className() const override { return "ShapeLayer"; }

    const BezierPath& path() const { return path_; }
    void setPath(BezierPath path);
    const Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& color);
    const Color& fillColor() const { return fillColor_; }
    void setFillColor(const Color& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

    bool drawInContext(GraphicsContext& context) override;

protected:
    ShapeLayer() = default;

private:
    BezierPath path_;
    Color strokeColor_ = Color::black();
    Color fillColor_ = Color::clear();
    double lineWidth_ = 1;
};

}  // namespace ui
