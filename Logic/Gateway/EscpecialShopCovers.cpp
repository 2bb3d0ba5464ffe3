#include "Logic/Gateway/EscpecialShopCovers.h"

#include "Assist/NSStringEX.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ShopCoverData, DAREV_PROPERTY(shopId), DAREV_PROPERTY(picPath));
DAREV_REGISTER(EscpecialShopCovers, DAREV_PROPERTY(especialShops), DAREV_PROPERTY(randomCovers));

void ShopCoverData::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    shopId = NSStringEX::trim(base::jsonString(dictionary, "shop_id"));
    picPath = NSStringEX::trim(base::jsonString(dictionary, "pic"));
}

bool EscpecialShopCovers::initWithDictionary(const base::Json& dictionary) {
    // The base pass fills nothing: no key of the document names a property.
    KVModel::initWithDictionary(dictionary);
    if (dictionary.is_null())
        return false;
    especialShops.clear();
    for (const auto& entry : base::jsonArray(dictionary, "especial")) {
        if (!entry.is_object())
            continue;
        if (auto cover = KVModel::modelWithJSON<ShopCoverData>(entry))
            especialShops.push_back(std::move(cover));
    }
    randomCovers = dictionary.is_object() && dictionary.contains("random") ? dictionary.at("random")
                                                                             : base::Json();
    return true;
}

std::optional<std::string> EscpecialShopCovers::getPicWithShopId(
    const std::optional<std::string>& shopId) const {
    if (!shopId || shopId->empty())
        return std::nullopt;
    for (const auto& cover : especialShops) {
        if (cover && cover->shopId == *shopId)
            return cover->picPath;
    }
    if (!randomCovers.is_array() || randomCovers.empty())
        return std::nullopt;
    // The id's leading digits as a signed 32-bit number (0 without any), taken as unsigned.
    const auto number = static_cast<uint32_t>(base::intValue(base::Json(*shopId)));
    return NSStringEX::trim(base::stringValue(randomCovers[number % randomCovers.size()]));
}
