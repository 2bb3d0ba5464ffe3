#include "SDK/Messenger/Core/ZividorKitConfig.h"

#include <atomic>

namespace messenger {

namespace {

struct ClientKind {
    const char* prefix;
    int appId;
    int device;
    const char* suffix;
};

// By client type; any type outside 0..8 answers like type 0.
constexpr ClientKind kKinds[] = {
    {"rorivoru", 0, 7, "_VEDORU_PZ"},  {"rorivoru", 2, 7, "_VEDORU_PZ"},
    {"rorivoru", 5, 7, "_VEDORU_PZ"},  {"derodizu", 3, 5, "_VEDORU_KV"},
    {"derodizu", 8, 13, "_VEDORU_ZD"}, {"rorivoru", 1, 3, "_VEDORU_QRV"},
    {"rorivoru", 7, 11, "_VEDORU_HJ"}, {"enoruint", 31, 65, "_VEDORU_BWE"},
    {"cnoruchn", 32, 67, "_VEDORU_DNU"},
};

std::atomic<int> g_type{0};

const ClientKind& kind() {
    const int type = g_type.load();
    return type >= 0 && type < int(std::size(kKinds)) ? kKinds[type] : kKinds[0];
}

}  // namespace

void ZividorKitConfig::initConfigWithType(int type) { g_type.store(type); }
int ZividorKitConfig::configType() { return g_type.load(); }
std::string ZividorKitConfig::accountDomainPrefix() { return kind().prefix; }
int ZividorKitConfig::appIdType() { return kind().appId; }
int ZividorKitConfig::deviceType() { return kind().device; }
std::string ZividorKitConfig::defalutClientVersion() { return std::string("2.1.1") + kind().suffix; }

}  // namespace messenger
