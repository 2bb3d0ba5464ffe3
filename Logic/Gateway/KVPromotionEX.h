// One promotion that applies to a purchase (a limited-time discount, coins, points, a member
// price and the like), as the trade-buy reply and the gateway item detail list them.
//
// Contract: a plain model on the main thread: filled by field name, then "type" and the four
// "ext" members are read by hand ("ext" members only when the reply has an "ext" object).
#pragma once

#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVPromotionEX : public KVModel {
    DAREV_OBJECT(KVPromotionEX, KVModel);

    using Text = std::optional<std::string>;

    std::string name;
    // 0 "LIMIT", 1 "ZQN", 2 "MSJ", 3 "PROMOTION", 4 "SHOPVIP", 5 any other or none (exact text).
    int type = 5;
    std::string description;
    std::string price;
    Text key;
    Text promotionId;  // "value"
    Text ext_remaining;
    Text ext_limit_count;
    Text ext_zqnNeed;
    Text ext_itemId;

    bool initWithDictionary(const base::Json& dictionary) override;
};
