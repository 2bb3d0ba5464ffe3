// The SKU cascade of an item detail: the root property ids, the depth of each cascading
// property, the top SKU property values and the cascade map, as the detail's "cascadeInfo"
// object gives them. The SKU table only stores it; the cascading picker reads it.
//
// Contract: a plain model on the main thread, read from the reply by field name; each member
// keeps the reply's JSON value as it came (null when absent).
#pragma once

#include "SDK/Gateway/KVModel.h"

class KVCascadeInfo : public KVModel {
    DAREV_OBJECT(KVCascadeInfo, KVModel);

    base::Json rootPropIds;
    base::Json casPropDepthMap;
    base::Json topSkuPVMap;
    base::Json skuCascadeMap;
};
