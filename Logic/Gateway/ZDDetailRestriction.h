// The purchase limits of an item detail: one ZDDetailAmountRestriction per SKU id, and under
// "def" the one that applies to the whole item (type 4 is the early-entry limit of a sale
// open only on the phone).
//
// Contract: plain models on the main thread, filled from the detail reply's "restriction"
// object by field name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "SDK/Gateway/KVModel.h"

class ZDDetailAmountRestriction : public KVModel {
    DAREV_OBJECT(ZDDetailAmountRestriction, KVModel);

    int remainAmount = 0;  // units the shopper may still buy
    int limitAmount = 0;   // units the shopper may buy in all
    int type = 0;          // 4: early entry of a phone-only sale
    int limitTimes = 0;    // early-entry chances allowed
    int remainTimes = 0;   // early-entry chances left
};

class ZDDetailRestriction : public KVModel {
    DAREV_OBJECT(ZDDetailRestriction, KVModel);

    // The key used for the entry of the whole item.
    static constexpr char kDefaultKey[] = "def";

    // Key (a SKU id or "def") -> limits; empty when the reply has no "skuRestrictionMap".
    std::map<std::string, std::shared_ptr<ZDDetailAmountRestriction>> skuRestrictionMap;

    // The base fill, then each value of "skuRestrictionMap" made a ZDDetailAmountRestriction.
    bool initWithDictionary(const base::Json& dictionary) override;
    // The "def" entry; null when there is none.
    std::shared_ptr<ZDDetailAmountRestriction> getDefaultAmoutRestrction() const;
};
