#include "ui/GradientLayer.h"

#include "ui/GraphicsContext.h"

namespace ui {

std::shared_ptr<GradientLayer> GradientLayer::create() {
    return std::shared_ptr<GradientLayer>(new GradientLayer());
}

void GradientLayer::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    setNeedsDisplay();
}

void GradientLayer::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    setNeedsDisplay();
}

void GradientLayer::setStartPoint(Point point) {
    startPoint_ = point;
    setNeedsDisplay();
}

void GradientLayer::setEndPoint(Point point) {
    endPoint_ = point;
    setNeedsDisplay();
}

bool GradientLayer::drawInContext(GraphicsContext& context) {
    const Rect b = bounds();
    if (colors_.empty() || b.isEmpty())
        return false;
    GraphicsStateSaver saver(context);
    context.clipToRect({0, 0, b.width(), b.height()});
    Gradient gradient{colors_, locations_.size() == colors_.size() ? locations_ : std::vector<double>{}};
    const Point start{startPoint_.x * b.width(), startPoint_.y * b.height()};
    const Point end{endPoint_.x * b.width(), endPoint_.y * b.height()};
    context.drawLinearGradient(gradient, start, end, GradientDrawsBeforeStart | GradientDrawsAfterEnd);
    return true;
}

}  // namespace ui
