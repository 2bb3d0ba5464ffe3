// A level row: a white header strip with a coloured mark and the level's name, and eight
// boxes under it in three columns, each with a picture, a caption and an action. The row
// turns itself into a fixed JsonCellData tree for the styled cell, and exports itself for the
// JSON writer.
//
// Contract: plain models on the main thread, filled from a dictionary by property name
// ("cells" become LevelCellData). Texts are empty when absent; the export leaves out only
// the absent (empty) texts, every other key keeps its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class JsonCellData;

class LevelCellData : public KVModel {
    DAREV_OBJECT(LevelCellData, KVModel);

    int index = 0;  // box number, 1 to 8
    std::string imageUrl;
    std::string action;
    std::string desc;  // caption

    // {"index", "imageUrl", "action", "desc"} in this order.
    base::Json proxyForJson() const;
};

class LevelRowData : public KVModel {
    DAREV_OBJECT(LevelRowData, KVModel);

    int level = 0;
    std::string levelName;
    std::string levelColor;  // hexadecimal RGB of the mark
    std::vector<std::shared_ptr<LevelCellData>> cells;

    // {"level", "levelName", "levelColor", "cells"} in this order.
    base::Json proxyForJson() const;
    // The first box with this number; null when none has it.
    std::shared_ptr<LevelCellData> findCellDataByIndex(int index) const;
    // The root node (4, 4, 312 x 284) and its 26 children: header, mark, name, box 1 and its
    // picture, then boxes 2 to 8 each with picture and caption.
    std::shared_ptr<JsonCellData> toJsonCellData() const;
};
