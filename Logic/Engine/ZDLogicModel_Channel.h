// The models of the theme and channel replies: a channel or theme entry, a discover-page
// banner, a theme category and brand, an item of a theme or channel, an album (a theme with
// its items and related themes) and a named group of channels.
//
// Reading rules of initWithDictionary(): integers and flags take the member's numeric value
// at the field's width (0 / false when missing or null); texts take the member unchanged
// (nullopt when missing or null); a list is filled with one model per object element of its
// JSON list and stays empty when the member is not a list. Ids are 64-bit inside; the wire
// form is the server's number. imageData and indexPath are never read: screens keep the
// downloaded picture and the entry's table position there.
//
// Contract: plain values made on the main thread and owned by their reply or screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Image.h"
#include "ui/IndexPath.h"

class ZDLogicModel_Channel {
public:
    ZDLogicModel_Channel() = default;
    explicit ZDLogicModel_Channel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int64_t channelId = 0;
    std::optional<std::string> name;
    std::optional<std::string> intro;
    std::optional<std::string> image;
    std::optional<std::string> headImg;
    std::optional<std::string> action;
    std::optional<std::string> contentType;
    int32_t displayType = 0;
    int32_t status = 0;
    int64_t srcId = 0;  // read as a number here, even from a text
    std::optional<std::string> srcName;
    int32_t srcType = 0;
    int64_t sort = 0;  // the paging position of the next page
    int64_t likeCnt = 0;
    int64_t count = 0;
    std::optional<std::string> algID;  // "algId"; added to the screens' page tracking
    std::shared_ptr<ui::Image> imageData;
    ui::IndexPath indexPath;
};

class ZDLogicModel_ChannelBanner {
public:
    ZDLogicModel_ChannelBanner() = default;
    explicit ZDLogicModel_ChannelBanner(const base::Json& dictionary) {
        initWithDictionary(dictionary);
    }
    void initWithDictionary(const base::Json& dictionary);

    int64_t bannerId = 0;
    std::optional<std::string> name;
    std::optional<std::string> image;
    std::optional<std::string> bannerImage;
    std::optional<std::string> action;
    std::optional<std::string> contentType;
    int32_t likecnt = 0;
    int32_t displayType = 0;
    std::shared_ptr<ui::Image> imageData;
};

// A theme category and a theme brand share this shape; only the id's name differs.
class ZDLogicModel_ChannelCategoryBase {
public:
    std::optional<std::string> name;
    std::optional<std::string> icon;
    std::optional<std::string> action;
    int32_t displayType = 0;
    int32_t flag = 0;
    ui::IndexPath indexPath;
    std::shared_ptr<ui::Image> imageData;

protected:
    void readShared(const base::Json& dictionary);
};

class ZDLogicModel_ChannelCategory : public ZDLogicModel_ChannelCategoryBase {
public:
    ZDLogicModel_ChannelCategory() = default;
    explicit ZDLogicModel_ChannelCategory(const base::Json& dictionary) {
        initWithDictionary(dictionary);
    }
    void initWithDictionary(const base::Json& dictionary);

    int64_t categoryId = 0;
};

class ZDLogicModel_ChannelBrand : public ZDLogicModel_ChannelCategoryBase {
public:
    ZDLogicModel_ChannelBrand() = default;
    explicit ZDLogicModel_ChannelBrand(const base::Json& dictionary) {
        initWithDictionary(dictionary);
    }
    void initWithDictionary(const base::Json& dictionary);

    int64_t brandId = 0;
};

class ZDLogicModel_ChannelItem {
public:
    ZDLogicModel_ChannelItem() = default;
    explicit ZDLogicModel_ChannelItem(const base::Json& dictionary) {
        initWithDictionary(dictionary);
    }
    void initWithDictionary(const base::Json& dictionary);

    int64_t iId = 0;
    int64_t itemId = 0;
    std::optional<std::string> title;
    std::optional<std::string> intro;
    std::optional<std::string> image;
    int64_t imgWidth = 0;   // half the server's value, truncated toward zero
    int64_t imgHeight = 0;  // likewise
    std::optional<std::string> price;  // "-" shown as "~"; nullopt when missing or empty
    std::optional<std::string> brand;
    int64_t categoryId = 0;
    std::optional<std::string> tags;
    int64_t themeId = 0;
    std::optional<std::string> themeName;
    int32_t status = 0;
    int64_t likeCnt = 0;
    bool isLiked = false;
    int64_t sort = 0;
    std::optional<std::string> srcId;  // a text here
    std::optional<std::string> srcName;
    int32_t srcType = 0;
    std::optional<std::string> gmtCreate;
    std::optional<std::string> gmtModified;
    std::shared_ptr<ui::Image> imageData;
    ui::IndexPath indexPath;
};

class ZDLogicModel_Album {
public:
    ZDLogicModel_Album() = default;
    explicit ZDLogicModel_Album(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int64_t albumId = 0;
    std::optional<std::string> name;
    std::optional<std::string> intro;
    std::optional<std::string> image;
    std::optional<std::string> headImg;
    std::optional<std::string> action;
    std::optional<std::string> srcId;
    std::optional<std::string> srcName;
    int32_t srcType = 0;
    int32_t status = 0;
    int64_t categoryId = 0;
    int32_t count = 0;
    int32_t likecnt = 0;
    int32_t sort = 0;
    std::optional<std::string> gmtCreate;
    std::optional<std::string> gmtModified;
    std::vector<std::shared_ptr<ZDLogicModel_ChannelItem>> items;           // "itemList"
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> recommendThemes;    // "recommendThemeList"
};

// Filled by the channel-group reply from one of its rows.
class ZDLogicModel_ChannelGroup {
public:
    std::optional<std::string> groupName;
    std::vector<std::shared_ptr<ZDLogicModel_Channel>> channels;
    std::optional<std::string> gmtCreate;
    std::optional<std::string> gmtModified;
};

namespace channel_json {

// One model per object element of object[key]; empty when that is not a list.
template <class Model>
std::vector<std::shared_ptr<Model>> list(const base::Json& object, const char* key) {
    std::vector<std::shared_ptr<Model>> models;
    if (!object.is_object()) return models;
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return models;
    for (const base::Json& element : *found)
        if (element.is_object()) models.push_back(std::make_shared<Model>(element));
    return models;
}

}  // namespace channel_json
