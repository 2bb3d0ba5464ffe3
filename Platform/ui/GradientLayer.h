// Gradient layers: a layer that fills its bounds with a linear gradient between two points.
//
// Contract: main thread only, like every layer. The points are in unit coordinates of the
// bounds, (0, 0) the top left and (1, 1) the bottom right; by default the gradient runs from
// the top centre to the bottom centre. The colours are spread evenly unless `locations` gives
// one stop (0 to 1) per colour. Beyond the points the end colours extend over the bounds.
// Changing colours, locations or points redraws the layer.
#pragma once

#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/Layer.h"

namespace ui {

class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> create();
    std::string className() const override { return "GradientLayer"; }

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point);
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point);

    bool drawInContext(GraphicsContext& context) override;

protected:
    GradientLayer() = default;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

}  // namespace ui
