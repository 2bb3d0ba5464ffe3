#include "Logic/Engine/ZDLogicEngine_ShopShowCase.h"

#include "Logic/Engine/ZDShopShowCaseResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_ShopShowCase> ZDLogicEngine_ShopShowCase::sharedEngine() {
    return singleton<ZDLogicEngine_ShopShowCase>();
}

bool ZDLogicEngine_ShopShowCase::getShowCaseListWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate, const std::string& sellerId,
    const std::string& shopId) {
    base::Json params = base::Json::object();
    if (!sellerId.empty()) params["sellerId"] = sellerId;
    if (!shopId.empty()) params["shopId"] = shopId;
    return sendApi("showcase.showcaseList", params, kShowCaseList, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_ShopShowCase::requestSuccess(ZDURLRequest& request,
                                                                       const base::Json& document) {
    if (request.publicCMDID != kShowCaseList) return nullptr;
    auto reply = filledReply(std::make_shared<ZDShopShowCaseResponse>(), request, document);
    reply->responseData = document;
    return reply;
}
