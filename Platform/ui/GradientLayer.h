// Gradient layers: a layer that fills its bounds with a linear gradient between two points
// given in unit coordinates of the bounds ((0, 0) top left, (1, 1) bottom right).
//
// Contract: main thread only, as every layer. Setting a colour list, the locations or an
// end point redraws the layer. The end colours extend beyond the end points, so the whole
// bounds are filled; no colours draws nothing.
#pragma once

#include <memory>
#include <string>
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
    // Stops from 0 to 1, one per colour; evenly spread when empty or of another count.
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
