// The theme and channel engine: channel groups, the items and themes of a channel, the items
// of an album (theme), found, hot and per-source themes, theme categories and brands, and
// liking an item, over the app server's "fm." apis. Replies are the classes of
// ZDChannelResponses.h; a like is answered by a plain reply with retCode 0.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Channel : public ZDLogicEngine {
public:
    static constexpr int32_t kChannelGroups = 1700;
    static constexpr int32_t kChannelItems = 1701;
    static constexpr int32_t kAlbum = 1702;
    static constexpr int32_t kChannelThemes = 1703;
    static constexpr int32_t kSourceThemes = 1704;
    static constexpr int32_t kLikeItem = 1705;
    static constexpr int32_t kFindThemes = 1706;
    static constexpr int32_t kFindThemeDetails = 1707;
    static constexpr int32_t kHotThemes = 1708;
    static constexpr int32_t kThemeCategories = 1709;
    static constexpr int32_t kThemeBrands = 1710;

    static std::shared_ptr<ZDLogicEngine_Channel> sharedEngine();

    bool getChannelGroupList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // `position` 0 asks for the first page; a further page starts after the last shown sort.
    bool getItemsByChannel(int64_t channelId, int32_t pageSize, int32_t position,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getItemsByAlbum(int64_t albumId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getThemesByChannel(int64_t channelId, int32_t pageSize, int64_t position,
                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // The source id goes as given (any JSON value).
    bool getThemesBySource(const base::Json& sourceId, int32_t sourceType, int32_t pageSize,
                           int32_t position, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool setItemLikeStatus(int64_t itemId, int32_t status,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getFindThemeList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // `themes` holds {"contentType", "id"} objects and is sent unchanged; `type` is not sent.
    bool getFindThemeDetailList(const base::Json& themes, const std::string& type,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getHotThemeList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getThemeCategoryList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getThemeBrandList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
