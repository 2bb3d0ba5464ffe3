#include "Logic/Engine/ZDLogicEngine_Banner.h"

#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_Banner> ZDLogicEngine_Banner::sharedEngine() {
    return singleton<ZDLogicEngine_Banner>();
}

bool ZDLogicEngine_Banner::getBannerListDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("banner.getBannerList", base::Json::object(), kGetBannerList, delegate);
}

bool ZDLogicEngine_Banner::getBannerItem(int64_t activityId,
                                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                                         std::any userInfo) {
    return sendApi("banner.getBannerItem", {{"id", activityId}}, kGetBannerItem, delegate,
                   std::move(userInfo));
}

bool ZDLogicEngine_Banner::getBannerIndexList(
    int64_t position, int32_t size, int32_t direct,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("banner.activeList",
                   {{"position", position}, {"size", size}, {"direct", direct}},
                   kGetBannerIndexList, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Banner::requestSuccess(ZDURLRequest& request,
                                                                 const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kGetBannerIndexList:
        response = std::make_shared<ZDBannerIndexListResponse>();
        break;
    case kGetBannerItem:
        // The form follows the idiom the request was built with, whatever the reply holds.
        if (request.isIpadVersion)
            response = std::make_shared<ZDBannerIpadItemResponseV1>();
        else
            response = std::make_shared<ZDBannerItemResponse>();
        break;
    case kGetBannerList:
        response = std::make_shared<ZDBannerListResponse>();
        break;
    default:
        return nullptr;
    }
    return filledReply(std::move(response), request, document);
}
