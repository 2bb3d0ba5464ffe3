// One cart line of the version-2 cart layout: its display part (picture, promotion price in
// cents, quantity, SKU text, title) and hidden part (cart, item and SKU ids, old price), each
// copied into fields when set, and opaque hidden data for order creation.
//
// Contract: a plain model on the main thread. Every field can also be filled by its own key
// (the local cart file stores them so); a short picture path becomes the picture server's
// address on the way in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVCartItemEXV2 : public KVModel {
    DAREV_OBJECT(KVCartItemEXV2, KVModel);

    using Text = std::optional<std::string>;

    base::Json cartItemDisplayPart;  // null when none is stored
    base::Json cartItemHiddenPart;
    base::Json cartItemHiddenData;
    Text pic;
    Text promPrice;  // cents for the whole line
    uint32_t quantity = 0;
    Text skuInfo, title, cartId, itemId, oldPrice, skuId, unionId, userNumId;

    void setFromDictionary(const base::Json& dictionary) override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;

    // Store the part; a part that is not null also sets its fields (a missing member clears one).
    void setCartItemDisplayPart(const base::Json& part);
    void setCartItemHiddenPart(const base::Json& part);
    // nullopt changes nothing; "http://..." is kept; a short path becomes the server's address.
    void setPic(const Text& value);
    // Both parts, stored or rebuilt from the fields ("" for unset texts, quantity as "%d").
    base::Json toDictionary() const override;
    // promPrice becomes the unit price (integer division by quantity) when both are set.
    void processUnitPromPrice();
};
