// The followee-feed engine: pages the personal feed and one followee's feed, follows and
// unfollows (one or many at once), checks a follow, and fetches followee lists, categories,
// collected shops and the followee outline. Commands 1800 to 1811.
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; callers are not owned
// and hear the outcome through ZDLogicEngineDelegate with the reply objects of
// ZDFeedResponses.h). The engine keeps no state of its own. Every operation answers false
// when no request could be built (no app-server URL configured). Account ids travel as JSON
// numbers, positions and hashes as 64-bit numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Feed : public ZDLogicEngine {
public:
    static constexpr int32_t kFeedList = 1800;
    static constexpr int32_t kFollow = 1801;
    static constexpr int32_t kUnfollow = 1802;
    static constexpr int32_t kFolloweeList = 1803;
    static constexpr int32_t kCategoryList = 1804;
    static constexpr int32_t kFavoriteShop = 1805;
    static constexpr int32_t kFolloweeInCategory = 1806;
    static constexpr int32_t kCheckFollow = 1807;
    static constexpr int32_t kFolloweeInfo = 1808;
    static constexpr int32_t kBatchFollow = 1809;
    static constexpr int32_t kFolloweeOutline = 1810;
    static constexpr int32_t kFolloweeFeed = 1811;

    static std::shared_ptr<ZDLogicEngine_Feed> sharedEngine();

    using Delegate = std::shared_ptr<ZDLogicEngineDelegate>;

    // "feed.list": position (a timestamp, 0 for none), size, direction (1 older, -1 newer);
    // the direction (int32_t) is the request's user info.
    bool getFeedListFrom(int64_t position, int32_t size, int32_t direction, const Delegate& delegate);
    // The same without the session field, for a shopper who is not logged in.
    bool getFeedListWithoutLoginFrom(int64_t position, int32_t size, int32_t direction,
                                     const Delegate& delegate);
    // The account id (int64_t) is the request's user info of both.
    bool follow(int64_t followeeId, const std::string& rawId, int32_t type, const Delegate& delegate);
    bool unfollow(int64_t followeeId, const std::string& rawId, int32_t type, const Delegate& delegate);
    bool getFolloweeListWithDelegate(const Delegate& delegate);
    bool getFolloweeCategoriesWithDelegate(const Delegate& delegate);
    bool getFavoriteShopWithDelegate(const Delegate& delegate);
    bool getFolloweeByCategory(int32_t category, int64_t hash, const Delegate& delegate);
    bool checkFollow(int64_t followeeId, const std::string& rawId, int32_t type, const Delegate& delegate);
    bool getFolloweeInfo(int64_t followeeId, const std::string& rawId, int32_t type,
                         const Delegate& delegate);
    bool batchFollow(const std::vector<std::shared_ptr<ZDFollowOpParam>>& operations,
                     const Delegate& delegate);
    bool getFolloweeOutlineWithDelegate(const Delegate& delegate);
    // "followee.feed": one account's posts; the direction (int32_t) is the user info.
    bool getFeedListForFollowee(int64_t followeeId, int32_t followeeType, const std::string& followeeRawId,
                                int64_t position, int32_t size, int32_t direction,
                                const Delegate& delegate);

    // The id-or-raw-id parameters: with an id of 1 or more "followeeId", "followeeType" and
    // "followeeRawId"; otherwise only the type and the raw id.
    static base::Json followeeParams(int64_t followeeId, const std::string& rawId, int32_t type);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
