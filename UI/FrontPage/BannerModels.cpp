#include "UI/FrontPage/BannerModels.h"

#include "Assist/NSStringEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/FrontPage/FrontPageJson.h"
#include "UI/Kit/UIColorEX.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"

namespace {

std::optional<ui::Color> colorOf(const base::Json& style, const char* key) {
    const base::Json& value = style.is_object() && style.contains(key) ? style[key] : base::Json();
    if (!value.is_string() && !value.is_number()) return std::nullopt;
    return UIColorEX::toUIColor(base::stringValue(value));
}

// The URL with its image-server size suffix (if any) replaced by the 310 by 310 one.
std::string withSize310(const std::string& url) {
    std::string cut = url;
    if (auto range = NSStringEX::rangeOfKFSSuffix(url))
        cut = base::utf16Substring(url, 0, range->location);
    return KVImageUtilEX::getImageUrl310(cut);
}

}  // namespace

void BannerStyle::initWithDictionay(const base::Json& style) {
    bgRowColor = colorOf(style, "bgRowColor");
    bgCellColor = colorOf(style, "bgCellColor");
    txtColor = colorOf(style, "txtColor");
    promoColor = colorOf(style, "promoColor");
    priceColor = colorOf(style, "priceColor");
    labelTxtColor = colorOf(style, "labelTxtColor");
    labelBGColor = colorOf(style, "labelBGColor");
    bg = base::jsonString(style, "bg");
}

std::shared_ptr<BannerCell> BannerCell::bannerCellWithJSONObject(
    const base::Json& object, const std::shared_ptr<const BannerStyle>& style, int32_t rowType) {
    auto cell = std::make_shared<BannerCell>();
    cell->dictionary = object.is_object() ? object : base::Json::object();
    cell->style = style;
    cell->rowType = rowType;
    return cell;
}

std::shared_ptr<BannerRow> BannerRow::bannerRowWithJSONObject(
    const base::Json& object, const std::shared_ptr<const BannerStyle>& style) {
    auto row = std::make_shared<BannerRow>();
    row->style = style;
    row->type = base::jsonInt(object, "type");
    for (const base::Json& cell : base::jsonArray(object, "cells"))
        row->cells.push_back(BannerCell::bannerCellWithJSONObject(cell, style, row->type));
    return row;
}

std::shared_ptr<BannerList> BannerList::bannerListWithJSONObject(const base::Json& object) {
    auto banner = std::make_shared<BannerList>();
    banner->action = base::jsonString(object, "action");
    banner->height = base::jsonInt(object, "height") / 2;
    banner->bid = base::jsonInt64(object, "id");
    banner->image = base::jsonString(object, base::Device::isTablet() ? "image" : "proImg");
    if (!banner->image.empty() && !KVImageUtilEX::isHighResolutionMode() &&
        !ZDURLCache::sharedCache()->cacheExistWithUrl(banner->image, 0))
        banner->image = withSize310(banner->image);
    return banner;
}

std::shared_ptr<BannerIndex> BannerIndex::bannerIndexWithJSONObject(const base::Json& object) {
    auto index = std::make_shared<BannerIndex>();
    index->bannerId = std::to_string(base::jsonInt64(object, "id"));
    index->name = base::jsonString(object, "name");
    index->date = base::jsonString(object, "date");
    index->image = base::jsonString(object, "proImg");
    return index;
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
    width = base::jsonInt(dictionary, "width");
    height = base::jsonInt(dictionary, "height");
    if (width == 0 || height == 0) width = height = defaultTabletPictureSide();
}

void BannerIpadDetailCategoryV1::initWithDictionary(const base::Json& dictionary) {
    name = base::jsonString(dictionary, "name");
    image = base::jsonString(dictionary, "image");
    items.clear();
    for (const base::Json& item : base::jsonArray(dictionary, "items"))
        items.push_back(std::make_shared<BannerIpadDetailItem>(item));
}
