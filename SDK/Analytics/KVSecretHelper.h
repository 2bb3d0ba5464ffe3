// Finds the optional outside security component (KVSecretMgr). Without an installed
// component every answer is absent, and the SDK runs with the application's own app key.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class KVSecretMgr;

class KVSecretHelper final {
public:
    KVSecretHelper() = delete;

    static std::shared_ptr<KVSecretMgr> secretMgr();
    static std::optional<std::string> appKey();
    // The component's sign for a timestamp in seconds.
    static std::optional<std::string> sign(int32_t timestamp);
};
