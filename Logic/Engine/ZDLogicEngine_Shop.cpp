#include "Logic/Engine/ZDLogicEngine_Shop.h"

#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_Shop> ZDLogicEngine_Shop::sharedEngine() {
    return singleton<ZDLogicEngine_Shop>();
}

bool ZDLogicEngine_Shop::getMenuState(const base::Json& shopId,
                                      const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (shopId.is_null()) return false;
    base::Json params = base::Json::object();
    params["shopId"] = shopId;
    params["type"] = 0;
    return sendApi("ui.getMenuState", params, kGetMenuState, delegate);
}

bool ZDLogicEngine_Shop::getShopIdByDomain(const std::optional<std::string>& domain,
                                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (!domain) return false;
    return sendApi("shop.getShopInfoByDomain", {{"domainName", *domain}}, kGetShopIdByDomain,
                   delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Shop::requestSuccess(ZDURLRequest& request,
                                                               const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    if (request.publicCMDID == kGetMenuState)
        response = std::make_shared<ZDGetMenuStateResponse>();
    else if (request.publicCMDID == kGetShopIdByDomain)
        response = std::make_shared<ZDShopGetIdByDomainResponse>();
    else
        return nullptr;
    response->publicCMDID = request.publicCMDID;
    response->initWithDictionary(base::jsonObject(document, "data"));
    return response;
}
