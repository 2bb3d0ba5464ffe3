// The display model of one item card on the theme detail page. The screen makes it empty and
// fills it field by field, usually from a ZDLogicModel_ChannelItem, which it keeps in
// userInfo.
//
// Contract: a plain value owned by the screen, main thread.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Font.h"

class FMDetailModel {
public:
    FMDetailModel();

    std::optional<std::string> imageUrl;  // already sized for the card
    int32_t imgHeight = 0;
    int32_t imageMargin = 0;
    int32_t topCorner = 0;  // corner value of the picture's top corners; 0: a plain picture
    std::optional<std::string> detailString;
    int32_t textLine = 1;  // most lines the description may take
    ui::Font textFont;
    ui::Color textColor;
    std::optional<std::string> price;
    std::optional<std::string> fromDesc;
    std::optional<std::string> fromBtnTitle;
    std::optional<std::string> leftBtnTitle;  // the like count
    std::optional<std::string> rightBtnTitle;
    int64_t likeCnt = 0;
    bool isLiked = false;
    int64_t goodCnt = 0;
    std::optional<std::string> vaziriId;    // affiliate id of the item's source
    std::optional<std::string> vaziriName;
    std::optional<std::string> action;
    std::any userInfo;
};
