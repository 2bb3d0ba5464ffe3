#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <vector>

#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/Random.h"
#include "base/UserDefaults.h"

namespace UIDeviceVADODIdentifierAddition {

namespace {

// True when the system version is at least `major`.`minor`, each part compared as a number.
bool systemVersionAtLeast(int major, int minor) {
    std::vector<int> version = base::Device::systemVersionComponents();
    version.resize(std::max<size_t>(version.size(), 2), 0);
    const std::vector<int> wanted{major, minor};
    return !std::lexicographical_compare(version.begin(), version.begin() + 2, wanted.begin(), wanted.end());
}

}  // namespace

std::optional<std::string> macaddress() {
    const auto address = base::Device::current().macAddress;
    if (!address) {
        base::appLog("Error: if_nametoindex error");
        return std::nullopt;
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*address)[0], (*address)[1],
                  (*address)[2], (*address)[3], (*address)[4], (*address)[5]);
    return std::string(text);
}

std::optional<std::string> sha1ForString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return base::sha1Hex(*text, base::HexCase::Lower);
}

std::optional<std::string> uniqueDeviceIdentifier() {
    const std::optional<std::string> address = macaddress();
    if (!address) return std::nullopt;
    return sha1ForString(*address + base::Bundle::identifier());
}

std::optional<std::string> uniqueGlobalDeviceIdentifier() {
    if (systemVersionAtLeast(7, 0)) return base::Device::vendorIdentifier();
    return sha1ForString(macaddress());
}

std::string deviceIdentifierOrInstallId() {
    if (auto device = uniqueGlobalDeviceIdentifier(); device && !device->empty())
        return *device;
    return installIdentifier();
}

std::string installIdentifier() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    constexpr char kInstallIdentifierKey[] = "VADODInstallIdentifier";
    auto defaults = base::UserDefaults::standard();
    if (auto kept = defaults->stringForKey(kInstallIdentifierKey); kept && !kept->empty())
        return *kept;
    const std::string made = base::Random::uuidString();
    defaults->setString(made, kInstallIdentifierKey);
    defaults->synchronize();
    return made;
}

}  // namespace UIDeviceVADODIdentifierAddition
