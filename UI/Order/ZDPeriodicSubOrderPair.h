// One delivery of a periodic order, as the trade detail lists its siblings: the sub-order id,
// its place in the cycle and its arrival date ("yyyy-MM-dd").
#pragma once

#include <cstdint>
#include <string>

class ZDPeriodicSubOrderPair {
public:
    std::string orderId;
    int32_t cycleIndex = 0;
    std::string arrivalDate;
};
