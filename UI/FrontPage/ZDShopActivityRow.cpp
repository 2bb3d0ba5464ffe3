#include "UI/FrontPage/ZDShopActivityRow.h"

#include "UI/FrontPage/FrontPageJson.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDShopActivityCell> ZDShopActivityCell::shopActivityCellWithJSONObject(
    const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style,
    int32_t rowType) {
    auto cell = std::make_shared<ZDShopActivityCell>();
    cell->dictionary = object.is_object() ? object : base::Json::object();
    cell->style = style;
    cell->rowType = rowType;
    return cell;
}

std::shared_ptr<ZDShopActivityRow> ZDShopActivityRow::shopActivityRowWithJSONObject(
    const base::Json& object, const std::shared_ptr<const ZDShopActivityStyle>& style) {
    auto row = std::make_shared<ZDShopActivityRow>();
    row->style = style;
    row->type = base::jsonInt(object, "type");
    const base::Json& cells = base::jsonArray(object, "cells");
    for (const base::Json& cell : cells)
        row->cells.push_back(
            ZDShopActivityCell::shopActivityCellWithJSONObject(cell, style, row->type));
    if (!cells.empty()) row->sort = FrontPageJson::jsonUInt64(cells.back(), "sort");
    return row;
}
