#include "UI/Cart/BagModels.h"

double BagItemModel::totalServicePrice() const {
    double sum = 0;
    if (supportServices)
        for (const auto& service : *supportServices) sum += service->price;
    return sum * quantity;
}

base::Json BagItemModel::buildDeleteOperate(int count) const {
    return {{"cartId", cartId}, {"itemId", itemId}, {"skuId", skuId}, {"quantity", count == -1 ? quantity : count}};
}

std::shared_ptr<BagItemModel> BagItemModel::duplicate() const {
    auto copy = std::make_shared<BagItemModel>(*this);
    copy->cellHeight = 0;
    copy->bagGroupModel.reset();
    if (supportServices) {
        copy->supportServices.emplace();
        for (const auto& service : *supportServices)
            copy->supportServices->push_back(std::make_shared<ItemSupportServiceModel>(*service));
    }
    return copy;
}

std::vector<std::string> BagGroupModel::getAllItemCartIds() const {
    std::vector<std::string> ids;
    for (const auto& line : itemList) ids.push_back(line->cartId);
    return ids;
}

std::shared_ptr<BagGroupModel> BagGroupModel::duplicate() const {
    auto copy = std::make_shared<BagGroupModel>();
    copy->groupType = groupType;
    copy->groupId = groupId;
    copy->groupTitle = groupTitle;
    copy->relatedCartIds = relatedCartIds;
    copy->groupPromotion = groupPromotion;
    copy->groupDescriptions = groupDescriptions;
    copy->isValid = isValid;
    copy->weight = weight;
    for (const auto& line : itemList) {
        auto lineCopy = line->duplicate();
        lineCopy->bagGroupModel = copy;
        copy->itemList.push_back(std::move(lineCopy));
    }
    return copy;
}
