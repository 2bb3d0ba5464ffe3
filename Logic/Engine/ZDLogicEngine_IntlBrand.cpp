#include "Logic/Engine/ZDLogicEngine_IntlBrand.h"

#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_IntlBrand> ZDLogicEngine_IntlBrand::sharedEngine() {
    return singleton<ZDLogicEngine_IntlBrand>();
}

bool ZDLogicEngine_IntlBrand::getIntlBrandsWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.intlBrands", base::Json::object(), kIntlBrands, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_IntlBrand::requestSuccess(ZDURLRequest& request,
                                                                    const base::Json& document) {
    if (request.publicCMDID != kIntlBrands) return nullptr;
    return filledReply(std::make_shared<ZDIntlBrandResponse>(), request, document);
}

std::shared_ptr<ZDLogicEngine_DarevMarketEntry> ZDLogicEngine_DarevMarketEntry::sharedEngine() {
    return singleton<ZDLogicEngine_DarevMarketEntry>();
}

bool ZDLogicEngine_DarevMarketEntry::getMarketEntry(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.queryShoppoStore", base::Json::object(), kMarketEntry, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_DarevMarketEntry::requestSuccess(
    ZDURLRequest& request, const base::Json& document) {
    if (request.publicCMDID != kMarketEntry) return nullptr;
    return filledReply(std::make_shared<ZDMarketEntryResponse>(), request, document);
}
