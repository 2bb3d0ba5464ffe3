#include "SDK/Gateway/KVSecretMgr.h"

#include "SDK/Gateway/VADODInstalledComponent.h"

std::shared_ptr<KVSecretMgr> KVSecretMgr::sharedInstance() {
    return VADODInstalledComponent<KVSecretMgr>::get();
}

void KVSecretMgr::install(std::shared_ptr<KVSecretMgr> manager) {
    VADODInstalledComponent<KVSecretMgr>::set(std::move(manager));
}
