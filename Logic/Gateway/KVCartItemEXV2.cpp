#include "Logic/Gateway/KVCartItemEXV2.h"

#include "Logic/Gateway/DetailReading.h"
#include "SDK/Gateway/VADODUtility.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVCartItemEXV2, DAREV_PROPERTY(cartItemDisplayPart), DAREV_PROPERTY(cartItemHiddenPart),
               DAREV_PROPERTY(cartItemHiddenData), DAREV_PROPERTY(quantity));

namespace cart_item_v2 {

constexpr const char* kTextKeys[] = {"pic", "promPrice", "skuInfo", "title", "cartId", "itemId",
                                     "oldPrice", "skuId", "unionId", "userNumId"};

KVCartItemEXV2::Text* textField(KVCartItemEXV2& item, std::string_view key) {
    KVCartItemEXV2::Text* fields[] = {&item.pic, &item.promPrice, &item.skuInfo, &item.title, &item.cartId,
                                      &item.itemId, &item.oldPrice, &item.skuId, &item.unionId, &item.userNumId};
    for (size_t k = 0; k < std::size(kTextKeys); ++k)
        if (key == kTextKeys[k]) return fields[k];
    return nullptr;
}

std::string orEmpty(const KVCartItemEXV2::Text& text) { return text.value_or(""); }

}  // namespace cart_item_v2

void KVCartItemEXV2::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    if (!dictionary.is_object()) return;
    if (base::hasKey(dictionary, "pic")) setPic(base::jsonOptionalString(dictionary, "pic"));
    if (base::hasKey(dictionary, "cartItemDisplayPart")) setCartItemDisplayPart(dictionary["cartItemDisplayPart"]);
    if (base::hasKey(dictionary, "cartItemHiddenPart")) setCartItemHiddenPart(dictionary["cartItemHiddenPart"]);
}

void KVCartItemEXV2::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (auto* field = cart_item_v2::textField(*this, key))
        *field = detail_reading::textOf(value);
}

base::Json KVCartItemEXV2::valueForUndefinedKey(std::string_view key) const {
    auto* field = cart_item_v2::textField(const_cast<KVCartItemEXV2&>(*this), key);
    return field ? detail_reading::jsonOf(*field) : base::Json();
}

void KVCartItemEXV2::setCartItemDisplayPart(const base::Json& part) {
    cartItemDisplayPart = part;
    if (part.is_null()) return;
    setPic(base::jsonOptionalString(part, "pic"));
    promPrice = base::jsonOptionalString(part, "promPrice");
    skuInfo = base::jsonOptionalString(part, "skuInfo");
    title = base::jsonOptionalString(part, "title");
    unionId = base::jsonOptionalString(part, "unionId");
    userNumId = base::jsonOptionalString(part, "userNumId");
    if (base::hasKey(part, "quantity")) quantity = static_cast<uint32_t>(base::jsonInt64(part, "quantity"));
}

void KVCartItemEXV2::setCartItemHiddenPart(const base::Json& part) {
    cartItemHiddenPart = part;
    if (part.is_null()) return;
    cartId = base::jsonOptionalString(part, "cartId");
    itemId = base::jsonOptionalString(part, "itemId");
    oldPrice = base::jsonOptionalString(part, "oldPrice");
    skuId = base::jsonOptionalString(part, "skuId");
    unionId = base::jsonOptionalString(part, "unionId");
    userNumId = base::jsonOptionalString(part, "userNumId");
}

void KVCartItemEXV2::setPic(const Text& value) {
    if (!value) return;
    if (value->rfind("http://", 0) == 0 || value->size() < 4) {
        pic = value;
        return;
    }
    // The picture server's address of the short path's first two characters, with the rest of
    // the path (from its fourth character) in their place.
    auto url = VADODUtility::fullUrlForShortAuctionPicPath(value->substr(0, 2));
    if (!url) return;
    url->resize(url->size() - 2);
    pic = *url + value->substr(3);
}

base::Json KVCartItemEXV2::toDictionary() const {
    using cart_item_v2::orEmpty;
    base::Json display = cartItemDisplayPart;
    if (display.is_null())
        display = {{"pic", orEmpty(pic)}, {"promPrice", orEmpty(promPrice)}, {"quantity", std::to_string(static_cast<int32_t>(quantity))},
                   {"skuInfo", orEmpty(skuInfo)}, {"title", orEmpty(title)}, {"unionId", orEmpty(unionId)},
                   {"userNumId", orEmpty(userNumId)}};
    base::Json hidden = cartItemHiddenPart;
    if (hidden.is_null())
        hidden = {{"cartId", orEmpty(cartId)}, {"itemId", orEmpty(itemId)}, {"oldPrice", orEmpty(oldPrice)},
                  {"skuId", orEmpty(skuId)}, {"unionId", orEmpty(unionId)}, {"userNumId", orEmpty(userNumId)}};
    return {{"cartItemDisplayPart", display}, {"cartItemHiddenPart", hidden}};
}

void KVCartItemEXV2::processUnitPromPrice() {
    if (!promPrice || quantity == 0) return;
    promPrice = std::to_string(base::int64Value(base::Json(*promPrice)) / quantity);
}
