// The promotions of a trade-buy reply by key (KVPromotionManagerEX), one delivery option of
// that reply (KVDeliveryInfoEX: an address with the postage choices for it) and the activity
// of a cart section (KVActivityInfoEX).
//
// Contract: plain values on the main thread. The manager keeps the promotions in reply order
// and maps each keyed one by its key, a later one replacing an earlier one of the same key.
// The delivery option keeps its "address" object as the reply gave it (the shipping-address
// model reads it); its postages are built as KVPostageLiteEX.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCartOrderPostMode.h"
#include "Logic/Gateway/KVPromotionEX.h"
#include "Logic/Gateway/KVShippingAddress.h"
#include "SDK/Gateway/KVModel.h"

class KVPromotionManagerEX {
public:
    // Promotion dictionaries in reply order; an empty list leaves promotions unset.
    explicit KVPromotionManagerEX(const base::Json& array);

    // The promotionId of the promotion under the key; nullopt for an unknown key.
    std::optional<std::string> getPromotionId(const std::optional<std::string>& key) const;
    std::shared_ptr<KVPromotionEX> getPromotionByKey(const std::optional<std::string>& key) const;

    std::map<std::string, std::shared_ptr<KVPromotionEX>> promMap;
    std::optional<std::vector<std::shared_ptr<KVPromotionEX>>> promotions;
};

class KVDeliveryInfoEX : public KVModel {
    DAREV_OBJECT(KVDeliveryInfoEX, KVModel);

    std::shared_ptr<KVShippingAddress> address;  // from the "address" object; null when absent
    std::vector<std::shared_ptr<KVPostageLiteEX>> postages;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVActivityInfoEX : public KVModel {
    DAREV_OBJECT(KVActivityInfoEX, KVModel);

    std::string activityId;  // "id"
    std::string name;

    bool initWithDictionary(const base::Json& dictionary) override;
};
