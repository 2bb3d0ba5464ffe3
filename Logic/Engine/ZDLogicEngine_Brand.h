// The brand engine: the daily brand diary (brands of the day, of a month, of one day),
// following and unfollowing brands, the followed-brand list and count, the brand header by
// keyword or id, the brand detail page with its categories and coupons, and a batch lookup
// of brands by id. Replies are the classes of ZDBrandResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use. Every number travels as a JSON number. The follow report (1105)
// gives its caller no success callback: it builds no reply.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngine.h"

class DailyBlock;

class ZDLogicEngine_Brand : public ZDLogicEngine {
public:
    static constexpr int32_t kDailyBrandData = 1100;
    static constexpr int32_t kFocusBrand = 1101;
    static constexpr int32_t kFocusBrandList = 1102;
    static constexpr int32_t kBrandByKeyword = 1103;
    static constexpr int32_t kBrandById = 1104;
    static constexpr int32_t kUploadFollowAction = 1105;
    static constexpr int32_t kBrandDetail = 1106;
    static constexpr int32_t kFollowedBrandCount = 1107;
    static constexpr int32_t kDailyBrandByMonth = 1108;
    static constexpr int32_t kDailyBrandByDay = 1109;
    static constexpr int32_t kBrandBatchQuery = 1110;

    static std::shared_ptr<ZDLogicEngine_Brand> sharedEngine();

    // "oss.brand": the current page of the diary.
    bool getDailyBrandData(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // "oss.brand" for a month: "0" for the newest, else year and two-digit month ("201405").
    bool getDailyBrandDataByMonth(const std::string& month,
                                  const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // "oss.brand" for one day, "yyyyMMdd".
    bool getDailyBrandDataByDay(const std::string& day,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Action 0 follows, 1 unfollows.
    bool focusBrand(int64_t brandId, int32_t action,
                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getFocusBrand(int32_t position, int32_t size,
                       const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // nullopt sends an empty text.
    bool getBrandByKeyword(const std::optional<std::string>& keyword,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getBrandById(const std::optional<std::string>& brandId,
                      const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Reports a follow to the statistics api; no success callback follows.
    bool uploadBrandFollowAction(int64_t brandId,
                                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getBrandDetailById(const std::optional<std::string>& brandId,
                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getFollewedBrandCount(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // nullopt sends a list holding one empty text.
    bool getBrandListByIds(const std::optional<std::vector<std::string>>& brandIds,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // One block per element of a JSON list, in order (none for a non-list).
    static std::vector<std::shared_ptr<DailyBlock>> toDailyBlocks(const base::Json& list);

    // The reply object for the request's command id; null for 1105 and any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
