#include "Logic/Engine/ZDShopActivityRow.h"

#include "base/JsonRead.h"

std::shared_ptr<ZDShopActivityCell> ZDShopActivityCell::shopActivityCellWithJsonObject(
    const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& /*style*/,
    int type) {
    auto cell = std::make_shared<ZDShopActivityCell>();
    cell->fill(object, type);
    return cell;
}

std::shared_ptr<ZDShopActivityRow> ZDShopActivityRow::shopActivityRowWithJSONObject(
    const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style) {
    auto row = std::make_shared<ZDShopActivityRow>();
    row->bannerStyle = style;
    row->type = base::jsonInt(object, "type");
    const base::Json& cells = base::jsonArray(object, "cells");
    for (const base::Json& cell : cells)
        row->cells.push_back(
            ZDShopActivityCell::shopActivityCellWithJsonObject(cell, style, row->type));
    if (!cells.empty()) row->sort = base::jsonInt(cells.back(), "sort");
    return row;
}
