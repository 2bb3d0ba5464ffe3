// The small companions of the item model: one SKU of an item (KVSku), one picture of it
// (KVItemImg) and a category id with an item count (KVItemCategory).
//
// Contract: plain models on the main thread, read from the reply by field name. Decimal ids
// keep the reply's JSON value (a number, or a text as it came); null means absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVSku : public KVModel {
    DAREV_OBJECT(KVSku, KVModel);

    base::Json sku_id;  // decimal
    std::string iid;
    std::string num_iid;
    std::string properties;  // "pid:vid" pairs joined by ";"
    uint32_t quantity = 0;
    std::string price;  // yuan
    std::string outer_id;
    std::string created;
    std::string modified;
    std::string status;
};

class KVItemImg : public KVModel {
    DAREV_OBJECT(KVItemImg, KVModel);

    base::Json id;  // decimal
    std::string url;
    uint32_t position = 0;
    std::string created;
};

class KVItemCategory : public KVModel {
    DAREV_OBJECT(KVItemCategory, KVModel);

    int category_id = 0;
    int count = 0;

    // "category_id", "count".
    std::vector<std::string> keys() const override { return {"category_id", "count"}; }
};
