#include "SDK/Ads/IdentifierAdditionVantelP4P.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/statvfs.h>

#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Analytics/UT.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/Sandbox.h"

namespace {

std::optional<std::string> interfaceAddress(const char* name) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::optional<std::string> found;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (std::string(entry->ifa_name) != name) continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) found = text;
    }
    ::freeifaddrs(list);
    return found;
}

uint64_t readNumber(const char* path) {
    std::ifstream in(path);
    uint64_t value = 0;
    in >> value;
    return value;
}

}  // namespace

std::string IdentifierAdditionVantelP4P::vantelIdentifier() {
    std::string text = UT::utdid().value_or("") + base::Bundle::identifier();
    return MD5AdditionVantelP4P::stringFromMD5(text).value_or("");
}

std::optional<std::string> IdentifierAdditionVantelP4P::macaddress() {
    auto address = base::Device::current().macAddress;
    if (!address) {
        base::appLog("Error: if_nametoindex error");
        return std::nullopt;
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*address)[0],
                  (*address)[1], (*address)[2], (*address)[3], (*address)[4], (*address)[5]);
    return std::string(text);
}

std::string IdentifierAdditionVantelP4P::platform() { return base::Device::current().machine; }

uint32_t IdentifierAdditionVantelP4P::totalMemory() {
    return static_cast<uint32_t>(base::Device::totalMemory());
}

uint64_t IdentifierAdditionVantelP4P::usedMemory() { return base::DeviceReadings::residentMemory(); }

std::string IdentifierAdditionVantelP4P::getIPAddress() {
    if (auto address = interfaceAddress("en0")) return *address;
    if (auto address = interfaceAddress("pdp_ip0")) return *address;
    return "0.0.0.0";
}

std::string IdentifierAdditionVantelP4P::hwmodel() { return base::Device::current().model; }

uint32_t IdentifierAdditionVantelP4P::cpuFrequency() {
    // The kernel's figure for the first processor, in kHz.
    return static_cast<uint32_t>(
        readNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq") * 1000);
}

uint32_t IdentifierAdditionVantelP4P::busFrequency() { return 0; }  // not exposed by the system

uint32_t IdentifierAdditionVantelP4P::cpuCount() { return std::thread::hardware_concurrency(); }

uint32_t IdentifierAdditionVantelP4P::userMemory() {
    return static_cast<uint32_t>(base::Device::freeMemory());
}

uint32_t IdentifierAdditionVantelP4P::maxSocketBufferSize() {
    return static_cast<uint32_t>(readNumber("/proc/sys/net/core/rmem_max"));
}

uint64_t IdentifierAdditionVantelP4P::totalDiskSpace() {
    struct statvfs info {};
    if (::statvfs(base::Sandbox::root().c_str(), &info) != 0) return 0;
    return static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
}

uint64_t IdentifierAdditionVantelP4P::freeDiskSpace() {
    struct statvfs info {};
    if (::statvfs(base::Sandbox::root().c_str(), &info) != 0) return 0;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}
