// The purchase the gateway trade-buy form confirms: one SKU of one item, how many, and the
// affiliate it came through. The purchase sheet leaves post and memo unset.
//
// Contract: a plain value.
#pragma once

#include <cstdint>
#include <string>

class OrderTradeModel {
public:
    std::string itemId;
    std::string skuId;
    std::string sellerId;
    std::string unionId;
    uint32_t quantity = 0;
    std::string post;
    std::string memo;
};
