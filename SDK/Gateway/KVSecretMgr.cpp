#include "SDK/Gateway/KVSecretMgr.h"

#include <mutex>

namespace {
std::mutex& managerLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<KVSecretMgr>& installedManager() {
    static std::shared_ptr<KVSecretMgr> manager;
    return manager;
}
}  // namespace

std::shared_ptr<KVSecretMgr> KVSecretMgr::sharedInstance() {
    std::lock_guard guard(managerLock());
    return installedManager();
}

void KVSecretMgr::install(std::shared_ptr<KVSecretMgr> manager) {
    std::lock_guard guard(managerLock());
    installedManager() = std::move(manager);
}
