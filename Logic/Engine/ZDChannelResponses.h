// The replies of the theme and channel engine. Each is filled by initWithDictionary() from
// the reply's "data" object by the reading rules of ZDLogicModel_Channel.h: lists are never
// absent, only empty.
//
// Contract: plain values made on the main thread by ZDLogicEngine_Channel and owned by the
// caller; publicCMDID names the command they answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "Logic/Engine/ZDResponse.h"

class ZDChannelGroupResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_ChannelGroup>> channelGroups;  // "rows"
};

// The items of a channel, with the channel's own description.
class ZDChannelItemsResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    int64_t channelId = 0;
    std::optional<std::string> name;
    std::optional<std::string> intro;
    std::optional<std::string> image;
    std::optional<std::string> headImg;
    int32_t type = 0;
    int32_t displayType = 0;
    std::optional<std::string> srcId;
    std::optional<std::string> srcName;
    int32_t srcType = 0;
    std::optional<std::string> gmtCreate;
    std::optional<std::string> gmtModified;
    bool hasMore = false;  // a further page of items exists
    std::vector<std::shared_ptr<ZDLogicModel_ChannelItem>> items;  // "itemList"
};

class ZDAlbumResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::shared_ptr<ZDLogicModel_Album> album;  // the whole "data"
};

// The themes of a channel or of a source.
class ZDCategoryThemesResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    bool hasMore = false;
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;  // "rows"
};

class ZDFindThemesResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;         // "find"
    std::vector<std::shared_ptr<ZDLogicModel_ChannelBanner>> banners;  // "banner"
};

class ZDFindThemeDetailsResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;  // "rows"
};

class ZDHotThemesResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;  // "rows"
};

class ZDThemeCategoryListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_ChannelCategory>> categories;  // "rows"
};

class ZDThemeBrandListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    std::vector<std::shared_ptr<ZDLogicModel_ChannelBrand>> brands;  // "rows"
};
