#include "SDK/Analytics/UTModuleManager.h"

#include <algorithm>

void UTModuleManager::addModule(const std::shared_ptr<UTRuntimeModule>& module) {
    if (!module) return;
    module->setMRuntime(mRuntime());
    std::lock_guard guard(listLock_);
    mModuleList_.push_back(module);
}

void UTModuleManager::removeModule(const std::shared_ptr<UTRuntimeModule>& module) {
    if (!module) return;
    std::lock_guard guard(listLock_);
    std::erase(mModuleList_, module);
}

std::vector<std::shared_ptr<UTRuntimeModule>> UTModuleManager::mModuleList() const {
    std::lock_guard guard(listLock_);
    return mModuleList_;
}

void UTModuleManager::onPreStart() {
    for (const auto& module : mModuleList()) module->preStart();
}

void UTModuleManager::onStart() {
    for (const auto& module : mModuleList()) module->start();
}

void UTModuleManager::onSwitchForeground() {
    for (const auto& module : mModuleList()) module->switchForeground();
}

void UTModuleManager::onPreStop() {
    const auto list = mModuleList();
    std::for_each(list.rbegin(), list.rend(), [](const auto& module) { module->preStop(); });
}

void UTModuleManager::onStop() {
    const auto list = mModuleList();
    std::for_each(list.rbegin(), list.rend(), [](const auto& module) { module->stop(); });
}

void UTModuleManager::onSwitchBackground() {
    const auto list = mModuleList();
    std::for_each(list.rbegin(), list.rend(),
                  [](const auto& module) { module->switchBackground(); });
}
