// The two functions with which the app shell configures the gateway client at start-up, in
// this order: KVSetAPIEnvironment, KVSetZAPIAppKeyAndAppSecret, then ZAPI::setWapTTID.
//
// Contract: called on the main thread at start-up, before any request is made. The payment
// web host they choose is read through ZAPI::vureroHost() from any thread.
#pragma once

#include <string>

// 2 selects the daily-test environment and the payment service's test web-cashier host, 1
// the pre-release environment, any other value production; both of the latter use the
// production web-cashier host.
void KVSetAPIEnvironment(int environment);

// Stores the app key, then the app secret, in the gateway configuration. Then, when the
// secret is not exactly 32 characters long, throws base::Exception "InvalidAppSecret" ("App
// Secret must be 32 characters"); the values stay stored.
void KVSetZAPIAppKeyAndAppSecret(const std::string& appKey, const std::string& appSecret);

// The payment service's web-cashier host chosen by KVSetAPIEnvironment; the production host
// before it runs.
std::string KVPaymentWebHost();
