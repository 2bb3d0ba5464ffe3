// The row layout of a shop activity page: the page style, and rows of cells described in
// JSON as on an activity banner page. A type-2 row is always laid out in two columns, and
// each row carries the paging position of the page's next request.
//
// Contract: as BannerModels.h (plain values on the main thread; any JSON value is accepted).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Logic/Engine/BannerModels.h"
#include "base/Json.h"

// The same colours, background and fixed sizes as an activity banner page's style.
class ZDShopActivityStyle : public BannerStyle {
public:
    ZDShopActivityStyle() = default;
    explicit ZDShopActivityStyle(const base::Json& style) : BannerStyle(style) {}
};

// Read and adjusted as a banner cell (the 160 by 160 picture on type-2 rows included).
class ZDShopActivityCell : public BannerCell {
public:
    static std::shared_ptr<ZDShopActivityCell> shopActivityCellWithJsonObject(
        const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style,
        int type);
};

class ZDShopActivityRow : public BannerRow {
public:
    // "type", one cell per element of "cells", and `sort` from the last cell's "sort".
    static std::shared_ptr<ZDShopActivityRow> shopActivityRowWithJSONObject(
        const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style);

    int sort = 0;  // the paging position after this row

protected:
    int columnCount(int) const override { return 2; }
    int measureCount(int) const override { return 2; }
};
