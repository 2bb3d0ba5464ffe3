// The replies of the like engine, one class per kind of answer; each carries the command id
// of the call it answers.
//
// Contract: plain values made on the main thread by ZDLogicEngine_Like, owned by the caller.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Gateway/KVItemListEX.h"

using ZDLikeItemList = std::vector<std::shared_ptr<ZDLikeItemModel>>;

class ZDLikeAddResponse : public ZDResponse {
public:
    int32_t likeCnt = 0;
};

class ZDLikeDelResponse : public ZDResponse {
public:
    int32_t done = 0;
    std::any iID;  // the request's user info: the item id (int64_t) unless the caller gave its own
};

class ZDLikeUpdateResponse : public ZDResponse {
public:
    std::shared_ptr<ZDLikeItemModel> likeItem;
};

class ZDLikeListResponse : public ZDResponse {
public:
    int32_t nMore = 0;
    std::optional<ZDLikeItemList> likeItems;  // absent when the page holds none
};

class ZDLikeSyncRespone : public ZDResponse {
public:
    int32_t nMore = 0;
    std::optional<ZDLikeItemList> likeItems;  // absent when the page holds none
};

class ZDItemLikeCountResponse : public ZDResponse {
public:
    int32_t likeCnt = 0;
};

class ZDIsLikeResponse : public ZDResponse {
public:
    int32_t liked = 0;
};

class ZDShopLikeCntResponse : public ZDResponse {
public:
    int32_t likeCnt = 0;
};

class ZDShopLikeListResponse : public ZDResponse {
public:
    bool hasMore = false;
    std::vector<std::shared_ptr<ItemListData>> likeList;
};

class ZDLikeItemTotalCountResponse : public ZDResponse {
public:
    int32_t count = 0;
};
