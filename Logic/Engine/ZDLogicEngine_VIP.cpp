#include "Logic/Engine/ZDLogicEngine_VIP.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_VIP> ZDLogicEngine_VIP::sharedEngine() { return singleton<ZDLogicEngine_VIP>(); }

bool ZDLogicEngine_VIP::getVIPHomeListWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("darevClub.getHotList", base::Json::object(), kHomeList, delegate);
}

bool ZDLogicEngine_VIP::getVIPCouponListAtPage(int32_t page, int32_t size,
                                               const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("darevClub.getCouponList", {{"idx", page}, {"size", size}}, kCouponList, delegate);
}

bool ZDLogicEngine_VIP::receiveVIPHomeHot(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("darevClub.receiveHot", {{"activityId", activityId}}, kReceiveHot, delegate);
}

bool ZDLogicEngine_VIP::receiveVIPCoupon(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("darevClub.receiveCoupon", {{"activityId", activityId}}, kReceiveCoupon, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_VIP::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    switch (request.publicCMDID) {
    case kHomeList:
        return filledReply(std::make_shared<ZDVIPHomeListResponse>(), request, document);
    case kCouponList:
        return filledReply(std::make_shared<ZDVIPCouponListResponse>(), request, document);
    case kReceiveHot:
    case kReceiveCoupon: {
        auto response = std::make_shared<ZDResponse>();
        response->retCode = base::jsonInt(base::jsonObject(document, "ret"), "retCode");
        response->publicCMDID = request.publicCMDID;
        return response;
    }
    default:
        return nullptr;
    }
}
