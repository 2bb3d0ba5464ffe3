#include "Logic/Engine/KVBagGroup.h"

#include "Assist/CollectionEX.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVBagGroupInfo, DAREV_PROPERTY(groupTitle), DAREV_PROPERTY(groupDesc), DAREV_PROPERTY(groupId),
               DAREV_PROPERTY(groupType), DAREV_PROPERTY(groupPromotionInfo));
DAREV_REGISTER(KVBagGroupItemDisplayPart, DAREV_PROPERTY(title), DAREV_PROPERTY(pic), DAREV_PROPERTY(quantity),
               DAREV_PROPERTY(weight), DAREV_PROPERTY(skuInfo), DAREV_PROPERTY(serviceInfo));
DAREV_REGISTER(KVBagGroupItemPrice, DAREV_PROPERTY(originalPrice), DAREV_PROPERTY(unitPrice),
               DAREV_PROPERTY(descendPrice), DAREV_PROPERTY(tprice), DAREV_PROPERTY(save));
DAREV_REGISTER(KVBagGroupItemShop, DAREV_PROPERTY(sellerId), DAREV_PROPERTY(shopName));
DAREV_REGISTER(KVBagGroupItemHiddenPartAmount, DAREV_PROPERTY(now), DAREV_PROPERTY(max), DAREV_PROPERTY(multiple),
               DAREV_PROPERTY(limit));
DAREV_REGISTER(KVBagGroupItemHiddenPart, DAREV_PROPERTY(isMarket), DAREV_PROPERTY(cartId), DAREV_PROPERTY(itemId),
               DAREV_PROPERTY(skuId), DAREV_PROPERTY(serviceId), DAREV_PROPERTY(divisionCode),
               DAREV_PROPERTY(maxQuantity), DAREV_PROPERTY(unionId), DAREV_PROPERTY(amount));
DAREV_REGISTER(KVBagGroupItem, DAREV_PROPERTY(itemDisplayPart), DAREV_PROPERTY(price), DAREV_PROPERTY(shop),
               DAREV_PROPERTY(itemHiddenPart), DAREV_PROPERTY(additionalDisplayPart));
DAREV_REGISTER(KVBagGroup, DAREV_PROPERTY(groupInfo), DAREV_PROPERTY(itemList));
DAREV_REGISTER(KVUpdateBagGroupItem, DAREV_PROPERTY(cartId), DAREV_PROPERTY(descendPrice),
               DAREV_PROPERTY(originalPrice), DAREV_PROPERTY(tprice), DAREV_PROPERTY(unitPrice));
DAREV_REGISTER(KVUpdateBagGroup, DAREV_PROPERTY(groupId), DAREV_PROPERTY(itemList), DAREV_PROPERTY(darevPromoInfo));

namespace bag_group {

// The member as a dictionary to build a part from; null (an empty part) for anything else.
const base::Json& objectMember(const base::Json& dictionary, const char* key) {
    static const base::Json none;
    if (!dictionary.is_object()) return none;
    auto found = dictionary.find(key);
    return found != dictionary.end() && found->is_object() ? *found : none;
}

}  // namespace bag_group

bool KVBagGroupItemHiddenPart::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    amount = KVModel::modelWithJSON<KVBagGroupItemHiddenPartAmount>(bag_group::objectMember(dictionary, "amount"));
    return true;
}

bool KVBagGroupItem::initWithDictionary(const base::Json& dictionary) {
    setup();
    itemDisplayPart =
        KVModel::modelWithJSON<KVBagGroupItemDisplayPart>(bag_group::objectMember(dictionary, "itemDisplayPart"));
    price = KVModel::modelWithJSON<KVBagGroupItemPrice>(bag_group::objectMember(dictionary, "price"));
    shop = KVModel::modelWithJSON<KVBagGroupItemShop>(bag_group::objectMember(dictionary, "shop"));
    itemHiddenPart =
        KVModel::modelWithJSON<KVBagGroupItemHiddenPart>(bag_group::objectMember(dictionary, "itemHiddenPart"));
    if (dictionary.is_object() && dictionary.contains("additionalDisplayPart") &&
        !dictionary["additionalDisplayPart"].is_null())
        additionalDisplayPart = dictionary["additionalDisplayPart"];
    return true;
}

double KVBagGroupItem::promotionPrice() const { return base::doubleValue(base::Json(price->unitPrice)); }

std::string KVBagGroupItem::skuInfoString() const {
    const base::Json& info = itemDisplayPart->skuInfo;
    if (info.is_string()) return info.get<std::string>();
    if (info.is_object()) return NSDictionaryEX::skuDictionaryToDescription(info);
    return "";
}

bool KVBagGroup::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    groupInfo = KVModel::modelWithJSON<KVBagGroupInfo>(bag_group::objectMember(dictionary, "groupInfo"));
    itemList = KVModel::modelArrayWithJSON<KVBagGroupItem>(base::jsonArray(dictionary, "itemList"));
    return true;
}

std::string KVBagGroup::allCartIds() const {
    std::string ids;
    for (size_t at = 0; at < itemList.size(); ++at) {
        if (at > 0) ids += ',';
        ids += itemList[at]->cartId();
    }
    return ids;
}

bool KVUpdateBagGroup::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    itemList = KVModel::modelArrayWithJSON<KVUpdateBagGroupItem>(base::jsonArray(dictionary, "itemList"));
    return true;
}
