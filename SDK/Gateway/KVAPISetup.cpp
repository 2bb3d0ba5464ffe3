#include "SDK/Gateway/KVAPISetup.h"

#include <mutex>

#include "base/Exception.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Utf16.h"

namespace {

constexpr char kProductionPaymentHost[] = "https://cashier.pay.darev.example";
constexpr char kTestPaymentHost[] = "https://cashier.pay.daily.darev.example";

std::mutex hostLock;
std::string& paymentHost() {
    static std::string host = kProductionPaymentHost;
    return host;
}

}  // namespace

void KVSetAPIEnvironment(int environment) {
    const int selected = (environment == 1 || environment == 2) ? environment : 3;
    VADODConfiguration::shareInstance()->setEnvironment(selected);
    std::lock_guard guard(hostLock);
    paymentHost() = selected == 2 ? kTestPaymentHost : kProductionPaymentHost;
}

void KVSetZAPIAppKeyAndAppSecret(const std::string& appKey, const std::string& appSecret) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey(appKey);
    configuration->setAppSecret(appSecret);
    if (base::utf16Length(appSecret) != 32)
        throw base::Exception("InvalidAppSecret", "App Secret must be 32 characters");
}

std::string KVPaymentWebHost() {
    std::lock_guard guard(hostLock);
    return paymentHost();
}
