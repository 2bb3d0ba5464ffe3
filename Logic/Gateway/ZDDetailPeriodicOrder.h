// A periodic-purchase offer of an item detail: the shopper buys a plan of several deliveries,
// choosing one of the offer's options (ZDDetailPeriodicOrderItem).
//
// Contract: plain models on the main thread, filled from the detail reply's "periodicOrder"
// object: the offer by field name, each option through its key map. Prices are in cents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"

class ZDDetailPeriodicOrderItem : public KVModel {
    DAREV_OBJECT(ZDDetailPeriodicOrderItem, KVModel);

    int periodicity = 0;           // "id": option id
    std::string periodicityName;   // "name"
    int64_t price = 0;             // one delivery, in cents
    base::Json phasePrices;        // prices by phase, as sent
    int deliveryInterval = 0;      // "deliveryId"
    std::string deliveryIntervalName;  // "deliveryUnit"
    int deliveryTimes = 0;         // deliveries in the plan

    const KeyMap* keyMapDictionary() const override;
};

class ZDDetailPeriodicOrder : public KVModel {
    DAREV_OBJECT(ZDDetailPeriodicOrder, KVModel);

    int maxPerDelivery = 0;
    int minPerDelivery = 0;
    int64_t startTime = 0;  // as sent
    int64_t endTime = 0;
    int64_t firstOrderPrice = 0;
    int payType = 0;  // 1: only the first delivery is paid now
    int64_t fixedPrice = 0;
    int buyerAmount = 0;
    int state = 0;
    std::vector<std::shared_ptr<ZDDetailPeriodicOrderItem>> itemList;  // in reply order

    const base::ClassInfo* classForKey(std::string_view key) const override;
    // The first option with the fewest deliveries (below 2147483647); null when none.
    std::shared_ptr<ZDDetailPeriodicOrderItem> getMinPeriodicOrderItem() const;
    // The first option with the most deliveries (above 0); null when none.
    std::shared_ptr<ZDDetailPeriodicOrderItem> getMaxPeriodicOrderItem() const;
};
