#include "Logic/Engine/ZDLogicEngine_Item.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_Item> ZDLogicEngine_Item::sharedEngine() { return singleton<ZDLogicEngine_Item>(); }

void ZDLogicEngine_Item::send(int32_t command, int64_t itemId, int32_t location, const base::Json* skuPrices,
                              int queryMask, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json data = {{"itemId", itemId}, {"location", location}};
    if (skuPrices) data["skuPrices"] = skuPrices->is_null() ? base::Json("") : *skuPrices;
    data["queryMask"] = queryMask;
    sendApi("item.info", data, command, delegate);
}

void ZDLogicEngine_Item::getItemInfo(int64_t itemId, int32_t location, const base::Json& skuPrices,
                                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    send(kItemInfo, itemId, location, &skuPrices, 0, delegate);
}

void ZDLogicEngine_Item::getBuyMark(int64_t itemId, int32_t location,
                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    send(kItemInfo, itemId, location, nullptr, 8, delegate);
}

void ZDLogicEngine_Item::changeLocation(int64_t itemId, int32_t location, const base::Json& skuPrices,
                                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    send(kChangeLocation, itemId, location, &skuPrices, 3, delegate);
}

ZDLocPriceList ZDLogicEngine_Item::toLocPriceList(const base::Json& list) {
    ZDLocPriceList prices;
    if (!list.is_array()) return prices;
    for (const base::Json& element : list)
        prices.push_back(std::make_shared<ZDLocPriceModel>(element));
    return prices;
}

std::map<std::string, ZDLocPriceList> ZDLogicEngine_Item::toAreaSkuPriceDic(const base::Json& dictionary) {
    std::map<std::string, ZDLocPriceList> prices;
    if (!dictionary.is_object()) return prices;
    for (const auto& [sku, list] : dictionary.items())
        prices[sku] = toLocPriceList(list);
    return prices;
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Item::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    const int32_t command = request.publicCMDID;
    if (command != kItemInfo && command != kChangeLocation) return nullptr;
    const base::Json& data = base::jsonObject(document, "data");
    auto response = std::make_shared<ZDItemInfoResponse>();
    response->publicCMDID = command;
    response->service = std::make_shared<ZDServiceDataModel>(base::jsonObject(data, "service"));
    response->stock = std::make_shared<ZDStockDataModel>(base::jsonObject(data, "stock"));
    if (command == kItemInfo) {
        response->salesAreaRestriction =
            std::make_shared<ZDSalesAreaRestrictionModel>(base::jsonObject(data, "salesAreaRestriction"));
        response->buyMark = base::jsonInt(data, "buyMark");
    }
    return response;
}
