#include "Logic/Engine/ZDLogicModel_Channel.h"

#include <algorithm>

#include "base/JsonRead.h"

void ZDLogicModel_Channel::initWithDictionary(const base::Json& d) {
    channelId = base::jsonInt64(d, "id");
    name = base::jsonOptionalString(d, "name");
    intro = base::jsonOptionalString(d, "intro");
    image = base::jsonOptionalString(d, "image");
    headImg = base::jsonOptionalString(d, "headImg");
    action = base::jsonOptionalString(d, "action");
    contentType = base::jsonOptionalString(d, "contentType");
    displayType = base::jsonInt(d, "displayType");
    status = base::jsonInt(d, "status");
    srcId = base::jsonInt64(d, "srcId");
    srcName = base::jsonOptionalString(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    sort = base::jsonInt64(d, "sort");
    likeCnt = base::jsonInt64(d, "likeCnt");
    count = base::jsonInt64(d, "count");
    algID = base::hasKey(d, "algId") ? base::jsonOptionalString(d, "algId") : std::nullopt;
}

void ZDLogicModel_ChannelBanner::initWithDictionary(const base::Json& d) {
    bannerId = base::jsonInt64(d, "id");
    name = base::jsonOptionalString(d, "name");
    image = base::jsonOptionalString(d, "image");
    bannerImage = base::jsonOptionalString(d, "bannerImage");
    action = base::jsonOptionalString(d, "action");
    contentType = base::jsonOptionalString(d, "contentType");
    likecnt = base::jsonInt(d, "likeCnt");
    displayType = base::jsonInt(d, "displayType");
}

void ZDLogicModel_ChannelCategoryBase::readShared(const base::Json& d) {
    name = base::jsonOptionalString(d, "name");
    icon = base::jsonOptionalString(d, "icon");
    action = base::jsonOptionalString(d, "action");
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
    title = base::jsonOptionalString(d, "title");
    intro = base::jsonOptionalString(d, "intro");
    image = base::jsonOptionalString(d, "image");
    // Pictures are laid out at half their pixel size; integer division truncates toward zero.
    imgWidth = base::jsonInt64(d, "imgWidth") / 2;
    imgHeight = base::jsonInt64(d, "imgHeight") / 2;
    price = base::jsonOptionalString(d, "price");
    if (price && !price->empty())
        std::replace(price->begin(), price->end(), '-', '~');  // a range reads 10~20
    else
        price.reset();
    brand = base::jsonOptionalString(d, "brand");
    categoryId = base::jsonInt64(d, "categoryId");
    tags = base::jsonOptionalString(d, "tags");
    themeId = base::jsonInt64(d, "themeId");
    themeName = base::jsonOptionalString(d, "themeName");
    status = base::jsonInt(d, "status");
    likeCnt = base::jsonInt64(d, "likeCnt");
    isLiked = base::jsonBool(d, "isLiked");
    sort = base::jsonInt64(d, "sort");
    srcId = base::jsonOptionalString(d, "srcId");
    srcName = base::jsonOptionalString(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    gmtCreate = base::jsonOptionalString(d, "gmtCreate");
    gmtModified = base::jsonOptionalString(d, "gmtModified");
    imageData = nullptr;
}

void ZDLogicModel_Album::initWithDictionary(const base::Json& d) {
    albumId = base::jsonInt64(d, "id");
    name = base::jsonOptionalString(d, "name");
    intro = base::jsonOptionalString(d, "intro");
    image = base::jsonOptionalString(d, "image");
    headImg = base::jsonOptionalString(d, "headImg");
    action = base::jsonOptionalString(d, "action");
    srcId = base::jsonOptionalString(d, "srcId");
    srcName = base::jsonOptionalString(d, "srcName");
    srcType = base::jsonInt(d, "srcType");
    status = base::jsonInt(d, "status");
    categoryId = base::jsonInt64(d, "categoryId");
    count = base::jsonInt(d, "count");
    likecnt = base::jsonInt(d, "likeCnt");
    sort = base::jsonInt(d, "sort");
    gmtCreate = base::jsonOptionalString(d, "gmtCreate");
    gmtModified = base::jsonOptionalString(d, "gmtModified");
    items = channel_json::list<ZDLogicModel_ChannelItem>(d, "itemList");
    recommendThemes = channel_json::list<ZDLogicModel_Channel>(d, "recommendThemeList");
}
