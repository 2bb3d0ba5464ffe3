// An item's SKU properties as its props_name, property_alias and SKUs describe them: one
// property value (KVPropValue) and one property with its values in order (KVPropList).
// KVItem::propValuesMap and KVItem::skuPropsList build them.
//
// Contract: plain models on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVPropValue : public KVModel {
    DAREV_OBJECT(KVPropValue, KVModel);

    int cid = 0;
    int pid = 0;
    std::string prop_name;  // as the item fills it: the value's name (or the seller's alias)
    int vid = 0;
    std::string name;  // as the item fills it: the property's name
    std::string name_alias;
    bool is_parent = false;
    std::string status;
    uint32_t sort_order = 0;
};

class KVPropList : public KVModel {
    DAREV_OBJECT(KVPropList, KVModel);

    int cid = 0;
    int pid = 0;
    std::string name;
    std::vector<std::shared_ptr<KVPropValue>> props;
};
