// The shop activity engine: a shop's paged list of activities and the paged rows of one
// activity's page. Replies are the classes of ZDActivityResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Activity : public ZDLogicEngine {
public:
    static constexpr int32_t kGetActivityList = 1500;
    static constexpr int32_t kGetActivityItemList = 1501;

    static std::shared_ptr<ZDLogicEngine_Activity> sharedEngine();

    // position: 0 for the first page, else the sort key of the last entry shown.
    bool getActivityList(const std::string& activityListId, uint64_t position, int32_t size,
                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getActivityItemList(const std::string& activityId, uint64_t position, int32_t size,
                             const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The reply object for the request's command id; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
