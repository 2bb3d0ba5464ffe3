#include "Logic/Gateway/KVPromotionEX.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVPromotionEX, DAREV_PROPERTY(name), DAREV_PROPERTY(description), DAREV_PROPERTY(price));

bool KVPromotionEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    static const char* const kTypes[] = {"LIMIT", "ZQN", "MSJ", "PROMOTION", "SHOPVIP"};
    type = 5;
    if (auto text = base::jsonOptionalString(dictionary, "type"))
        for (int k = 0; k < 5; ++k)
            if (*text == kTypes[k]) type = k;
    key = base::jsonOptionalString(dictionary, "key");
    promotionId = base::jsonOptionalString(dictionary, "value");
    const base::Json& ext = base::jsonObject(dictionary, "ext");
    if (ext.is_object()) {
        ext_remaining = base::jsonOptionalString(ext, "remaining");
        ext_limit_count = base::jsonOptionalString(ext, "limit_count");
        ext_zqnNeed = base::jsonOptionalString(ext, "zqnNeed");
        ext_itemId = base::jsonOptionalString(ext, "itemId");
    }
    return true;
}
