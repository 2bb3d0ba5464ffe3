// One SKU of the gateway item detail (KVSkuEX) with its price lines (KVPriceUnit) and paid
// services (KVServiceUnit), and the price rule the detail shares with it.
//
// Contract: plain models on the main thread. KVSkuEX and KVServiceUnit read only their own
// keys; KVPriceUnit is filled by field name, then reads its limit keys. The SKU's own price is
// in cents; price lines are in currency units; a service's price arrives in cents and is held
// in currency units.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVPriceUnit : public KVModel {
    DAREV_OBJECT(KVPriceUnit, KVModel);

    static constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
    static constexpr char kShopVipName[] = "店铺vip";

    std::string price;  // currency units
    std::string add;
    int display = 0;
    std::string name;
    int64_t limitCount = kNoLimit;  // "limitCount" as a 32-bit integer; no limit when absent or null
    std::optional<std::string> limitDescription;  // "limitDesc"

    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVServiceUnit : public KVModel {
    DAREV_OBJECT(KVServiceUnit, KVModel);

    bool free = false;
    bool multi = false;
    double price = 0;  // the reply's cents / 100
    int64_t serId = 0;
    int64_t uniqId = 0;

    bool initWithDictionary(const base::Json& dictionary) override;
};

using KVServiceGroups = std::vector<std::vector<std::shared_ptr<KVServiceUnit>>>;

class KVSkuEX : public KVModel {
    DAREV_OBJECT(KVSkuEX, KVModel);

    using Text = std::optional<std::string>;

    bool areaSold = false;
    Text skuId;
    Text price;  // cents
    Text quantity;
    Text ppath;  // "pid:vid" components joined by ";"
    std::vector<std::shared_ptr<KVPriceUnit>> priceUnits;
    KVServiceGroups serviceUnits;
    Text pointcounts;  // no reply key fills it

    bool initWithDictionary(const base::Json& dictionary) override;

    // The first price line's price, else the own price (neither divided).
    Text skuPrice() const;
    // The price that applies, in currency units (see realPrice).
    double realPriceWithLogined(bool logined) const { return realPrice(price, priceUnits, logined); }

    // P = the own price in cents. No lines: P / 100. A first line named "店铺vip": P / 100 for a
    // logged-in shopper; for one logged out the second line's price, or P / 100 without one.
    // Otherwise the first line's price. (Logged-out shoppers see P / 100 rather than 0.)
    static double realPrice(const Text& ownPrice, const std::vector<std::shared_ptr<KVPriceUnit>>& units, bool logined);
    // An array of arrays of service objects, groups in reply order.
    static KVServiceGroups serviceGroupsOf(const base::Json& value);
};
