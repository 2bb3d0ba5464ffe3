#include "ui/GradientLayer.h"

#include "ui/Gradient.h"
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
    if (colors_.empty())
        return Layer::drawInContext(context);
    Rect area = bounds();
    auto at = [&](Point unit) {
        return Point{area.x() + unit.x * area.width(), area.y() + unit.y * area.height()};
    };
    GraphicsStateSaver saver(context);
    context.clipToRect(area);
    Gradient gradient{colors_, locations_};
    if (colors_.size() == 1)
        gradient.colors.push_back(colors_.front());
    context.drawLinearGradient(gradient, at(startPoint_), at(endPoint_),
                               GradientDrawsBeforeStart | GradientDrawsAfterEnd);
    return true;
}

}  // namespace ui
