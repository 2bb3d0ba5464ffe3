// What the pay-an-order reply says of one order: whether it can be paid, the payment
// service's trade ids for it, the cashier page and the amount.
//
// Contract: a plain value read from the reply's "data" by hand; never logs its ids.
#pragma once

#include <string>

#include "base/Json.h"

class KVDoPayResult {
public:
    explicit KVDoPayResult(const base::Json& data);

    double price = 0;
    base::Json orderOutIds;  // as the reply gave them; null when absent
    bool canPay = false;
    base::Json orderIds;
    std::string vureroUrl;
    base::Json payPhaseIds;
    bool securityPay = true;  // the text "true", or no key at all
};
