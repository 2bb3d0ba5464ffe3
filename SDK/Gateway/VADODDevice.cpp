#include "SDK/Gateway/VADODDevice.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "SDK/Gateway/VADODNetworkSDKUtil.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Digest.h"

std::optional<std::string> VADODDevice::vadodMacaddress() { return VADODNetworkSDKUtil::utdid(); }

std::optional<std::string> VADODDevice::vadodSha1ForString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return base::sha1Hex(*text, base::HexCase::Lower);
}

std::optional<std::string> VADODDevice::vadodUniqueGlobalDeviceIdentifier() {
    return vadodSha1ForString(VADODNetworkSDKUtil::utdid());
}

std::optional<std::string> VADODDevice::vadodUniqueDeviceIdentifier() {
    auto id = VADODNetworkSDKUtil::utdid();
    if (!id) return std::nullopt;
    return vadodSha1ForString(*id + base::Bundle::identifier());
}

std::string VADODDevice::vadodPlatform() { return base::Device::current().machine; }

std::string VADODDevice::vadodPlatformString() {
    static const std::pair<const char*, const char*> kNames[] = {
        {"vEdoru1,1", "vEdoru 1G"},     {"vEdoru1,2", "vEdoru 3G"},
        {"vEdoru2,1", "vEdoru 3GS"},    {"vEdoru3,1", "vEdoru 4"},
        {"vEdoru3,2", "vEdoru 4"},      {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},   {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},   {"iPad1,1", "iPad"},
        {"i386", "Simulator"},
    };
    const std::string machine = vadodPlatform();
    for (const auto& [text, name] : kNames)
        if (machine == text) return name;
    return machine;
}

bool VADODDevice::vadodIsRetinaDisplay() {
    static std::once_flag once;
    static bool answer = false;
    std::call_once(once, [] {
        const auto facts = base::Device::current();
        answer = std::strtod(facts.systemVersion.c_str(), nullptr) >= 4 && facts.screenScale > 1;
    });
    return answer;
}
