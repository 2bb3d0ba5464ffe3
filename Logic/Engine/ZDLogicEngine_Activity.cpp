#include "Logic/Engine/ZDLogicEngine_Activity.h"

#include "Logic/Engine/ZDActivityResponses.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_Activity> ZDLogicEngine_Activity::sharedEngine() {
    return singleton<ZDLogicEngine_Activity>();
}

bool ZDLogicEngine_Activity::getActivityList(
    const std::string& activityListId, uint64_t position, int32_t size,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("activity.getActivityList",
                   {{"id", activityListId}, {"position", position}, {"size", size}},
                   kGetActivityList, delegate);
}

bool ZDLogicEngine_Activity::getActivityItemList(
    const std::string& activityId, uint64_t position, int32_t size,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("activity.getActivityItemList",
                   {{"id", activityId}, {"position", position}, {"size", size}},
                   kGetActivityItemList, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Activity::requestSuccess(ZDURLRequest& request,
                                                                   const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kGetActivityList:
        response = std::make_shared<ZDActivityListResponse>();
        break;
    case kGetActivityItemList:
        response = std::make_shared<ZDActivityItemListResponse>();
        break;
    default:
        return nullptr;
    }
    return filledReply(std::move(response), request, document);
}
