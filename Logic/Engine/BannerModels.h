// The models of the activity and banner pages: the page style, its rows and cells with the
// row layout that turns a row into a tree of frame elements, the banner carousel's entries,
// the activity index's entries and the tablet page's categories and items. The app-server
// banner engine builds them from its replies; the pages draw them.
//
// Contract: plain values built on the main thread from server JSON and owned through
// shared_ptr by the reply or page that holds them. Every reader takes any JSON value: a value
// that is not an object reads as an object without members, and a null member as a missing
// one. toJsonCellData() builds a fresh tree on every call and keeps no reference to it; it
// measures text with the platform's fonts, so it runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Color.h"

class JsonCellData;

// The look of an activity page. A colour is the page's hexadecimal colour text; one that is
// missing or empty stays unset. The sizes are fixed: no key changes them.
class BannerStyle {
public:
    BannerStyle() = default;
    explicit BannerStyle(const base::Json& style) { initWithDictionay(style); }
    virtual ~BannerStyle() = default;
    // Reads the colours and the background; the sizes keep their fixed values.
    void initWithDictionay(const base::Json& style);
    // The height of a row of that type: 90, 35 and 170 for types 0, 1 and 2, else 0.
    int getHeightWith(int type) const;

    int bannerWidth = 320;
    int fontSize = 12;
    int margin = 5;
    int txtMargin = 2;
    std::optional<ui::Color> rowColor;    // "bgRowColor"
    std::optional<ui::Color> cellColor;   // "bgCellColor": a column's background
    std::optional<ui::Color> txtColor;
    std::optional<ui::Color> promoColor;  // the promotion price, and a lone price
    int promoSize = 13;
    std::optional<ui::Color> priceColor;  // the struck-through list price
    int priceSize = 11;
    std::string bg;  // the page background: a picture URL or a hexadecimal colour
    std::optional<ui::Color> labelTxtColor;
    std::optional<ui::Color> labelBgColor;  // "labelBGColor"
};

// One cell of an activity page row.
class BannerCell {
public:
    virtual ~BannerCell() = default;
    // On a type-2 row a picture that is not on disk is asked for in its 160 by 160 size
    // (unless the high-resolution mode is on). The style is not read.
    static std::shared_ptr<BannerCell> bannerCellWithJsonObject(
        const base::Json& object, const std::shared_ptr<const BannerStyle>& style, int type);

    // Frame elements of this cell at (top, left, width, height).
    std::shared_ptr<JsonCellData> toBgColorJsonCellData(int top, int left, int width, int height) const;
    std::shared_ptr<JsonCellData> toImageJsonCellData(int top, int left, int width, int height) const;
    std::shared_ptr<JsonCellData> toTextJsonCellData(int top, int left, int width, int height) const;
    // The currency sign and the promotion price.
    std::shared_ptr<JsonCellData> promoToJsonCellData(int top, int left, int width, int height) const;
    std::shared_ptr<JsonCellData> labelToJsonCellData(int top, int left, int width, int height) const;
    // The currency sign and the list price.
    std::shared_ptr<JsonCellData> originalPriceToJsonCellData(int top, int left, int width,
                                                              int height) const;

    std::string action;
    base::Json price;  // a text or a number, as sent; null when missing
    base::Json promo;
    std::string image;
    std::string text;
    std::string label;

protected:
    void fill(const base::Json& object, int type);
};

class BannerRow {
public:
    virtual ~BannerRow() = default;
    // "type" and one cell per element of "cells", in order; every row holds the page style.
    static std::shared_ptr<BannerRow> bannerRowWithJSONObject(
        const base::Json& object, const std::shared_ptr<const BannerStyle>& style);

    // The row laid out: a 320-point-wide root whose children are the cells' elements.
    std::shared_ptr<JsonCellData> toJsonCellData() const;

    std::vector<std::shared_ptr<BannerCell>> cells;
    int height = 0;  // not set: the row's height is the tree's
    int type = 0;
    std::shared_ptr<const BannerStyle> bannerStyle;

protected:
    // How many columns a type-2 row of `count` cells is laid out in, and the count its texts
    // are measured against.
    virtual int columnCount(int count) const { return count < 3 ? 2 : count; }
    virtual int measureCount(int count) const { return count; }
};

// The currency sign before prices (the user text "common_coin_type").
std::string currencySign();
// The URL with its image-server size suffix (if any) replaced by "_<side>x<side>.jpg".
std::string withSquareSize(const std::string& url, int side);
// Whether a picture URL should be asked for in a smaller size: it is not on disk and the
// high-resolution mode is off.
bool wantsSmallPicture(const std::string& url);

// One banner of the carousel.
class BannerList {
public:
    // image: "image" on a tablet, else "proImg"; when that picture is not on disk and the
    // high-resolution mode is off, its size suffix becomes "_310x310.jpg".
    static std::shared_ptr<BannerList> bannerListWithJSONObject(const base::Json& object);
    // A 320 x 140 picture element carrying the banner's action.
    std::shared_ptr<JsonCellData> toJsonCellData() const;

    std::string action;
    int32_t height = 0;  // half of "height": the server sizes in pixels
    int64_t bid = 0;
    std::string image;
};

// One activity of the activity index. The factory's keys are also the format of the index's
// cached rows.
class BannerIndex {
public:
    static std::shared_ptr<BannerIndex> bannerIndexWithJSONObject(const base::Json& object);
    // A 120 x 310 picture element without action.
    std::shared_ptr<JsonCellData> toJsonCellData() const;

    std::string bannerId;  // "id" as decimal text
    std::string name;
    std::string date;
    std::string image;  // "proImg", unchanged
};

// One picture of an activity's older tablet page.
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
    float width = 0;
    float height = 0;
};

// One item of a category of an activity's tablet page.
class BannerIpadDetailItemV1 {
public:
    BannerIpadDetailItemV1() = default;
    explicit BannerIpadDetailItemV1(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::string action;
    std::string image;
    std::string price;
    std::string promo;
    std::string text;
    std::string label;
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
    std::vector<std::shared_ptr<BannerIpadDetailItemV1>> items;
};

// 280 points, doubled on a high-density screen: the size of a tablet picture the server
// left unsized.
int32_t defaultTabletPictureSide();
