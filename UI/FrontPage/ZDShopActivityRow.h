// The row layout of a shop activity page: the page style, and rows of cells described in
// JSON. The app-server shop activity engine builds them from its replies; the page draws
// them and pages by the last row's sort key.
//
// Contract: plain values built on the main thread, owned through shared_ptr by the reply or
// page that holds them. Any JSON value is accepted: a non-object reads as an empty object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UI/FrontPage/BannerModels.h"
#include "base/Json.h"

// The same colours, background and fixed sizes as an activity banner page's style.
class ZDShopActivityStyle : public BannerStyle {
public:
    ZDShopActivityStyle() = default;
    explicit ZDShopActivityStyle(const base::Json& style) : BannerStyle(style) {}
};

class ZDShopActivityCell {
public:
    static std::shared_ptr<ZDShopActivityCell> shopActivityCellWithJSONObject(
        const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style,
        int32_t rowType);

    base::Json dictionary;
    std::shared_ptr<const ZDShopActivityStyle> style;
    int32_t rowType = 0;
};

class ZDShopActivityRow {
public:
    // "type", one cell per element of "cells", and `sort` from the last cell's "sort".
    static std::shared_ptr<ZDShopActivityRow> shopActivityRowWithJSONObject(
        const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style);

    std::shared_ptr<const ZDShopActivityStyle> style;
    int32_t type = 0;
    std::vector<std::shared_ptr<ZDShopActivityCell>> cells;
    uint64_t sort = 0;  // the paging position after this row
};
