#include "Logic/Engine/ZDLogicEngine_Advertisement.h"

#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_Advertisement> ZDLogicEngine_Advertisement::sharedEngine() {
    return singleton<ZDLogicEngine_Advertisement>();
}

bool ZDLogicEngine_Advertisement::getAdvertisements(int32_t type,
                                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.ad", base::Json{{"aType", type}}, kAdvertisements, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Advertisement::requestSuccess(ZDURLRequest& request,
                                                                        const base::Json& document) {
    if (request.publicCMDID != kAdvertisements) return nullptr;
    auto reply = std::static_pointer_cast<ZDGetAdvertisementResponse>(
        filledReply(std::make_shared<ZDGetAdvertisementResponse>(), request, document));
    ZDLocalAdvertisementManager::sharedManager()->reloadData(reply->advertisements);
    return reply;
}
