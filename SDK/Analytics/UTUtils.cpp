#include "SDK/Analytics/UTUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Clock.h"
#include "base/Device.h"
#include "base/Random.h"
#include "net/Reachability.h"

int64_t UTUtils::timestamp() { return static_cast<int64_t>(base::Clock::now()); }

int64_t UTUtils::millseconds() {
    const double now = base::Clock::now();
    const double seconds = std::floor(now);
    const auto micros = static_cast<int64_t>((now - seconds) * 1e6);
    return static_cast<int64_t>(seconds) * 1000 + micros / 1000;
}

uint32_t UTUtils::nextInt() { return base::Random::next32(); }

std::string UTUtils::versionText(uint32_t encoded) {
    char major[16];
    if (encoded / 1000 == encoded / 10000 * 10)
        std::snprintf(major, sizeof major, "%1u", encoded / 10000);
    else
        std::snprintf(major, sizeof major, "%2u", encoded / 1000);
    const uint32_t r = encoded % 1000;
    char minor[16];
    if (r % 100 == 0)
        std::snprintf(minor, sizeof minor, "%1u", r / 100);
    else if (r % 10 == 0)
        std::snprintf(minor, sizeof minor, "%2u", r / 10);
    else
        std::snprintf(minor, sizeof minor, "%3u", r);
    return std::string(major) + "." + minor;
}

int UTUtils::compareSystemVersion(uint32_t encoded) {
    // Part by part as numbers, so "10.0" is above "6.0" (a text comparison would not be).
    auto parts = [](const std::string& text) {
        std::vector<long> out;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t dot = text.find('.', start);
            const std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos
                                                                                  : dot - start);
            out.push_back(std::strtol(piece.c_str(), nullptr, 10));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return out;
    };
    auto system = parts(base::Device::systemVersion());
    auto wanted = parts(versionText(encoded));
    const size_t count = std::max(system.size(), wanted.size());
    system.resize(count, 0);
    wanted.resize(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (system[i] != wanted[i]) return system[i] < wanted[i] ? -1 : 1;
    }
    return 0;
}

std::string UTURLUtils::encodeURL(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<base::Json> UTArrayUtils::sortNSArrayForNSString(const base::Json& array,
                                                             bool ascending) {
    if (!array.is_array()) return std::nullopt;
    std::vector<base::Json> items(array.begin(), array.end());
    std::stable_sort(items.begin(), items.end(), [ascending](const base::Json& a, const base::Json& b) {
        if (!a.is_string() || !b.is_string()) return false;
        const auto& x = a.get_ref<const std::string&>();
        const auto& y = b.get_ref<const std::string&>();
        return ascending ? x < y : y < x;
    });
    base::Json out = base::Json::array();
    for (auto& item : items) out.push_back(std::move(item));
    return out;
}

uint32_t UTTelephony::reachabilityFlags() {
    auto reachability = net::Reachability::reachabilityWithAddress("0.0.0.0");
    return reachability ? reachability->reachabilityFlags() : 0;
}

bool UTTelephony::isReachableViaWifi() {
    return net::Reachability::simulatedNetwork() == net::NetworkStatus::ReachableViaWiFi;
}

int UTTelephony::networkStatus() {
    const uint32_t flags = reachabilityFlags();
    if (!(flags & net::kReachabilityFlagReachable) ||
        (flags & net::kReachabilityFlagConnectionRequired))
        return kNotReachable;
    if (flags & net::kReachabilityFlagIsWWAN) return kReachableViaWWAN;
    return isReachableViaWifi() ? kReachableViaWiFi : kNotReachable;
}
