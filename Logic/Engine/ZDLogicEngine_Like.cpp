#include "Logic/Engine/ZDLogicEngine_Like.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace like_engine {

template <class Reply>
std::shared_ptr<Reply> pageOf(const base::Json& data) {
    auto reply = std::make_shared<Reply>();
    const base::Json& items = base::jsonArray(data, "likeItems");
    if (!items.empty()) reply->likeItems = ZDLogicEngine_Like::likeItems(items);
    reply->nMore = base::jsonInt(data, "nMore");
    return reply;
}

}  // namespace like_engine

std::shared_ptr<ZDLogicEngine_Like> ZDLogicEngine_Like::sharedEngine() { return singleton<ZDLogicEngine_Like>(); }

void ZDLogicEngine_Like::addLikeIid(int64_t itemId, const std::optional<std::string>& vaziriPid,
                                    const Delegate& delegate, std::any userInfo) {
    sendApi("like.add", {{"pid", vaziriPid.value_or("")}, {"iId", itemId}}, kAdd, delegate,
            std::move(userInfo));
}

void ZDLogicEngine_Like::delLikeIid(int64_t itemId, const Delegate& delegate) {
    delLikeIid(itemId, delegate, itemId);
}

void ZDLogicEngine_Like::delLikeIid(int64_t itemId, const Delegate& delegate, std::any userInfo) {
    sendApi("like.del", {{"iId", itemId}}, kDel, delegate, std::move(userInfo));
}

void ZDLogicEngine_Like::updateLikeIid(int64_t itemId, const Delegate& delegate) {
    sendApi("like.update", {{"iId", itemId}}, kUpdate, delegate);
}

void ZDLogicEngine_Like::getLikeList(int64_t timestamp, int32_t pageSize, int32_t direct, const Delegate& delegate) {
    base::Json data = base::Json::object();
    if (timestamp != 0) data["timestamp"] = timestamp;
    data["pageSize"] = pageSize;
    data["direct"] = direct;
    sendApi("like.list", data, kList, delegate);
}

void ZDLogicEngine_Like::getItemLikeCntByIid(int64_t itemId, const Delegate& delegate) {
    sendApi("like.itemlikecnt", {{"iId", itemId}}, kItemLikeCount, delegate);
}

void ZDLogicEngine_Like::getItemLikeVaziriIdByIid(int64_t itemId, const Delegate& delegate) {
    getItemLikeCntByIid(itemId, delegate);
}

void ZDLogicEngine_Like::isItemLikedIid(int64_t itemId, const Delegate& delegate, std::any userInfo) {
    sendApi("like.islike", {{"iId", itemId}}, kIsLike, delegate, std::move(userInfo));
}

void ZDLogicEngine_Like::getSubLikeCntByTid(int64_t id, const Delegate& delegate) {
    sendApi("like.sublikecnt", {{"tId", id}}, kSubLikeCount, delegate);
}

void ZDLogicEngine_Like::syncItemLikeIids(const base::Json& itemIds, const Delegate& delegate) {
    sendApi("like.sync", {{"iIds", itemIds}}, kSync, delegate);
}

void ZDLogicEngine_Like::syncItemLikeIidAndUnionIds(const base::Json& itemIds, const Delegate& delegate) {
    sendApi("like.synchronize", {{"iIds", itemIds}}, kSync, delegate);
}

void ZDLogicEngine_Like::getShopLikeCntBySid(const base::Json& shopId, const Delegate& delegate) {
    sendApi("like.shoplikecnt", {{"sId", shopId}}, kShopLikeCount, delegate);
}

void ZDLogicEngine_Like::getShopLikeListBySid(const base::Json& shopId, int32_t position, int32_t pageSize,
                                              int32_t direct, const Delegate& delegate) {
    sendApi("like.rank",
            {{"id", base::int64Value(shopId)}, {"position", position}, {"size", pageSize}, {"direct", direct}},
            kRank, delegate);
}

void ZDLogicEngine_Like::getItemLikeTotalCount(const Delegate& delegate) {
    sendApi("user.info", {{"value", 1}}, kTotalCount, delegate);
}

std::shared_ptr<ZDLikeItemModel> ZDLogicEngine_Like::likeItem(const base::Json& dictionary) {
    return KVModel::modelWithJSON<ZDLikeItemModel>(dictionary);
}

ZDLikeItemList ZDLogicEngine_Like::likeItems(const base::Json& list) {
    ZDLikeItemList items;
    if (!list.is_array()) return items;
    for (const base::Json& element : list) items.push_back(likeItem(element));
    return items;
}

std::vector<std::shared_ptr<ItemListData>> ZDLogicEngine_Like::shoplikeItems(const base::Json& list) {
    std::vector<std::shared_ptr<ItemListData>> rows;
    if (!list.is_array()) return rows;
    for (const base::Json& element : list) {
        auto row = std::make_shared<ItemListData>();
        row->name = base::jsonString(element, "itemName");
        row->imageURL = base::jsonString(element, "previewURL");
        row->price = base::jsonString(element, "price");
        row->item_id = std::to_string(base::jsonInt64(element, "iId"));
        row->likeCount = static_cast<uint64_t>(base::jsonInt64(element, "likeCnt"));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Like::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kAdd: {
        auto add = std::make_shared<ZDLikeAddResponse>();
        add->likeCnt = base::jsonInt(data, "likeCnt");
        response = add;
        break;
    }
    case kDel: {
        auto del = std::make_shared<ZDLikeDelResponse>();
        del->iID = request.userInfo;
        del->done = base::jsonInt(data, "done");
        response = del;
        break;
    }
    case kUpdate: {
        auto update = std::make_shared<ZDLikeUpdateResponse>();
        update->likeItem = likeItem(base::jsonObject(data, "likeItem"));
        response = update;
        break;
    }
    case kList:
        response = like_engine::pageOf<ZDLikeListResponse>(data);
        break;
    case kSync:
        response = like_engine::pageOf<ZDLikeSyncRespone>(data);
        break;
    case kItemLikeCount: {
        auto count = std::make_shared<ZDItemLikeCountResponse>();
        count->likeCnt = base::jsonInt(data, "likeCnt");
        response = count;
        break;
    }
    case kIsLike: {
        auto liked = std::make_shared<ZDIsLikeResponse>();
        liked->liked = base::jsonInt(data, "liked");
        response = liked;
        break;
    }
    case kShopLikeCount: {
        auto count = std::make_shared<ZDShopLikeCntResponse>();
        count->likeCnt = base::jsonInt(data, "likeCnt");
        response = count;
        break;
    }
    case kRank: {
        auto rank = std::make_shared<ZDShopLikeListResponse>();
        rank->hasMore = base::jsonInt(data, "hasMore") != 0;
        rank->likeList = shoplikeItems(base::jsonArray(data, "list"));
        response = rank;
        break;
    }
    case kTotalCount: {
        auto total = std::make_shared<ZDLikeItemTotalCountResponse>();
        total->count = base::jsonInt(data, "itemNum");
        response = total;
        break;
    }
    case kSubLikeCount:
        // A plain reply, so that the caller hears the call succeeded.
        return ZDLogicEngine::requestSuccess(request, document);
    default:
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
