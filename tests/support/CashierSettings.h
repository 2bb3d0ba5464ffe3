// The app's payment settings pointed at a sandbox's cashier road: its gateway, help page and
// signing key, with no outside cashier hosts. For tests that pay.
#pragma once

#include <string>

#include "base/Json.h"
#include "sandbox/CashierRoad.h"

namespace test {

inline base::Json cashierPaymentSettings(const std::string& baseURL, const sandbox::CashierRoad& cashier) {
    return {{"gatewayURL", baseURL + sandbox::CashierRoad::kGatewayPath},
            {"homePageURL", baseURL + "/cashier/help"},
            {"publicHost", "127.0.0.1"},
            {"cashierHosts", base::Json::array()},
            {"servicePublicKey", cashier.publicKeyPem()}};
}

}  // namespace test
