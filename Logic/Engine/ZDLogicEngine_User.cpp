#include "Logic/Engine/ZDLogicEngine_User.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_User> ZDLogicEngine_User::sharedEngine() {
    return singleton<ZDLogicEngine_User>();
}

bool ZDLogicEngine_User::getDarevPointWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("user.point", base::Json::object(), kDarevPoint, delegate);
}

bool ZDLogicEngine_User::getDarevMemberWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("user.member", base::Json::object(), kDarevMember, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_User::requestSuccess(ZDURLRequest& request,
                                                               const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    std::shared_ptr<ZDResponse> response;
    if (request.publicCMDID == kDarevPoint) {
        auto point = std::make_shared<ZDDarevPointResponse>();
        point->point = base::jsonInt(data, "availablePoints");
        response = point;
    } else if (request.publicCMDID == kDarevMember) {
        auto member = std::make_shared<ZDDarevMemberResponse>();
        member->activeStatus = base::jsonInt(data, "activeStatus");
        response = member;
    } else {
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
