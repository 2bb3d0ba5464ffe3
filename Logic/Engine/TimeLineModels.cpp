#include "Logic/Engine/TimeLineModels.h"

#include <cstdio>

#include "Assist/NSStringEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/FrontPageJson.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

DAREV_REGISTER(TimeLineTagItem);
DAREV_REGISTER(TimeLineCategoryItem);

namespace {

std::string topicWithoutSizeSuffix(const std::string& url) {
    if (auto range = NSStringEX::rangeOfKFSSuffix(url)) return base::utf16Substring(url, 0, range->location);
    return url;
}

bool topicOnDisk(const std::string& url) {
    return ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk);
}

double topicScreenScale() {
    const double scale = base::Device::current().screenScale;
    return scale > 0 ? scale : 1;
}

std::optional<int64_t> topicNumber(const base::Json& dictionary, const char* key) {
    if (!base::hasKey(dictionary, key) || dictionary[key].is_null()) return std::nullopt;
    return base::jsonInt64(dictionary, key);
}

std::optional<int64_t> topicDecodeNumber(const base::Coder& coder, const char* key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeInt64(key);
}

std::optional<std::string> topicDecodeText(const base::Coder& coder, const char* key) {
    const base::Json value = coder.decodeJson(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::shared_ptr<JsonCellData> topicText(const std::string& text, double top, double left, double width,
                                        double height) {
    auto element = JsonCellData::withFrame(top, left, width, height);
    element->text = text;
    element->horizonAlign = JsonCellData::AlignLeft;
    element->fontColor = ui::Color::whiteColor();
    element->fontSize = 10;
    return element;
}

// The picture of a cell: asked for in the full frame's size when it is on disk already (or
// the high-resolution mode is on), else in two thirds of it, without its old size suffix.
std::string topicCellPicture(const std::string& image, int width, int height) {
    const double scale = topicScreenScale();
    if (KVImageUtilEX::isHighResolutionMode() || topicOnDisk(image))
        return KVImageUtilEX::getImageUrl(image, static_cast<int>(scale * width), static_cast<int>(scale * height));
    return KVImageUtilEX::getImageUrl(topicWithoutSizeSuffix(image), static_cast<int>(scale * width / 1.5),
                             static_cast<int>(scale * height / 1.5));
}

void addTopicCell(JsonCellData& root, const TopicCell& cell) {
    const double T = cell.top, L = cell.left, Wc = cell.width, Hc = cell.height;
    auto picture = JsonCellData::withFrame(T, L, Wc, Hc);
    picture->action = cell.action.value_or("");
    picture->unid = cell.pid.value_or("");
    if (cell.image && !cell.image->empty()) picture->image = topicCellPicture(*cell.image, cell.width, cell.height);
    root.cells.push_back(picture);

    const bool soldOut = cell.status != 0;
    if (soldOut) {
        picture->userInfo = -1.0;
        auto mark = JsonCellData::withFrame(T + 2, L + 2, 40, 40);
        mark->setLocalImage(base::Bundle::pathForResource("darev_icon_story_Sold_out", "png"));
        picture->cells.push_back(mark);
    }
    if ((cell.likeCnt <= 0 && !cell.price) || soldOut || base::Device::isTablet()) return;

    const ui::Font font = ui::Font::systemFont(10);
    std::string likeText;
    double wl = 0, hl = 0, d = 0;
    if (cell.likeCnt >= 1) {
        likeText = std::to_string(cell.likeCnt);
        const ui::Size size = ui::sizeWithFont(likeText, font);
        wl = size.width;
        hl = size.height;
        d = 8;
    }
    std::string priceText;
    double wp = 0, hp = 0;
    if (cell.price) {
        priceText = " " + currencySign() + *cell.price;
        const ui::Size size = ui::sizeWithFont(priceText, font);
        wp = size.width;
        hp = size.height;
    }
    const double J = wp + d + wl + 10;
    if (!(J < Wc)) return;
    const double band = T + Hc - 19;

    auto pill = std::make_shared<JsonCellData>();
    pill->effectType = 1;
    pill->effectRect = ui::Rect{L + Wc - J - 5, band, J, 14};
    root.cells.push_back(pill);
    if (cell.likeCnt > 0) {
        auto icon = JsonCellData::withFrame((14 - d) * 0.5 + band + 0.5, L + Wc - (wp + d + wl + 5) - 5, d, d);
        icon->setLocalImage(base::Bundle::pathForResource("darev_icon_timeline_sub_like", "png"));
        root.cells.push_back(icon);
        root.cells.push_back(topicText(likeText, (14 - hl) * 0.5 + band, L + Wc - (wp + wl + 5) - 5 + 1, wl, 14));
    }
    if (cell.price) root.cells.push_back(topicText(priceText, (14 - hp) * 0.5 + band, L + Wc - (wp + 5) - 5, wp, hp));
}

}  // namespace

void TimeLineTagItem::initWithDictionary(const base::Json& dictionary) {
    tid = topicNumber(dictionary, "id");
    name = FrontPageJson::jsonText(dictionary, "name");
}

void TimeLineTagItem::encodeWithCoder(base::Coder& coder) const {
    if (tid) coder.encodeInt64("tid", *tid);
    if (name) coder.encodeString("name", *name);
}

bool TimeLineTagItem::initWithCoder(const base::Coder& coder) {
    tid = topicDecodeNumber(coder, "tid");
    name = topicDecodeText(coder, "name");
    return true;
}

void TimeLineCategoryItem::initWithDictionary(const base::Json& dictionary) {
    cid = topicNumber(dictionary, "id");
    name = FrontPageJson::jsonText(dictionary, "name");
}

void TimeLineCategoryItem::encodeWithCoder(base::Coder& coder) const {
    if (cid) coder.encodeInt64("cid", *cid);
    if (name) coder.encodeString("name", *name);
}

bool TimeLineCategoryItem::initWithCoder(const base::Coder& coder) {
    cid = topicDecodeNumber(coder, "cid");
    name = topicDecodeText(coder, "name");
    return true;
}

std::shared_ptr<Topic> Topic::create(const base::Json& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto topic = std::make_shared<Topic>();
    topic->initWithDictionary(dictionary);
    return topic;
}

void Topic::initWithDictionary(const base::Json& dictionary) {
    numId = FrontPageJson::jsonUInt64(dictionary, "id");
    if (!dictionary.is_object() || dictionary.size() == 1) return;  // a bare reference
    unionId = FrontPageJson::jsonText(dictionary, "unid");
    vaziri = FrontPageJson::jsonText(dictionary, "vaziri");
    name = FrontPageJson::jsonText(dictionary, "name");
    desc = FrontPageJson::jsonText(dictionary, "desc");
    imageUrl = FrontPageJson::jsonText(dictionary, "image");
    if (!imageUrl) imageUrl = FrontPageJson::jsonText(dictionary, "imageUrl");
    if (imageUrl && wantsSmallPicture(*imageUrl)) imageUrl = withSquareSize(*imageUrl, 310);
    itemCount = FrontPageJson::jsonUInt64(dictionary, "itemCount");
    likeCnt = FrontPageJson::jsonUInt64(dictionary, "likeCnt");
    sort = FrontPageJson::jsonUInt64(dictionary, "sort");
    jsonUrl = FrontPageJson::jsonText(dictionary, "json");
    action = FrontPageJson::jsonText(dictionary, "action");
    tags.clear();
    for (const base::Json& tag : base::jsonArray(dictionary, "tags"))
        if (tag.is_object()) tags.push_back(std::make_shared<TimeLineTagItem>(tag));
    categoryId = topicNumber(dictionary, "categoryId");
}

void TopicCell::initWithDictionary(const base::Json& dictionary) {
    top = base::jsonInt(dictionary, "top") / 2;
    left = base::jsonInt(dictionary, "left") / 2;
    width = base::jsonInt(dictionary, "width") / 2;
    height = base::jsonInt(dictionary, "height") / 2;
    image = FrontPageJson::jsonText(dictionary, "image");
    action = FrontPageJson::jsonText(dictionary, "action");
    price = FrontPageJson::jsonText(dictionary, "price");
    likeCnt = base::jsonInt(dictionary, "likeCnt");
    status = base::jsonInt(dictionary, "status");
    pid = FrontPageJson::jsonText(dictionary, "unid");
}

void TopicRow::initWithDictionary(const base::Json& dictionary) {
    height = static_cast<float>(base::jsonInt(dictionary, "height") / 2);
    cells.clear();
    for (const base::Json& cell : base::jsonArray(dictionary, "cells"))
        cells.push_back(std::make_shared<TopicCell>(cell));
}

std::shared_ptr<JsonCellData> TopicRow::toJsonCellData() const {
    auto root = JsonCellData::withFrame(0, 0, 320, height);
    for (const auto& cell : cells) addTopicCell(*root, *cell);
    return root;
}

void TopicIpadDetailItem::initWithDictionary(const base::Json& dictionary) {
    unionId = FrontPageJson::jsonText(dictionary, "unid");
    image = FrontPageJson::jsonText(dictionary, "image");
    action = FrontPageJson::jsonText(dictionary, "action");
    likeCnt = base::jsonInt(dictionary, "likeCnt");
    status = base::jsonInt(dictionary, "status");
    price = FrontPageJson::jsonText(dictionary, "price");
    width = static_cast<float>(base::jsonInt(dictionary, "width"));
    height = static_cast<float>(base::jsonInt(dictionary, "height"));
    if (width == 0 || height == 0) width = height = static_cast<float>(defaultTabletPictureSide());
}
