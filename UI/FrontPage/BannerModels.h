// The models of the activity and banner pages: the page style, its rows and cells, the
// banner carousel's entries, the activity index's entries and the tablet page's categories
// and items. The app-server banner engine builds them from its replies; the pages draw them.
//
// Contract: plain values built on the main thread from server JSON and owned through
// shared_ptr by the reply or page that holds them. Every constructor takes any JSON value:
// a value that is not an object reads as an object without members.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Color.h"

// The look of an activity page. Colours are the page's hexadecimal colour texts; one that
// is missing or unreadable stays unset. The sizes are fixed.
class BannerStyle {
public:
    BannerStyle() = default;
    explicit BannerStyle(const base::Json& style) { initWithDictionay(style); }
    // Reads the colours and the background; the sizes keep their fixed values.
    void initWithDictionay(const base::Json& style);

    std::optional<ui::Color> bgRowColor;
    std::optional<ui::Color> bgCellColor;
    std::optional<ui::Color> txtColor;
    std::optional<ui::Color> promoColor;
    std::optional<ui::Color> priceColor;
    std::optional<ui::Color> labelTxtColor;
    std::optional<ui::Color> labelBGColor;
    std::string bg;  // the background picture's URL

    double bannerWidth = 320;
    double fontSize = 12;
    double margin = 5;
    double textMargin = 2;
    double promoFontSize = 13;
    double priceFontSize = 11;
};

// One cell of an activity page row: its JSON object, drawn with the page's style after the
// row's type.
class BannerCell {
public:
    static std::shared_ptr<BannerCell> bannerCellWithJSONObject(
        const base::Json& object, const std::shared_ptr<const BannerStyle>& style, int32_t rowType);

    base::Json dictionary;
    std::shared_ptr<const BannerStyle> style;
    int32_t rowType = 0;
};

class BannerRow {
public:
    // "type" and one cell per element of "cells", in order.
    static std::shared_ptr<BannerRow> bannerRowWithJSONObject(
        const base::Json& object, const std::shared_ptr<const BannerStyle>& style);

    std::shared_ptr<const BannerStyle> style;
    int32_t type = 0;
    std::vector<std::shared_ptr<BannerCell>> cells;
};

// One banner of the carousel.
class BannerList {
public:
    // image: "image" on a tablet, else "proImg"; when that picture is not cached and the
    // high-resolution mode is off, its size suffix becomes "_310x310.jpg".
    static std::shared_ptr<BannerList> bannerListWithJSONObject(const base::Json& object);

    std::string action;
    int32_t height = 0;  // half of "height": the server sizes in pixels
    int64_t bid = 0;
    std::string image;
};

// One activity of the activity index.
class BannerIndex {
public:
    static std::shared_ptr<BannerIndex> bannerIndexWithJSONObject(const base::Json& object);

    std::string bannerId;  // "id" as decimal text
    std::string name;
    std::string date;
    std::string image;  // "proImg"
};

// One picture of an activity's tablet page.
class BannerIpadDetailItem {
public:
    BannerIpadDetailItem() = default;
    explicit BannerIpadDetailItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    // A width or height of 0 makes both 280 (560 on a high-density screen).
    void initWithDictionary(const base::Json& dictionary);

    std::string image;
    std::string action;
    std::string price;
    std::string promo;
    std::string text;
    int32_t width = 0;
    int32_t height = 0;
};

class BannerIpadDetailCategoryV1 {
public:
    BannerIpadDetailCategoryV1() = default;
    explicit BannerIpadDetailCategoryV1(const base::Json& dictionary) {
        initWithDictionary(dictionary);
    }
    void initWithDictionary(const base::Json& dictionary);

    std::string name;
    std::string image;
    std::vector<std::shared_ptr<BannerIpadDetailItem>> items;
};

// 280 points, doubled on a high-density screen: the size of a tablet picture the server
// left unsized.
int32_t defaultTabletPictureSide();
