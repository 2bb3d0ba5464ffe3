// The container of the root elements of one styled row: the row's size and background, and
// the element trees drawn in order. A plain record; the styled cell reads only `cells`.
//
// Contract: plain data, main thread, owned through shared_ptr by whoever fills it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"

class JsonCellData;

class StyleCellContainer {
public:
    static std::shared_ptr<StyleCellContainer> create();

    double width = 0;
    double height = 0;
    std::string bgImage;  // image URL
    std::optional<ui::Color> bgColor;
    double bgAlpha = 1.0;
    std::vector<std::shared_ptr<JsonCellData>> cells;  // roots, in drawing order
};
