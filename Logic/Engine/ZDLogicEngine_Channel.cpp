#include "Logic/Engine/ZDLogicEngine_Channel.h"

#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace {

constexpr int kFindThemeCount = 9;
constexpr int kHotThemeCount = 30;

}  // namespace

std::shared_ptr<ZDLogicEngine_Channel> ZDLogicEngine_Channel::sharedEngine() {
    return singleton<ZDLogicEngine_Channel>();
}

bool ZDLogicEngine_Channel::getChannelGroupList(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.index", {{"types", {1, 2, 3, 4}}}, kChannelGroups, delegate);
}

bool ZDLogicEngine_Channel::getItemsByChannel(
    int64_t channelId, int32_t pageSize, int32_t position,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.channelItem",
                   {{"channelId", channelId}, {"size", pageSize}, {"position", position}},
                   kChannelItems, delegate);
}

bool ZDLogicEngine_Channel::getItemsByAlbum(int64_t albumId,
                                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.theme", {{"id", albumId}}, kAlbum, delegate);
}

bool ZDLogicEngine_Channel::getThemesByChannel(
    int64_t channelId, int32_t pageSize, int64_t position,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.channelTheme",
                   {{"channelId", channelId}, {"size", pageSize}, {"position", position}},
                   kChannelThemes, delegate);
}

bool ZDLogicEngine_Channel::getThemesBySource(
    const base::Json& sourceId, int32_t sourceType, int32_t pageSize, int32_t position,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.sourceTheme",
                   {{"srcId", sourceId}, {"srcType", sourceType}, {"size", pageSize},
                    {"position", position}},
                   kSourceThemes, delegate);
}

bool ZDLogicEngine_Channel::setItemLikeStatus(
    int64_t itemId, int32_t status, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.likeItem", {{"oid", itemId}, {"type", status}}, kLikeItem, delegate);
}

bool ZDLogicEngine_Channel::getFindThemeList(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.index", {{"count", kFindThemeCount}}, kFindThemes, delegate);
}

bool ZDLogicEngine_Channel::getFindThemeDetailList(
    const base::Json& themes, const std::string& /*type*/,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.findDetail", {{"param", themes}}, kFindThemeDetails, delegate);
}

bool ZDLogicEngine_Channel::getHotThemeList(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.hotTheme", {{"count", kHotThemeCount}}, kHotThemes, delegate);
}

bool ZDLogicEngine_Channel::getThemeCategoryList(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.category", base::Json::object(), kThemeCategories, delegate);
}

bool ZDLogicEngine_Channel::getThemeBrandList(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("fm.brand", base::Json::object(), kThemeBrands, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Channel::requestSuccess(ZDURLRequest& request,
                                                                  const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kLikeItem:
        response = std::make_shared<ZDResponse>();  // the payload is not read
        response->retCode = 0;
        response->publicCMDID = kLikeItem;
        return response;
    case kChannelGroups: response = std::make_shared<ZDChannelGroupResponse>(); break;
    case kChannelItems: response = std::make_shared<ZDChannelItemsResponse>(); break;
    case kAlbum: response = std::make_shared<ZDAlbumResponse>(); break;
    case kChannelThemes:
    case kSourceThemes: response = std::make_shared<ZDCategoryThemesResponse>(); break;
    case kFindThemes: response = std::make_shared<ZDFindThemesResponse>(); break;
    case kFindThemeDetails: response = std::make_shared<ZDFindThemeDetailsResponse>(); break;
    case kHotThemes: response = std::make_shared<ZDHotThemesResponse>(); break;
    case kThemeCategories: response = std::make_shared<ZDThemeCategoryListResponse>(); break;
    case kThemeBrands: response = std::make_shared<ZDThemeBrandListResponse>(); break;
    default: return nullptr;
    }
    return filledReply(std::move(response), request, document);
}
