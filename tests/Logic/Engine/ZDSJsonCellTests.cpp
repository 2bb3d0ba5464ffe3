#include "Logic/Engine/ZDSJsonCell.h"

#include <gtest/gtest.h>

namespace {

TEST(ZDSJsonCellTest, KeepsTheTitleAndLaysOutEachRowAtTheOrigin) {
    auto cell = KVModel::modelWithJSON<ZDSJsonCell>(base::Json::parse(R"({
        "title": "今日精选",
        "rows": [
            {"width": 640, "height": 300, "cells": [{"left": 20, "top": 40, "width": 100}]},
            "not a row",
            {"top": 10, "height": 88, "text": "second"}
        ]})"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title, "今日精选");
    ASSERT_EQ(cell->array.size(), 2u);
    EXPECT_EQ(cell->array[0]->height, 150);
    ASSERT_EQ(cell->array[0]->cells.size(), 1u);
    EXPECT_EQ(cell->array[0]->cells[0]->left, 10);
    EXPECT_EQ(cell->array[0]->cells[0]->top, 20);
    EXPECT_EQ(cell->array[1]->top, 5);  // rows are not stacked: each starts at (0, 0)
    EXPECT_EQ(cell->array[1]->text, "second");
}

TEST(ZDSJsonCellTest, MissingOrMalformedRowsGiveNoRows) {
    for (const char* text : {R"({"title": "t", "rows": {"width": 640}})", R"({"rows": "x"})", "null"}) {
        SCOPED_TRACE(text);
        auto cell = KVModel::modelWithJSON<ZDSJsonCell>(base::Json::parse(text));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->array.empty());
    }
    EXPECT_EQ(KVModel::modelWithJSON<ZDSJsonCell>(base::Json::parse(R"({"rows": []})"))->title, "");
}

}  // namespace
