#include "Core/ZDContext.h"

#include <mutex>

#include "Assist/ZDProjectConfiguration.h"
#include "Core/StatisticManager.h"
#include "Core/TestingReset.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "base/Exception.h"

namespace {

std::mutex gMutex;
std::shared_ptr<ZDContext>* gContext = nullptr;  // never destroyed once made, but between tests

}  // namespace

std::shared_ptr<ZDContext> ZDContext::createInstance(std::shared_ptr<ZDProjectConfiguration> configuration) {
    std::shared_ptr<ZDContext> context;
    {
        std::lock_guard lock(gMutex);
        if (gContext) return *gContext;
        gContext = new std::shared_ptr<ZDContext>(new ZDContext());
        context = *gContext;
    }
    context->loadProjectConfiguration(std::move(configuration));
    return context;
}

std::shared_ptr<ZDContext> ZDContext::createInstance() {
    std::lock_guard lock(gMutex);
    if (!gContext) gContext = new std::shared_ptr<ZDContext>(new ZDContext());
    return *gContext;
}

void resetZDContextForTesting() {
    std::shared_ptr<ZDContext>* old = nullptr;
    {
        std::lock_guard lock(gMutex);
        old = std::exchange(gContext, nullptr);
    }
    delete old;
}

std::shared_ptr<ZDContext> ZDContext::getInstance() {
    std::lock_guard lock(gMutex);
    if (!gContext) throw base::Exception("ZDContextException", "the context is inexsit");
    return *gContext;
}

void ZDContext::loadProjectConfiguration(std::shared_ptr<ZDProjectConfiguration> configuration) {
    configuration_ = std::move(configuration);
}

std::shared_ptr<ZDLogicEngine> ZDContext::getZDLogicEngine() {
    if (!engine_) engine_ = ZDLogicEngine::sharedEngine();
    return engine_;
}

std::shared_ptr<StatisticManager> ZDContext::getStatisticManager() {
    if (!statisticManager_) statisticManager_ = StatisticManager::create();
    return statisticManager_;
}
