#include "SDK/Gateway/VADODLoginEngine.h"

#include <mutex>

namespace {
std::mutex& engineLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<VADODLoginEngine>& installedEngine() {
    static std::shared_ptr<VADODLoginEngine> engine;
    return engine;
}
}  // namespace

std::shared_ptr<VADODLoginEngine> VADODLoginEngine::shareInstance() {
    std::lock_guard guard(engineLock());
    return installedEngine();
}

void VADODLoginEngine::install(std::shared_ptr<VADODLoginEngine> engine) {
    std::lock_guard guard(engineLock());
    installedEngine() = std::move(engine);
}
