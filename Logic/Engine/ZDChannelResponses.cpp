#include "Logic/Engine/ZDChannelResponses.h"

#include "base/JsonRead.h"

using channel_json::list;

void ZDChannelGroupResponse::initWithDictionary(const base::Json& data) {
    channelGroups.clear();
    for (const base::Json& row : base::jsonArray(data, "rows")) {
        if (!row.is_object()) continue;
        auto group = std::make_shared<ZDLogicModel_ChannelGroup>();
        group->groupName = base::jsonOptionalString(row, "groupName");
        group->gmtCreate = base::jsonOptionalString(row, "gmtCreate");
        group->gmtModified = base::jsonOptionalString(row, "gmtModified");
        group->channels = list<ZDLogicModel_Channel>(row, "content");
        channelGroups.push_back(std::move(group));
    }
}

void ZDChannelItemsResponse::initWithDictionary(const base::Json& data) {
    channelId = base::jsonInt64(data, "channelId");
    name = base::jsonOptionalString(data, "name");
    intro = base::jsonOptionalString(data, "intro");
    image = base::jsonOptionalString(data, "image");
    headImg = base::jsonOptionalString(data, "headImg");
    type = base::jsonInt(data, "type");
    displayType = base::jsonInt(data, "displayType");
    srcId = base::jsonOptionalString(data, "srcId");
    srcName = base::jsonOptionalString(data, "srcName");
    srcType = base::jsonInt(data, "srcType");
    gmtCreate = base::jsonOptionalString(data, "gmtCreate");
    gmtModified = base::jsonOptionalString(data, "gmtModified");
    hasMore = base::jsonBool(data, "hasMore");
    items = list<ZDLogicModel_ChannelItem>(data, "itemList");
}

void ZDAlbumResponse::initWithDictionary(const base::Json& data) {
    album = std::make_shared<ZDLogicModel_Album>(data);
}

void ZDCategoryThemesResponse::initWithDictionary(const base::Json& data) {
    hasMore = base::jsonBool(data, "hasMore");
    themes = list<ZDLogicModel_Channel>(data, "rows");
}

void ZDFindThemesResponse::initWithDictionary(const base::Json& data) {
    themes = list<ZDLogicModel_Channel>(data, "find");
    banners = list<ZDLogicModel_ChannelBanner>(data, "banner");
}

void ZDFindThemeDetailsResponse::initWithDictionary(const base::Json& data) {
    themes = list<ZDLogicModel_Channel>(data, "rows");
}

void ZDHotThemesResponse::initWithDictionary(const base::Json& data) {
    themes = list<ZDLogicModel_Channel>(data, "rows");
}

void ZDThemeCategoryListResponse::initWithDictionary(const base::Json& data) {
    categories = list<ZDLogicModel_ChannelCategory>(data, "rows");
}

void ZDThemeBrandListResponse::initWithDictionary(const base::Json& data) {
    brands = list<ZDLogicModel_ChannelBrand>(data, "rows");
}
