// The SKU cascade of an item detail: sale properties whose values depend on the value chosen
// one level up. The root property ids, the depth of the cascade under each root, and the
// choices of each level: skuCascadeMap holds, under a root property id, the choices of the
// first level and, under a choice's valueId, the choices of the level below it. The chosen
// choices' propertyValueId pairs joined by ";" make the SKU path.
//
// Contract: plain models on the main thread, read from the detail's "cascadeInfo" object by
// field name. After reading, topSkuPVMap and skuCascadeMap are always present (empty when
// their member is absent), each key holding its array read into KVCascadePropertyEX.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

// One choice of a cascade level.
class KVCascadePropertyEX : public KVModel {
    DAREV_OBJECT(KVCascadePropertyEX, KVModel);

    std::string valueId;          // the key of the next level's choices in skuCascadeMap
    std::string propertyValueId;  // the choice as a path pair "<property>:<value>"
    std::string propertyText;
    std::string actualValueText;
};

class KVCascadeInfo : public KVModel {
    DAREV_OBJECT(KVCascadeInfo, KVModel);

    using Levels = std::map<std::string, std::vector<std::shared_ptr<KVCascadePropertyEX>>>;

    base::Json rootPropIds;      // texts, as sent
    base::Json casPropDepthMap;  // root property id -> number of levels, as sent
    Levels topSkuPVMap;
    Levels skuCascadeMap;

    bool initWithDictionary(const base::Json& dictionary) override;
    // True when rootPropIds holds the (non-empty) text.
    bool isRootProperty(const std::string& propertyId) const;
};
