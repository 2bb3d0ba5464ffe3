// The shop-cover document: a special cover picture for some shops ("especial", a list of
// {"shop_id", "pic"}) and a pool of cover pictures for every other shop ("random").
//
// Contract: built with KVModel::modelWithJSON<EscpecialShopCovers>(document); a null
// document gives no model. Entries of "especial" that are not objects are skipped; a missing
// or non-list "especial" gives no special covers. "random" is kept as the document has it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

// One special cover: a shop id and its picture, both trimmed of white space and line ends.
class ShopCoverData : public KVModel {
    DAREV_OBJECT(ShopCoverData, KVModel);

    std::string shopId;   // "shop_id"; a number is taken as its text
    std::string picPath;  // "pic"

    void setFromDictionary(const base::Json& dictionary) override;
};

class EscpecialShopCovers : public KVModel {
    DAREV_OBJECT(EscpecialShopCovers, KVModel);

    std::vector<std::shared_ptr<ShopCoverData>> especialShops;  // "especial", in order
    base::Json randomCovers;                                     // "random", unchanged

    // Refuses a null document.
    bool initWithDictionary(const base::Json& dictionary) override;

    // The cover of a shop: its special cover when it has one (first match), otherwise the
    // random cover at (the id's leading number as an unsigned 32-bit value) modulo the pool
    // size, trimmed. nullopt for an empty id, or for no special cover and an empty pool.
    std::optional<std::string> getPicWithShopId(const std::optional<std::string>& shopId) const;
};
