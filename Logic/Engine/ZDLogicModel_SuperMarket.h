// One of the marketplace's own supermarket shops with its free-shipping steps, and one step.
//
// Contract: plain value objects used on the main thread. A shop is built from an element of
// the app server's "oss.config" reply (modelWithDictionary) or revived from a keyed archive
// under the keys "name", "shopId" and "steps".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

// One step: shipping is free from `price` yuan for an order weighing up to `weight` kg.
struct ZDSuperMarketLogisticStep {
    double price = 0;
    double weight = 0;
    bool operator==(const ZDSuperMarketLogisticStep&) const = default;
};

class ZDLogicModel_SuperMarket : public base::Object {
    DAREV_OBJECT(ZDLogicModel_SuperMarket, base::Object);

    std::string name;
    std::string shopId;  // decimal digits
    // "<price>,<weight>;" per step, in order: "88,10;200,20;".
    std::string steps;

    ZDLogicModel_SuperMarket() = default;

    static std::shared_ptr<ZDLogicModel_SuperMarket> modelWithName(const std::string& name, const std::string& shopId,
                                                                   const std::string& steps);
    // From a reply element: "tpId" (a number or a text) as a 64-bit integer in decimal,
    // "shopName", "steps".
    static std::shared_ptr<ZDLogicModel_SuperMarket> modelWithDictionary(const base::Json& element);

    // The steps in text order; a piece that is not exactly "<price>,<weight>" is skipped.
    std::vector<ZDSuperMarketLogisticStep> getLogisticSteps() const;
    std::string description() const;
};
