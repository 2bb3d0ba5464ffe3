// Level rows: the fixed cell tree they become and their JSON export.
#include <memory>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/LevelRowData.h"

namespace {

std::shared_ptr<LevelRowData> row(const char* json) {
    return KVModel::modelWithJSON<LevelRowData>(base::Json::parse(json));
}

TEST(LevelRowTest, BuildsTheFixedTreeWithBoxesFromTheirCells) {
    auto level = row(R"({"level": 2, "levelName": "精选好店", "levelColor": "E4393C", "cells": [
        {"index": 5, "imageUrl": "http://i/5.jpg", "action": "shop:id=7", "desc": "五号"},
        {"index": 1, "imageUrl": "http://i/1.jpg", "action": "item:id=1"},
        {"index": 5, "desc": "second five"}]})");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->cells.size(), 3u);
    ASSERT_NE(level->findCellDataByIndex(5), nullptr);
    EXPECT_EQ(level->findCellDataByIndex(5)->desc, "五号");  // the first of two
    EXPECT_EQ(level->findCellDataByIndex(8), nullptr);

    auto root = level->toJsonCellData();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ui::Rect(root->left, root->top, root->width, root->height), ui::Rect(4, 4, 312, 284));
    ASSERT_EQ(root->cells.size(), 26u);
    const auto& mark = *root->cells[1];
    EXPECT_EQ(mark.bgColor, UIColorEX::colorWithHexValue(0xE4393C));
    EXPECT_EQ(ui::Rect(mark.left, mark.top, mark.width, mark.height), ui::Rect(14, 12, 6, 14));
    EXPECT_EQ(root->cells[2]->text, "精选好店");
    EXPECT_EQ(root->cells[2]->left, 25);

    // Box 1 and its picture with the box's frame; then box, picture, caption for 2 to 8.
    EXPECT_EQ(root->cells[3]->action, "item:id=1");
    EXPECT_EQ(root->cells[4]->image, "http://i/1.jpg");
    EXPECT_EQ(root->cells[4]->width, 118);
    struct Box {
        int number;
        ui::Rect box, picture;
    };
    const Box boxes[] = {{2, {4, 119, 118, 83}, {9, 124, 108, 58}},
                         {5, {123, 119, 96, 167}, {128, 124, 86, 142}},
                         {8, {220, 203, 96, 83}, {225, 208, 86, 58}}};
    for (const Box& b : boxes) {
        const size_t at = 5 + static_cast<size_t>(b.number - 2) * 3;
        const auto& box = *root->cells[at];
        const auto& picture = *root->cells[at + 1];
        const auto& caption = *root->cells[at + 2];
        EXPECT_EQ(ui::Rect(box.left, box.top, box.width, box.height), b.box) << b.number;
        EXPECT_EQ(ui::Rect(picture.left, picture.top, picture.width, picture.height), b.picture) << b.number;
        EXPECT_EQ(ui::Rect(caption.left, caption.top, caption.width, caption.height),
                  ui::Rect(b.picture.x(), b.picture.y() + b.picture.height(), b.picture.width(), 20));
        EXPECT_EQ(caption.horizonAlign, JsonCellData::AlignCenter);
        EXPECT_EQ(caption.fontColor, ui::Color::hex(0x888888));
    }
    EXPECT_EQ(root->cells[5 + 3 * 3]->action, "shop:id=7");  // box 5
    EXPECT_EQ(root->cells[5 + 3 * 3 + 2]->text, "五号");

    // No cells and no colour: white boxes without actions, a mark without fill.
    auto bare = KVModel::model<LevelRowData>()->toJsonCellData();
    ASSERT_EQ(bare->cells.size(), 26u);
    EXPECT_FALSE(bare->cells[1]->bgColor);
    for (size_t at = 3; at < bare->cells.size(); ++at) EXPECT_TRUE(bare->cells[at]->action.empty());
    EXPECT_EQ(bare->cells[3]->bgColor, ui::Color::whiteColor());
}

TEST(LevelRowTest, ExportLeavesOutOnlyTheMissingFields) {
    auto level = row(R"({"level": 3, "levelColor": "FF0000",
        "cells": [{"index": 2, "desc": "二"}, {"index": 4, "imageUrl": "u", "action": "a", "desc": "d"}]})");
    ASSERT_NE(level, nullptr);
    const base::Json json = level->proxyForJson();
    EXPECT_EQ(json.dump(), R"({"level":3,"levelColor":"FF0000","cells":[{"index":2,"desc":"二"},)"
                           R"({"index":4,"imageUrl":"u","action":"a","desc":"d"}]})");
}

}  // namespace
