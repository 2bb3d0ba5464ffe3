#include "Logic/Gateway/KVCartItem.h"

#include "Logic/Gateway/DetailReading.h"
#include "SDK/Gateway/VADODUtility.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVCartItem, DAREV_PROPERTY(cartId), DAREV_PROPERTY(outerId), DAREV_PROPERTY(outerIdType),
               DAREV_PROPERTY(quantity), DAREV_PROPERTY(status), DAREV_PROPERTY(stockCount),
               DAREV_PROPERTY(unitPrice), DAREV_PROPERTY(skuDO));
DAREV_REGISTER(KVCartOrderItem, DAREV_PROPERTY(freePostFee), DAREV_PROPERTY(totalFee),
               DAREV_PROPERTY(realAllTotalFee), DAREV_PROPERTY(discountFee), DAREV_PROPERTY(sellerPostFee),
               DAREV_PROPERTY(saleWinSeq), DAREV_PROPERTY(postMode), DAREV_PROPERTY(memo), DAREV_PROPERTY(anonymous));

namespace cart_item_v1 {

std::shared_ptr<KVUser> sellerOf(const base::Json& seller) {
    auto user = KVModel::model<KVUser>();
    const std::string id = base::jsonString(seller, "userId");
    if (!id.empty()) user->user_id = base::int64Value(base::Json(id));
    user->nick = base::jsonString(seller, "nick");
    user->email = base::jsonString(seller, "email");
    return user;
}

}  // namespace cart_item_v1

void KVCartItem::setFromDictionary(const base::Json& d) {
    KVModel::setFromDictionary(d);
    if (!d.is_object()) return;
    const base::Json& itemDO = base::jsonObject(d, "itemDOApi");
    seller = cart_item_v1::sellerOf(base::jsonObject(itemDO, "sellerDOApi"));
    item = KVModel::model<KVWapItem>();
    const std::string itemId = base::jsonString(itemDO, "itemId");
    if (!itemId.empty()) item->setNum_iid(base::int64Value(base::Json(itemId)));
    if (auto url = VADODUtility::fullUrlForShortAuctionPicPath(base::jsonString(itemDO, "pictUrl"))) item->setPic_url(*url);
    item->setTitle(base::jsonOptionalString(itemDO, "title"));
    item->setPrice(itemPriceString());
    item->nick = seller->nick;
    skuProps = base::Json::object();
    const base::Json& properties = base::jsonArray(base::jsonObject(d, "skuDO"), "propertyList");
    if (properties.is_array())
        for (const auto& property : properties)
            skuProps[base::jsonString(property, "propertyText")] = base::jsonString(property, "actualValueText");
}

float KVCartItem::itemPrice() const {
    return static_cast<float>(base::doubleValue(base::Json(unitPrice))) / 100.0f;
}

std::string KVCartItem::itemPriceString() const {
    return detail_reading::priceText(static_cast<double>(itemPrice()));
}

std::string KVCartItem::skuPropsString() const {
    std::string out;
    for (const auto& [name, value] : skuProps.items()) {
        if (name.empty()) continue;
        if (!out.empty()) out += ", ";
        out += name + ":" + base::stringValue(value);
    }
    return out;
}

base::Json KVCartItem::toDictionaryEX() const {
    base::Json out = base::Json::object();
    if (item) out["item"] = item->toDictionary();
    if (seller) out["seller"] = seller->toDictionary();
    if (!skuProps.empty()) out["skuProps"] = skuProps;
    const std::pair<const char*, const std::string*> texts[] = {
        {"cartId", &cartId}, {"outerId", &outerId}, {"outerIdType", &outerIdType}, {"quantity", &quantity},
        {"status", &status}, {"stockCount", &stockCount}, {"unitPrice", &unitPrice}};
    for (const auto& [key, value] : texts)
        if (!value->empty()) out[key] = *value;
    if (!skuDO.is_null()) out["skuDO"] = skuDO;
    return out;
}

std::shared_ptr<KVCartItem> KVCartItem::initWithDictionaryEX(const base::Json& d) {
    auto line = std::make_shared<KVCartItem>();
    line->KVModel::initWithDictionary(nullptr);
    line->KVModel::setFromDictionary(d);  // the plain fields by key
    line->item = KVModel::modelWithJSON<KVWapItem>(base::jsonObject(d, "item"));
    line->seller = KVModel::modelWithJSON<KVUser>(base::jsonObject(d, "seller"));
    if (base::jsonObject(d, "skuProps").is_object() && base::hasKey(d, "skuProps")) line->skuProps = d["skuProps"];
    return line;
}

bool KVCartOrderItem::initWithDictionary(const base::Json& d) {
    KVModel::initWithDictionary(d);
    items.clear();
    const base::Json& lines = base::jsonArray(d, "cartInfoListApi");
    if (lines.is_array())
        for (const auto& line : lines)
            if (auto made = KVModel::modelWithJSON<KVCartItem>(base::jsonObject(line, "cartDOApi"))) items.push_back(made);
    seller = cart_item_v1::sellerOf(base::jsonObject(d, "sellerDOApi"));
    postModes = KVModel::modelArrayWithJSON<KVCartOrderPostMode>(base::jsonArray(d, "orderPostInfoListApi"));
    selectedOrderPostMode = postModes.empty() ? "0" : postModes.front()->mode;
    return true;
}

std::shared_ptr<KVCartOrderPostMode> KVCartOrderItem::selectedPostMode() const {
    for (const auto& mode : postModes)
        if (mode->mode == selectedOrderPostMode) return mode;
    return nullptr;
}

float KVCartOrderItem::totalPostFee() const {
    if (isFreeShipping()) return 0;
    auto mode = selectedPostMode();
    return mode ? mode->postFeeValue() : 0;
}

float KVCartOrderItem::totalFeeWithPost() const {
    return static_cast<float>(base::doubleValue(base::Json(realAllTotalFee))) / 100.0f + totalPostFee();
}

std::optional<std::string> KVCartOrderItem::selectedPostModeString() const {
    if (isFreeShipping()) return "免运费";
    auto mode = selectedPostMode();
    if (!mode) return std::nullopt;
    return mode->modeString();
}
