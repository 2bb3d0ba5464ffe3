// The activity banner engine: the banner carousel of the home and channel pages, one
// activity's page (styled rows on a phone, categories of pictures on a tablet, chosen by the
// idiom the request was built with) and the paged activity index. Replies are the classes of
// ZDBannerResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Banner : public ZDLogicEngine {
public:
    static constexpr int32_t kGetBannerList = 200;
    static constexpr int32_t kGetBannerItem = 201;
    static constexpr int32_t kGetBannerIndexList = 202;

    static std::shared_ptr<ZDLogicEngine_Banner> sharedEngine();

    bool getBannerListDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getBannerItem(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                       std::any userInfo = {});
    // direct: 1 pages forward from the activity `position`, -1 backward.
    bool getBannerIndexList(int64_t position, int32_t size, int32_t direct,
                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The reply object for the request's command id; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
