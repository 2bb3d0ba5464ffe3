// The directional promotion of a mobile-site item: a promotion id, a policy id, an attribute
// string ("key:value" pairs joined by ";") and a promotion price in cents.
//
// Contract: a plain model on the main thread, read from the reply by field name. The postage
// and promotion-price models extend this class with their derived texts.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVWapPromotionInfo : public KVModel {
    DAREV_OBJECT(KVWapPromotionInfo, KVModel);

    std::string promId;
    std::string policyId;
    std::string attributes;
    std::string promPrice;  // cents

    // The pairs of attributes (entries without exactly one ":" skipped), computed on the first
    // call and kept.
    const std::map<std::string, std::string>& attributesDict() const;
    // The "price_range" attribute with "-" shown as "~" (one value with two decimals when both
    // ends are equal); without it promPrice in yuan with two decimals.
    std::string priceRange() const;
    // promPrice in yuan; 0 when it is empty.
    float promotionPrice() const;
    // promPrice in yuan with two decimals; else the lower end of "price_range"; else nullopt.
    std::optional<std::string> lowerPriceOfRange() const;

private:
    mutable std::optional<std::map<std::string, std::string>> attributesDict_;
};
