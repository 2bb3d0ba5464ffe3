// The process-wide context: the project configuration the application delegate made at
// start-up, and the start-up statistic manager and the app-server engine, made when first
// asked for. (The analytics facade and the user-info manager are class operations here, with
// no object to hold.)
//
// Contract: main thread. createInstance(configuration) makes the single context once; later
// calls answer it unchanged and ignore their argument (a new configuration reaches it only
// through loadProjectConfiguration). getInstance throws base::Exception "ZDContextException"
// ("the context is inexsit") before any context was made. The context is never destroyed.
#pragma once

#include <memory>

class StatisticManager;
class ZDLogicEngine;
class ZDProjectConfiguration;

class ZDContext final {
public:
    static std::shared_ptr<ZDContext> createInstance(std::shared_ptr<ZDProjectConfiguration> configuration);
    static std::shared_ptr<ZDContext> createInstance();
    static std::shared_ptr<ZDContext> getInstance();

    void loadProjectConfiguration(std::shared_ptr<ZDProjectConfiguration> configuration);
    std::shared_ptr<ZDProjectConfiguration> getProjectConfiguration() const { return configuration_; }
    // The start-up statistic manager, made on first request and kept.
    std::shared_ptr<StatisticManager> getStatisticManager();
    // The app-server engine (its shared engine), taken on first request and kept.
    std::shared_ptr<ZDLogicEngine> getZDLogicEngine();

private:
    ZDContext() = default;
    std::shared_ptr<ZDProjectConfiguration> configuration_;
    std::shared_ptr<StatisticManager> statisticManager_;
    std::shared_ptr<ZDLogicEngine> engine_;
};
