// The app's payment settings pointed at a sandbox's cashier road (its address, gateway path
// and signing key): its gateway and help page, with no outside cashier hosts. For tests that
// pay.
#pragma once

#include <string>

#include "base/Json.h"

namespace test {

inline base::Json cashierPaymentSettings(const std::string& baseURL, const std::string& gatewayPath,
                                         const std::string& publicKeyPem) {
    return {{"gatewayURL", baseURL + gatewayPath},
            {"homePageURL", baseURL + "/cashier/help"},
            {"publicHost", "127.0.0.1"},
            {"cashierHosts", base::Json::array()},
            {"servicePublicKey", publicKeyPem}};
}

}  // namespace test
