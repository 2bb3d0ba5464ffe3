// Gradients for GraphicsContext::drawLinearGradient and drawRadialGradient.
#pragma once

#include <vector>

#include "ui/Color.h"

namespace ui {

// Colours at locations from 0 to 1; evenly spread when the locations are not given (or their
// count differs from the colours'). Pattern colours count by their plain components.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;
};

// Whether a gradient also paints, with its end colours, before its start and after its end.
enum GradientDrawingOptions : unsigned {
    GradientDrawsNoExtension = 0,
    GradientDrawsBeforeStart = 1,
    GradientDrawsAfterEnd = 2,
};

}  // namespace ui
