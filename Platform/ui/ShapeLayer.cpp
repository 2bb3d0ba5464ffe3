#include "ui/ShapeLayer.h"

#include "ui/GraphicsContext.h"

namespace ui {

std::shared_ptr<ShapeLayer> ShapeLayer::create() {
    return std::shared_ptr<ShapeLayer>(new ShapeLayer());
}

void ShapeLayer::setPath(BezierPath path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void ShapeLayer::setStrokeColor(const Color& color) {
    strokeColor_ = color;
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(const Color& color) {
    fillColor_ = color;
    setNeedsDisplay();
}

void ShapeLayer::setLineWidth(double width) {
    lineWidth_ = width;
    setNeedsDisplay();
}

bool ShapeLayer::drawInContext(GraphicsContext& context) {
    if (path_.isEmpty())
        return false;
    GraphicsStateSaver saver(context);
    if (!fillColor_.isClear()) {
        context.setFillColor(fillColor_);
        context.beginPath();
        context.addPath(path_);
        context.fillPath(path_.usesEvenOddFillRule ? FillRule::EvenOdd : FillRule::NonZero);
    }
    if (!strokeColor_.isClear() && lineWidth_ > 0) {
        context.setStrokeColor(strokeColor_);
        context.setLineWidth(lineWidth_);
        context.beginPath();
        context.addPath(path_);
        context.strokePath();
    }
    return true;
}

}  // namespace ui
