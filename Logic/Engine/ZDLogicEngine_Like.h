// The like engine: a logged-in shopper likes and unlikes items, pages through the liked
// items, uploads the likes kept on the device, and reads like counts of items, themes and
// shops and the like rank of a shop's items. Replies are the classes of ZDLikeResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use. Ids are 64-bit and every number travels as a JSON number. The
// sub-like count (command 7) answers a plain ZDResponse holding the reply document.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLikeResponses.h"
#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Like : public ZDLogicEngine {
public:
    static constexpr int32_t kAdd = 1;
    static constexpr int32_t kDel = 2;
    static constexpr int32_t kUpdate = 3;
    static constexpr int32_t kList = 4;
    static constexpr int32_t kItemLikeCount = 5;
    static constexpr int32_t kIsLike = 6;
    static constexpr int32_t kSubLikeCount = 7;
    static constexpr int32_t kSync = 8;
    static constexpr int32_t kShopLikeCount = 9;
    static constexpr int32_t kRank = 10;
    static constexpr int32_t kTotalCount = 11;

    using Delegate = std::shared_ptr<ZDLogicEngineDelegate>;

    static std::shared_ptr<ZDLogicEngine_Like> sharedEngine();

    // An absent affiliate id goes out as "".
    void addLikeIid(int64_t itemId, const std::optional<std::string>& vaziriPid, const Delegate& delegate,
                    std::any userInfo = {});
    // Without user info of its own the request keeps the item id (int64_t) as user info.
    void delLikeIid(int64_t itemId, const Delegate& delegate);
    void delLikeIid(int64_t itemId, const Delegate& delegate, std::any userInfo);
    void updateLikeIid(int64_t itemId, const Delegate& delegate);
    // "timestamp" only when it is not 0.
    void getLikeList(int64_t timestamp, int32_t pageSize, int32_t direct, const Delegate& delegate);
    void getItemLikeCntByIid(int64_t itemId, const Delegate& delegate);
    // The same request as getItemLikeCntByIid.
    void getItemLikeVaziriIdByIid(int64_t itemId, const Delegate& delegate);
    void isItemLikedIid(int64_t itemId, const Delegate& delegate, std::any userInfo = {});
    void getSubLikeCntByTid(int64_t id, const Delegate& delegate);
    // "like.sync" with the given ids.
    void syncItemLikeIids(const base::Json& itemIds, const Delegate& delegate);
    // "like.synchronize" with a dictionary from item id (decimal text) to affiliate id.
    void syncItemLikeIidAndUnionIds(const base::Json& itemIds, const Delegate& delegate);
    void getShopLikeCntBySid(const base::Json& shopId, const Delegate& delegate);
    // The shop id (a number or a decimal text) goes out as a 64-bit number.
    void getShopLikeListBySid(const base::Json& shopId, int32_t position, int32_t pageSize, int32_t direct,
                              const Delegate& delegate);
    void getItemLikeTotalCount(const Delegate& delegate);

    static std::shared_ptr<ZDLikeItemModel> likeItem(const base::Json& dictionary);
    static ZDLikeItemList likeItems(const base::Json& list);
    // One list row per element: "itemName", "previewURL", "price", "iId" as decimal text,
    // "likeCnt".
    static std::vector<std::shared_ptr<ItemListData>> shoplikeItems(const base::Json& list);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
