// The prices an item page shows, named: the final price with its name, the reference
// (crossed-out) price with its name, the added-points text, the price tags and the counter
// price. Filled from the gateway's item detail (getDisplayPrice) or from the app server's
// (zdPriceByZdDetail).
//
// Contract: a plain value on the main thread (getDisplayPrice asks ZAPI whether a shopper is
// logged in). Texts are copied from the models as they are; a missing text is empty.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"

class KVItemDetailEX;
class ZDDetail;

class ZDPrice {
public:
    // Fills the receiver from a gateway item detail and returns it.
    ZDPrice& getDisplayPrice(const KVItemDetailEX& detail);
    static std::shared_ptr<ZDPrice> zdPriceByZdDetail(const ZDDetail& detail);

    const std::string& addPrice() const { return addPrice_; }
    const std::string& addPriceName() const { return addPriceName_; }

    std::string finalPrice;
    std::string finalPriceName;
    std::string origPrice;
    std::string origPriceName;
    base::Json priceTags;  // the item's tag texts, as sent
    std::string tagPrice;

private:
    std::string addPrice_;
    std::string addPriceName_;  // never filled
};
