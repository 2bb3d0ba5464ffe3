// The replies of the cart engine: a queried cart as groups, the SKU an add sent, and the
// groups whose prices a quantity change or a delete touched, with the caller's own objects
// for the lines concerned handed back.
//
// Contract: plain values made on the main thread by ZDLogicEngine_Cart. Only a reply whose
// retCode is 0 carries more than its two ret fields.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDResponse.h"

class ZDCartResponse : public ZDResponse {};

class ZDCartQueryResponse : public ZDCartResponse {
public:
    std::vector<std::shared_ptr<KVBagGroup>> validGroupList;  // reply order, no empty group
    std::shared_ptr<KVBagGroup> invalidGroup;                 // null when the reply has none
};

class ZDCartAddResponse : public ZDCartResponse {
public:
    std::optional<int64_t> skuId;  // as the add sent it; none when it sent no SKU
};

// The user information a quantity change carries to its reply.
struct ZDCartUpdateCountUserInfo {
    int32_t quantity = 0;  // the quantity asked for
    std::any editingItem;  // the caller's object for the line
};

class ZDCartUpdateCountResponse : public ZDCartResponse {
public:
    int32_t quantity = 0;
    std::any editingItem;
    std::vector<std::shared_ptr<KVUpdateBagGroup>> relatedGroups;
};

class ZDCartDeleteResponse : public ZDCartResponse {
public:
    std::any deletedItems;  // the caller's objects for the deleted lines, as it passed them
    std::vector<std::shared_ptr<KVUpdateBagGroup>> relatedGroups;
};
