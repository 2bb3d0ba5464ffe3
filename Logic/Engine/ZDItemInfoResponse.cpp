#include "Logic/Engine/ZDItemInfoResponse.h"

#include "Logic/Engine/ZDLogicEngine_Item.h"
#include "base/JsonRead.h"

namespace item_info {

template <class Model>
std::vector<std::shared_ptr<Model>> modelsOf(const base::Json& list) {
    std::vector<std::shared_ptr<Model>> models;
    for (const base::Json& element : list)
        models.push_back(std::make_shared<Model>(element));
    return models;
}

// A price text as the number it begins with; zero for none.
bool readsAsZero(const std::optional<std::string>& price) {
    return !price || base::doubleValue(base::Json(*price)) == 0;
}

}  // namespace item_info

ZDLocPriceModel::ZDLocPriceModel(const base::Json& dictionary)
    : location(base::jsonInt(dictionary, "location")), price(base::jsonInt64(dictionary, "price")) {}

ZDSalesAreaRestrictionModel::ZDSalesAreaRestrictionModel(const base::Json& dictionary)
    : restriction(base::jsonBool(dictionary, "restriction")),
      allAreaSales(base::jsonBool(dictionary, "allAreaSales")),
      skuPrices(ZDLogicEngine_Item::toAreaSkuPriceDic(base::jsonObject(dictionary, "skuPrices"))) {
    if (const base::Json& areas = replyMember(dictionary, "salesArea"); areas.is_array()) salesArea = areas;
}

ZDUniqueServiceModel::ZDUniqueServiceModel(const base::Json& dictionary)
    : uniqueId(base::jsonInt64(dictionary, "uniqueId")),
      uniqueName(base::jsonOptionalString(dictionary, "uniqueName")),
      autoSelected(base::jsonBool(dictionary, "autoSelect")),
      free(base::jsonBool(dictionary, "free")) {}

ZDServiceInfoModel::ZDServiceInfoModel(const base::Json& dictionary)
    : sid(base::jsonInt64(dictionary, "id")),
      multiSelect(base::jsonBool(dictionary, "multiSelect")),
      free(base::jsonBool(dictionary, "free")),
      icon(base::jsonOptionalString(dictionary, "icon")),
      link(base::jsonOptionalString(dictionary, "link")),
      spuId(base::jsonInt64(dictionary, "spuId")),
      spuName(base::jsonOptionalString(dictionary, "spuName")),
      uniqueServices(item_info::modelsOf<ZDUniqueServiceModel>(base::jsonArray(dictionary, "uniqueServices"))) {}

ZDSkuUniqueServiceModel::ZDSkuUniqueServiceModel(const base::Json& dictionary)
    : uniqueId(base::jsonInt64(dictionary, "uniqueId")),
      price(base::jsonOptionalString(dictionary, "price")),
      viewPrice(base::jsonOptionalString(dictionary, "viewPrice")) {}

ZDSkuService::ZDSkuService(const base::Json& dictionary)
    : sid(base::jsonInt64(dictionary, "id")),
      price(base::jsonOptionalString(dictionary, "price")),
      viewPrice(base::jsonOptionalString(dictionary, "viewPrice")),
      uniqueServices(item_info::modelsOf<ZDSkuUniqueServiceModel>(base::jsonArray(dictionary, "uniqueServices"))) {}

bool ZDSkuService::isFreeService() const {
    if (uniqueServices.empty()) return item_info::readsAsZero(price);
    return uniqueServices.size() == 1 && item_info::readsAsZero(uniqueServices.front()->price);
}

std::string ZDSkuService::description() const {
    std::string text = std::to_string(sid) + " (";
    for (size_t at = 0; at < uniqueServices.size(); ++at) {
        const ZDSkuUniqueServiceModel& option = *uniqueServices[at];
        if (at > 0) text += ", ";
        text += std::to_string(option.uniqueId) + " " + option.price.value_or("") + "/" +
                option.viewPrice.value_or("");
    }
    return text + ")";
}

ZDServiceDataModel::ZDServiceDataModel(const base::Json& dictionary)
    : division(base::jsonInt(dictionary, "division")),
      success(base::jsonBool(dictionary, "success")),
      type(base::jsonOptionalString(dictionary, "type")),
      service3c(item_info::modelsOf<ZDServiceInfoModel>(base::jsonArray(dictionary, "service3c"))) {
    for (const auto& [sku, list] : base::jsonObject(dictionary, "skuServices").items()) {
        std::vector<std::shared_ptr<ZDSkuService>>& services = skuServices[sku];
        if (!list.is_array()) continue;
        for (const base::Json& element : list) {
            auto service = std::make_shared<ZDSkuService>(element);
            if (service->isFreeService())
                services.insert(services.begin(), std::move(service));
            else
                services.push_back(std::move(service));
        }
    }
}

ZDSkuStockModel::ZDSkuStockModel(const base::Json& dictionary)
    : quantity(base::jsonInt(dictionary, "quantity")), type(base::jsonOptionalString(dictionary, "type")) {}

ZDStockDataModel::ZDStockDataModel(const base::Json& dictionary)
    : quantity(base::jsonInt(dictionary, "quantity")), type(base::jsonOptionalString(dictionary, "type")) {
    for (const auto& [sku, value] : base::jsonObject(dictionary, "skuStock").items())
        skuStock[sku] = std::make_shared<ZDSkuStockModel>(value);
}
