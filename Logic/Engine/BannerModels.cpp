#include "Logic/Engine/BannerModels.h"

#include <algorithm>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/FrontPageJson.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "ui/TextLayout.h"

namespace {

std::optional<ui::Color> colorOf(const base::Json& style, const char* key) {
    if (!base::hasKey(style, key)) return std::nullopt;
    const base::Json& value = style[key];
    if (!value.is_string() && !value.is_number()) return std::nullopt;
    return UIColorEX::toUIColor(base::stringValue(value));
}

base::Json memberOf(const base::Json& object, const char* key) {
    return base::hasKey(object, key) ? object[key] : base::Json();
}

std::shared_ptr<JsonCellData> frame(int top, int left, int width, int height) {
    return JsonCellData::withFrame(top, left, width, height);
}

// An element of a cell: its frame, opening the cell's action when tapped.
std::shared_ptr<JsonCellData> tapFrame(const std::string& action, int top, int left, int width,
                                       int height) {
    auto element = frame(top, left, width, height);
    element->action = action;
    return element;
}

std::shared_ptr<JsonCellData> textFrame(const std::string& action, std::string text, int top,
                                        int left, int width, int height) {
    auto element = tapFrame(action, top, left, width, height);
    element->text = std::move(text);
    return element;
}

// The height a text takes in the 10-point system font, wrapped by character in a box of the
// given width and 24 points high; 0 for no text.
double measuredTextHeight(const std::string& text, float boxWidth) {
    if (text.empty()) return 0;
    return ui::sizeWithFont(text, ui::Font::systemFont(10), {boxWidth, 24},
                            ui::LineBreakMode::CharWrap)
        .height;
}

double measuredLabelWidth(const std::string& label) {
    return ui::sizeWithFont(label, ui::Font::systemFont(12), {50, 15}, ui::LineBreakMode::Clip)
        .width;
}

// The largest bold size, from `size` down to 9 points, at which the text fits `room` points:
// a list price wider than the room before the promotion price would run into it.
float fittingBoldSize(const std::string& text, float size, double room) {
    for (; size > 9; size -= 1)
        if (ui::sizeWithFont(text, ui::Font::boldSystemFont(size)).width <= room) break;
    return size;
}

// The type-2 layout: item columns of background, picture, text, badge and prices.
void layoutItemColumns(JsonCellData& root, const std::vector<std::shared_ptr<BannerCell>>& cells,
                       const BannerStyle& style, int n, int measureCount) {
    const int W = style.bannerWidth;
    const int p = W / n;
    root.height = style.getHeightWith(2);

    // Measuring pass: one text of two lines makes the whole row two-line; otherwise the
    // last cell measured sets the shortening.
    bool twoLine = false;
    int s = 0;
    if (measureCount > 0) {
        const unsigned boxWidth = static_cast<unsigned>(W) / static_cast<unsigned>(measureCount) - 20u;
        for (const auto& cell : cells) {
            const double h = measuredTextHeight(cell->text, static_cast<float>(boxWidth));
            if (h >= 24)
                twoLine = true;
            else
                s = static_cast<int>(24 - h + 4);
        }
    }

    for (size_t index = 0; index < cells.size(); ++index) {
        const BannerCell& cell = *cells[index];
        const int j = static_cast<int>(index);
        const int x = j == 0 ? 6 : j * p + 4;

        auto background = cell.toBgColorJsonCellData(6, x, p - 10, 216);
        background->bgColor = style.cellColor;
        root.cells.push_back(background);

        JsonCellData none;  // the frame of an element that was not made
        const JsonCellData* picture = &none;
        if (!cell.image.empty()) {
            auto element = cell.toImageJsonCellData(6, x, p - 10, p - 10);
            root.cells.push_back(element);
            picture = element.get();
        }

        const JsonCellData* text = &none;
        if (!cell.text.empty()) {
            const int top = static_cast<int>(picture->top + picture->height + 7);
            auto element = cell.toTextJsonCellData(top, j * p + 11, p - 20, twoLine ? 24 : 24 - s);
            element->horizonAlign = JsonCellData::AlignLeft;
            element->fontColor = style.txtColor;
            element->fontSize = 10;
            if (!twoLine) background->height = 216 - s;
            root.cells.push_back(element);
            text = element.get();
        }

        const int below = static_cast<int>(text->top + text->height + 11);
        if (!cell.label.empty()) {
            const int lw = static_cast<int>(measuredLabelWidth(cell.label) + 6);
            auto element = cell.labelToJsonCellData(below, (j + 1) * p - lw - 10, lw, 15);
            element->fontSize = 12;
            element->fontColor = style.labelTxtColor;
            element->bgColor = style.labelBgColor;
            element->horizonAlign = JsonCellData::AlignCenter;
            element->fontBold = true;
            root.cells.push_back(element);
        }

        const float promo = base::floatValue(cell.promo);
        const float price = base::floatValue(cell.price);
        const int b = below;
        if (promo > 0) {
            const bool small = promo < 1000;
            auto element = cell.promoToJsonCellData(small ? b - 1 : b, j * p + p / 3 + 10,
                                                    p / 2 - style.margin, small ? 14 : 12);
            element->fontSize = small ? 14 : 12;
            element->fontColor = style.promoColor;
            element->horizonAlign = JsonCellData::AlignLeft;
            element->fontBold = true;
            root.cells.push_back(element);
            if (price > 0 && price != promo) {
                const bool smallPrice = price < 1000;
                auto list = cell.originalPriceToJsonCellData(
                    smallPrice ? b - 1 : b, static_cast<int>(picture->left + 5),
                    p / 2 - style.margin, smallPrice ? 18 : 16);
                list->fontSize = fittingBoldSize(list->text, smallPrice ? 14 : 12,
                                                 (j * p + p / 3 + 10) - list->left - 2);
                list->fontColor = style.priceColor;
                list->horizonAlign = JsonCellData::AlignLeft;
                list->decorationType = 1;
                list->fontBold = true;
                root.cells.push_back(list);
            }
        } else if (price > 0) {
            const int height =
                static_cast<int>(UIFontEX::rowHeight(ui::Font::systemFont(style.promoSize)));
            auto element =
                cell.originalPriceToJsonCellData(b, j * p + p / 3, p / 2 - style.margin, height);
            element->fontSize = style.promoSize;
            element->fontColor = style.promoColor;
            element->horizonAlign = JsonCellData::AlignRight;
            root.cells.push_back(element);
        }
        root.height = 225;
    }
    if (!twoLine) root.height -= s;
}

}  // namespace

std::string currencySign() {
    std::string sign = base::Bundle::localizedString("common_coin_type");
    return sign == "common_coin_type" ? std::string() : sign;
}

std::string withSquareSize(const std::string& url, int side) {
    std::string cut = url;
    if (auto range = NSStringEX::rangeOfKFSSuffix(url))
        cut = base::utf16Substring(url, 0, range->location);
    const std::string size = std::to_string(side);
    return cut + "_" + size + "x" + size + ".jpg";
}

bool wantsSmallPicture(const std::string& url) {
    return !KVImageUtilEX::isHighResolutionMode() &&
           !ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk);
}

// --- BannerStyle -----------------------------------------------------------------------------

void BannerStyle::initWithDictionay(const base::Json& style) {
    rowColor = colorOf(style, "bgRowColor");
    cellColor = colorOf(style, "bgCellColor");
    txtColor = colorOf(style, "txtColor");
    promoColor = colorOf(style, "promoColor");
    priceColor = colorOf(style, "priceColor");
    bg = base::jsonString(style, "bg");
    labelTxtColor = colorOf(style, "labelTxtColor");
    labelBgColor = colorOf(style, "labelBGColor");
}

int BannerStyle::getHeightWith(int type) const {
    switch (type) {
    case 0: return 90;
    case 1: return 35;
    case 2: return 170;
    default: return 0;
    }
}

// --- BannerCell ------------------------------------------------------------------------------

std::shared_ptr<BannerCell> BannerCell::bannerCellWithJsonObject(
    const base::Json& object, const std::shared_ptr<const BannerStyle>& /*style*/, int type) {
    auto cell = std::make_shared<BannerCell>();
    cell->fill(object, type);
    return cell;
}

void BannerCell::fill(const base::Json& object, int type) {
    action = base::jsonString(object, "action");
    price = memberOf(object, "price");
    promo = memberOf(object, "promo");
    image = base::jsonString(object, "image");
    text = base::jsonString(object, "text");
    label = base::jsonString(object, "label");
    if (type == 2 && !image.empty() && wantsSmallPicture(image))
        image = withSquareSize(image, 160);
}

std::shared_ptr<JsonCellData> BannerCell::toBgColorJsonCellData(int top, int left, int width,
                                                                int height) const {
    auto element = tapFrame(action, top, left, width, height);
    element->bgAlpha = 1;
    return element;
}

std::shared_ptr<JsonCellData> BannerCell::toImageJsonCellData(int top, int left, int width,
                                                              int height) const {
    auto element = tapFrame(action, top, left, width, height);
    element->image = image;
    return element;
}

std::shared_ptr<JsonCellData> BannerCell::toTextJsonCellData(int top, int left, int width,
                                                             int height) const {
    return textFrame(action, text, top, left, width, height);
}

std::shared_ptr<JsonCellData> BannerCell::promoToJsonCellData(int top, int left, int width,
                                                              int height) const {
    return textFrame(action, currencySign() + base::stringValue(promo), top, left, width, height);
}

std::shared_ptr<JsonCellData> BannerCell::labelToJsonCellData(int top, int left, int width,
                                                              int height) const {
    return textFrame(action, label, top, left, width, height);
}

std::shared_ptr<JsonCellData> BannerCell::originalPriceToJsonCellData(int top, int left, int width,
                                                                      int height) const {
    auto element =
        textFrame(action, currencySign() + base::stringValue(price), top, left, width, height);
    element->bgAlpha = 1;
    element->bgColor.reset();
    return element;
}

// --- BannerRow -------------------------------------------------------------------------------

std::shared_ptr<BannerRow> BannerRow::bannerRowWithJSONObject(
    const base::Json& object, const std::shared_ptr<const BannerStyle>& style) {
    auto row = std::make_shared<BannerRow>();
    row->bannerStyle = style;
    row->type = base::jsonInt(object, "type");
    for (const base::Json& cell : base::jsonArray(object, "cells"))
        row->cells.push_back(BannerCell::bannerCellWithJsonObject(cell, style, row->type));
    return row;
}

std::shared_ptr<JsonCellData> BannerRow::toJsonCellData() const {
    static const BannerStyle kDefaultStyle;
    const BannerStyle& style = bannerStyle ? *bannerStyle : kDefaultStyle;
    auto root = frame(0, 0, 320, 0);
    root->bgAlpha = 1;
    root->bgColor = ui::Color::clear();
    switch (type) {
    case 0:
    case 1: {
        root->height = style.getHeightWith(type);
        for (const auto& cell : cells)
            root->cells.push_back(cell->toImageJsonCellData(0, 0, style.bannerWidth,
                                                            static_cast<int>(root->height)));
        break;
    }
    case 2:
        layoutItemColumns(*root, cells, style, columnCount(static_cast<int>(cells.size())),
                          measureCount(static_cast<int>(cells.size())));
        break;
    case 3:
        root->height = 45;
        for (const auto& cell : cells) root->cells.push_back(cell->toImageJsonCellData(10, 0, 320, 45));
        root->height += 14;
        break;
    default: break;
    }
    return root;
}

// --- carousel, index and tablet models -------------------------------------------------------

std::shared_ptr<BannerList> BannerList::bannerListWithJSONObject(const base::Json& object) {
    auto banner = std::make_shared<BannerList>();
    banner->action = base::jsonString(object, "action");
    banner->height = base::jsonInt(object, "height") / 2;
    banner->bid = base::jsonInt64(object, "id");
    banner->image = base::jsonString(object, base::Device::isTablet() ? "image" : "proImg");
    if (!banner->image.empty() && wantsSmallPicture(banner->image))
        banner->image = withSquareSize(banner->image, 310);
    return banner;
}

std::shared_ptr<JsonCellData> BannerList::toJsonCellData() const {
    auto element = frame(0, 0, 320, 140);
    element->image = image;
    element->action = action;
    return element;
}

std::shared_ptr<BannerIndex> BannerIndex::bannerIndexWithJSONObject(const base::Json& object) {
    auto index = std::make_shared<BannerIndex>();
    index->bannerId = std::to_string(base::jsonInt64(object, "id"));
    index->name = base::jsonString(object, "name");
    index->date = base::jsonString(object, "date");
    index->image = base::jsonString(object, "proImg");
    return index;
}

std::shared_ptr<JsonCellData> BannerIndex::toJsonCellData() const {
    auto element = frame(0, 0, 120, 310);
    element->image = image;
    return element;
}

int32_t defaultTabletPictureSide() {
    return FrontPageJson::isHighDensityScreen() ? 560 : 280;
}

void BannerIpadDetailItem::initWithDictionary(const base::Json& dictionary) {
    image = base::jsonString(dictionary, "image");
    action = base::jsonString(dictionary, "action");
    price = base::jsonString(dictionary, "price");
    promo = base::jsonString(dictionary, "promo");
    text = base::jsonString(dictionary, "text");
    width = static_cast<float>(base::jsonInt(dictionary, "width"));
    height = static_cast<float>(base::jsonInt(dictionary, "height"));
    if (width == 0 || height == 0) width = height = static_cast<float>(defaultTabletPictureSide());
}

void BannerIpadDetailItemV1::initWithDictionary(const base::Json& dictionary) {
    action = base::jsonString(dictionary, "action");
    image = base::jsonString(dictionary, "image");
    price = base::jsonString(dictionary, "price");
    promo = base::jsonString(dictionary, "promo");
    text = base::jsonString(dictionary, "text");
    label = base::jsonString(dictionary, "label");
}

void BannerIpadDetailCategoryV1::initWithDictionary(const base::Json& dictionary) {
    name = base::jsonString(dictionary, "name");
    image = base::jsonString(dictionary, "image");
    items.clear();
    items.reserve(5);
    for (const base::Json& item : base::jsonArray(dictionary, "items"))
        items.push_back(std::make_shared<BannerIpadDetailItemV1>(item));
}
