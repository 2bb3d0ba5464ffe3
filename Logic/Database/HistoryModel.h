// A browsing-history record: what the shopper opened (type 2 a shop, else an item), its name,
// picture address and id, and for an item the facts its row shows ("price", "priceOri",
// "soldCount", "shipping", "location" in `extend`).
//
// Contract: a plain value.
#pragma once

#include <cstdint>
#include <string>

#include "base/Json.h"

class HistoryModel {
public:
    int type = 0;
    std::string name;
    std::string image;
    int64_t dataId = 0;
    base::Json extend = base::Json::object();
};
