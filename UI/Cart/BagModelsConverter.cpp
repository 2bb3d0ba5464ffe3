#include "UI/Cart/BagModelsConverter.h"

#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

namespace bag_converter {

std::shared_ptr<BagItemModel> lineOf(const KVBagGroupItem& item, const std::shared_ptr<BagGroupModel>& group) {
    auto line = std::make_shared<BagItemModel>();
    line->title = item.title();
    line->picUrl = item.picUrl();
    line->unitPrice = BagModelsConverter::amountOf(item.price->unitPrice);
    line->totalPrice = BagModelsConverter::amountOf(item.price->tprice);
    line->descendPrice = BagModelsConverter::amountOf(item.price->descendPrice);
    line->originalPrice = BagModelsConverter::amountOf(item.price->originalPrice);
    line->savePrice = BagModelsConverter::amountOf(item.price->save);
    line->quantity = item.quantity();
    line->skuInfo = item.skuInfoString();
    line->itemId = item.itemId();
    line->skuId = item.skuId();
    line->cartId = item.cartId();
    line->sellerId = item.sellerId();
    line->shopName = item.shopName();
    line->maxQuantity = item.itemHiddenPart->amount->max;
    line->multiple = item.itemHiddenPart->amount->multiple;
    line->isMarket = ZDShellServices::shared().isSupermarket(line->sellerId);
    line->bagGroupModel = group;
    line->isValid = group->isValid;
    return line;
}

}  // namespace bag_converter

double BagModelsConverter::amountOf(const std::string& hundredths) {
    return base::doubleValue(base::Json(hundredths)) / 100;
}

std::optional<std::vector<std::shared_ptr<ItemSupportServiceModel>>> BagModelsConverter::servicesOf(
    const base::Json& additionalDisplayPart) {
    const std::string text = base::jsonString(additionalDisplayPart, "售后服务");
    if (!base::hasKey(additionalDisplayPart, "售后服务") || !additionalDisplayPart["售后服务"].is_string() ||
        text.empty())
        return std::nullopt;
    std::vector<std::shared_ptr<ItemSupportServiceModel>> services;
    for (const std::string& piece : base::split(text, ",")) {
        const std::vector<std::string> fields = base::split(piece, ":");
        if (fields.size() < 2) continue;
        auto service = std::make_shared<ItemSupportServiceModel>();
        service->title = fields[0];
        service->price = amountOf(fields[1]);
        // An icon URL was cut at its scheme's colon by the split.
        if (fields.size() >= 4) service->picURL = fields[2] + ":" + fields[3];
        services.push_back(std::move(service));
    }
    return services;
}

std::vector<std::shared_ptr<BagGroupModel>> BagModelsConverter::convertBagListResultToGroupModels(
    const ZDCartQueryResponse& result) {
    std::vector<std::shared_ptr<BagGroupModel>> groups;
    for (const auto& source : result.validGroupList) {
        auto group = std::make_shared<BagGroupModel>();
        group->groupType = source->groupType();
        group->groupId = source->groupId();
        group->groupTitle = source->groupTitle();
        group->relatedCartIds = source->allCartIds();
        group->groupPromotion = source->groupInfo->groupPromotionInfo;
        group->groupDescriptions = source->groupInfo->groupDesc;
        group->isValid = true;
        group->weight = group->groupType == "shop" && ZDShellServices::shared().isSupermarket(group->groupId) ? 2 : 1;
        for (const auto& item : source->itemList) {
            auto line = bag_converter::lineOf(*item, group);
            line->weight = item->itemDisplayPart->weight;
            line->limit = item->itemHiddenPart->amount->limit;
            if (line->limit >= 1 && line->quantity > line->limit) line->quantity = line->limit;
            line->isCombo = group->groupType == "combo";
            line->supportServices = servicesOf(item->additionalDisplayPart);
            group->itemList.push_back(std::move(line));
        }
        groups.push_back(std::move(group));
    }
    if (result.invalidGroup) {
        const KVBagGroup& source = *result.invalidGroup;
        auto group = std::make_shared<BagGroupModel>();
        group->isValid = false;
        group->groupId = source.groupId().empty() ? "0" : source.groupId();
        group->groupTitle = source.groupTitle();
        group->relatedCartIds = source.allCartIds();
        group->weight = 0;
        for (const auto& item : source.itemList) group->itemList.push_back(bag_converter::lineOf(*item, group));
        groups.push_back(std::move(group));
    }
    return groups;
}
