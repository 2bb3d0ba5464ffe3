#include "Logic/Engine/ZDLogicModel_Channel.h"

#include <algorithm>

#include "base/JsonRead.h"

namespace channel_json {

std::optional<std::string> text(const base::Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return base::stringValue(*found);
}

}  // namespace channel_json

using channel_json::text;

void ZDLogicModel_Channel::initWithDictionary(const base::Json& d) {
    channelId = base::jsonInt64(d, "id");
    name = text(d, "name");
    intro = text(d, "intro");
    image = text(d, "image");
    headImg = text(d, "headImg");
    action = text(d, "action");
    contentType = text(d, "contentType");
    displayType = base::jsonInt(d, "displayType");
    status = base::jsonInt(d, "status");
    srcId = base::jsonInt64(d, "srcId");
    srcName = text(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    sort = base::jsonInt64(d, "sort");
    likeCnt = base::jsonInt64(d, "likeCnt");
    count = base::jsonInt64(d, "count");
    algID = base::hasKey(d, "algId") ? text(d, "algId") : std::nullopt;
}

void ZDLogicModel_ChannelBanner::initWithDictionary(const base::Json& d) {
    bannerId = base::jsonInt64(d, "id");
    name = text(d, "name");
    image = text(d, "image");
    bannerImage = text(d, "bannerImage");
    action = text(d, "action");
    contentType = text(d, "contentType");
    likecnt = base::jsonInt(d, "likeCnt");
    displayType = base::jsonInt(d, "displayType");
}

void ZDLogicModel_ChannelCategoryBase::readShared(const base::Json& d) {
    name = text(d, "name");
    icon = text(d, "icon");
    action = text(d, "action");
    displayType = base::jsonInt(d, "displayType");
    flag = base::jsonInt(d, "flag");
}

void ZDLogicModel_ChannelCategory::initWithDictionary(const base::Json& d) {
    categoryId = base::jsonInt64(d, "id");
    readShared(d);
}

void ZDLogicModel_ChannelBrand::initWithDictionary(const base::Json& d) {
    brandId = base::jsonInt64(d, "id");
    readShared(d);
}

void ZDLogicModel_ChannelItem::initWithDictionary(const base::Json& d) {
    iId = base::jsonInt64(d, "id");
    itemId = base::jsonInt64(d, "itemId");
    title = text(d, "title");
    intro = text(d, "intro");
    image = text(d, "image");
    // Pictures are laid out at half their pixel size; integer division truncates toward zero.
    imgWidth = base::jsonInt64(d, "imgWidth") / 2;
    imgHeight = base::jsonInt64(d, "imgHeight") / 2;
    price = text(d, "price");
    if (price && !price->empty())
        std::replace(price->begin(), price->end(), '-', '~');  // a range reads 10~20
    else
        price.reset();
    brand = text(d, "brand");
    categoryId = base::jsonInt64(d, "categoryId");
    tags = text(d, "tags");
    themeId = base::jsonInt64(d, "themeId");
    themeName = text(d, "themeName");
    status = base::jsonInt(d, "status");
    likeCnt = base::jsonInt64(d, "likeCnt");
    isLiked = base::jsonBool(d, "isLiked");
    sort = base::jsonInt64(d, "sort");
    srcId = text(d, "srcId");
    srcName = text(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    gmtCreate = text(d, "gmtCreate");
    gmtModified = text(d, "gmtModified");
    imageData = nullptr;
}

void ZDLogicModel_Album::initWithDictionary(const base::Json& d) {
    albumId = base::jsonInt64(d, "id");
    name = text(d, "name");
    intro = text(d, "intro");
    image = text(d, "image");
    headImg = text(d, "headImg");
    action = text(d, "action");
    srcId = text(d, "srcId");
    srcName = text(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    status = base::jsonInt(d, "status");
    categoryId = base::jsonInt64(d, "categoryId");
    count = base::jsonInt(d, "count");
    likecnt = base::jsonInt(d, "likeCnt");
    sort = base::jsonInt(d, "sort");
    gmtCreate = text(d, "gmtCreate");
    gmtModified = text(d, "gmtModified");
    items = channel_json::list<ZDLogicModel_ChannelItem>(d, "itemList");
    recommendThemes = channel_json::list<ZDLogicModel_Channel>(d, "recommendThemeList");
}
