#include "Logic/Engine/ZDLogicEngine_Price.h"

#include "Logic/Engine/ZDPriceItemModel.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_Price> ZDLogicEngine_Price::sharedEngine() {
    return singleton<ZDLogicEngine_Price>();
}

bool ZDLogicEngine_Price::sendPriceQueryWithGtin(
    const std::optional<std::string>& gtin, std::optional<int64_t> page,
    std::optional<int64_t> size, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json params = base::Json::object();
    if (gtin) params["gtin"] = *gtin;
    params["page"] = page.value_or(1);
    params["size"] = size.value_or(10);
    return sendApi("barcode.scan", params, kPriceQuery, delegate);
}

bool ZDLogicEngine_Price::sendPriceQuery(const std::optional<std::string>& gtin,
                                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendPriceQueryWithGtin(gtin, std::nullopt, std::nullopt, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Price::requestSuccess(ZDURLRequest& request,
                                                                const base::Json& document) {
    auto response = std::make_shared<ZDPriceQueryResponse>();
    response->publicCMDID = request.publicCMDID;
    response->initWithDictionary(base::jsonObject(document, "data"));
    return response;
}
