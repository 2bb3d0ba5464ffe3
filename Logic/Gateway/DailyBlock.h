// One block of the daily brand diary: a brand shown on one day, built from one element of a
// brand-list reply. The loaded pictures and the table position are the screen's, empty when
// the block is built.
//
// Contract: a plain value used on the main thread. Keys missing or null read as 0 or "";
// ids are held in 64 bits (the reply's numbers are read whole).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/IndexPath.h"

namespace ui {
class Image;
}

class DailyBlock {
public:
    DailyBlock() = default;
    explicit DailyBlock(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int64_t blockId = 0;  // "id"
    int64_t brandId = 0;
    std::string brandName;
    std::string logoUrl;
    std::string brandInfo;  // the brand's description
    int64_t shopId = 0;
    std::string bgImgUrl;  // background picture
    std::string brandStyle;
    int32_t day = 0;
    std::string month;  // as the reply has it
    int32_t monthOfTheYear = 0;  // "monthOfYear"
    std::string preImgUrl;  // preview picture
    int32_t order = 0;
    int32_t year = 0;
    int64_t validDay = 0;
    int32_t today = 0;
    int32_t hasBenifit = 0;  // non-zero: the brand offers a benefit
    int32_t isFollow = 0;    // non-zero: the shopper follows the brand
    int32_t hasDetail = 0;   // "detail"; non-zero: a detail page exists

    std::shared_ptr<ui::Image> preImg;
    std::shared_ptr<ui::Image> bgImg;
    std::shared_ptr<ui::Image> logoImg;
    std::optional<ui::IndexPath> indexPath;
};
