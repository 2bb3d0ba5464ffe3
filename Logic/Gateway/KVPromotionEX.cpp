#include "Logic/Gateway/KVPromotionEX.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVPromotionEX, DAREV_PROPERTY(name), DAREV_PROPERTY(description), DAREV_PROPERTY(price));

namespace promotion_ex {

KVPromotionEX::Text textAt(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return base::stringValue(*found);
}

}  // namespace promotion_ex

bool KVPromotionEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    static const char* const kTypes[] = {"LIMIT", "ZQN", "MSJ", "PROMOTION", "SHOPVIP"};
    type = 5;
    if (auto text = promotion_ex::textAt(dictionary, "type"))
        for (int k = 0; k < 5; ++k)
            if (*text == kTypes[k]) type = k;
    key = promotion_ex::textAt(dictionary, "key");
    promotionId = promotion_ex::textAt(dictionary, "value");
    const base::Json& ext = base::jsonObject(dictionary, "ext");
    if (ext.is_object()) {
        ext_remaining = promotion_ex::textAt(ext, "remaining");
        ext_limit_count = promotion_ex::textAt(ext, "limit_count");
        ext_zqnNeed = promotion_ex::textAt(ext, "zqnNeed");
        ext_itemId = promotion_ex::textAt(ext, "itemId");
    }
    return true;
}
