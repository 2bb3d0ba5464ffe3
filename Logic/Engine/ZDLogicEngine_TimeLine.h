// The timeline engine: a paged list of topics that a tag or a category can narrow, one
// topic's page (rows on a phone, pictures on a tablet, chosen by the idiom the request was
// built with) and the filters. Replies are the classes of ZDTimeLineResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Logic/Engine/ZDLogicEngine.h"
#include "base/Json.h"

class ZDLogicEngine_TimeLine : public ZDLogicEngine {
public:
    static constexpr int32_t kGetTimeLineList = 100;
    static constexpr int32_t kGetTimeLineItemList = 101;
    static constexpr int32_t kGetTimeLineFilters = 102;

    static std::shared_ptr<ZDLogicEngine_TimeLine> sharedEngine();

    // The tag and category ids go out as given, each only when there is one; the paging
    // direction means what the server makes of it.
    bool getTimeLineList(int32_t position, int32_t size, int32_t direct,
                         const std::optional<base::Json>& tagId,
                         const std::optional<base::Json>& categoryId,
                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getTimeLineItemList(int64_t topicId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getTimeLineFiltersWithDelegatge(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The reply object for the request's command id; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
