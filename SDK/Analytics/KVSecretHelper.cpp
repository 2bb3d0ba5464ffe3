#include "SDK/Analytics/KVSecretHelper.h"

#include "SDK/Gateway/KVSecretMgr.h"

std::shared_ptr<KVSecretMgr> KVSecretHelper::secretMgr() { return KVSecretMgr::sharedInstance(); }

std::optional<std::string> KVSecretHelper::appKey() {
    auto manager = secretMgr();
    return manager ? manager->getAppKeyWithIos() : std::nullopt;
}

std::optional<std::string> KVSecretHelper::sign(int32_t timestamp) {
    auto manager = secretMgr();
    return manager ? manager->getSecretParam(std::to_string(timestamp)) : std::nullopt;
}
