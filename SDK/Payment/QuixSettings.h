// Where the payment service lives and how its results are checked, from the app package's
// settings ("payment" in app_config.json): the cashier gateway's address and API namespace,
// the mobile home page the user agent is captured from, the public web host whose network
// type is reported, the hosts the web cashier's pages come from, the service's public key
// (PEM) that signs payment results, and the identifiers of the service's own apps, by which an
// URL they open is told from one another app opens.
#pragma once

#include <string>
#include <vector>

class QuixSettings final {
public:
    QuixSettings() = delete;
    static std::string gatewayURL();
    static std::string apiNamespace();
    static std::string homePageURL();
    static std::string publicHost();
    static std::vector<std::string> cashierHosts();
    static std::string servicePublicKey();
    static std::vector<std::string> appIdentifiers();
    // Whether the source application of an opened URL is one of the payment service's apps.
    static bool isPaymentApp(const std::string& sourceApplication);
};
