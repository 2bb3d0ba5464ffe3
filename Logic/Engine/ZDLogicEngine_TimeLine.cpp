#include "Logic/Engine/ZDLogicEngine_TimeLine.h"

#include "Logic/Engine/ZDTimeLineResponses.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_TimeLine> ZDLogicEngine_TimeLine::sharedEngine() {
    return singleton<ZDLogicEngine_TimeLine>();
}

bool ZDLogicEngine_TimeLine::getTimeLineList(int32_t position, int32_t size, int32_t direct,
                                             const std::optional<base::Json>& tagId,
                                             const std::optional<base::Json>& categoryId,
                                             const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json params = {{"position", position}, {"size", size}, {"direct", direct}};
    if (tagId) params["tagId"] = *tagId;
    if (categoryId) params["categoryId"] = *categoryId;
    return sendApi("timeline.getList", params, kGetTimeLineList, delegate);
}

bool ZDLogicEngine_TimeLine::getTimeLineItemList(
    int64_t topicId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("timeline.getItemList", {{"id", topicId}}, kGetTimeLineItemList, delegate);
}

bool ZDLogicEngine_TimeLine::getTimeLineFiltersWithDelegatge(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("timeline.getFilters", base::Json::object(), kGetTimeLineFilters, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_TimeLine::requestSuccess(ZDURLRequest& request,
                                                                   const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kGetTimeLineFilters:
        response = std::make_shared<ZDTimeLineFiltersResponse>();
        break;
    case kGetTimeLineItemList:
        // The form follows the idiom the request was built with, whatever the reply holds.
        if (request.isIpadVersion)
            response = std::make_shared<ZDTimeLineIpadItemListResponse>();
        else
            response = std::make_shared<ZDTimeLineItemListResponse>();
        break;
    case kGetTimeLineList:
        response = std::make_shared<ZDTimeLineListResponse>();
        break;
    default:
        return nullptr;
    }
    return filledReply(std::move(response), request, document);
}
