#include "Logic/Gateway/KVWapPromotionInfo.h"

#include "Logic/Gateway/KVItemPromotion.h"

#include "Logic/Gateway/DetailReading.h"
#include "base/JsonRead.h"

namespace wap_promotion_info {

double numberOf(const std::string& text) { return base::doubleValue(base::Json(text)); }

std::string tildes(std::string text) {
    for (char& c : text)
        if (c == '-') c = '~';
    return text;
}

}  // namespace wap_promotion_info
using namespace wap_promotion_info;

DAREV_REGISTER(KVWapPromotionInfo, DAREV_PROPERTY(promId), DAREV_PROPERTY(policyId),
               DAREV_PROPERTY(attributes), DAREV_PROPERTY(promPrice));

const std::map<std::string, std::string>& KVWapPromotionInfo::attributesDict() const {
    if (!attributesDict_)
        attributesDict_ = KVItemPromotionBase::attributePairs(attributes);
    return *attributesDict_;
}

std::string KVWapPromotionInfo::priceRange() const {
    const auto& attributes = attributesDict();
    auto range = attributes.find("price_range");
    if (range == attributes.end())
        return detail_reading::priceText(numberOf(promPrice) / 100);
    const std::string& text = range->second;
    auto dash = text.find('-');
    if (dash != std::string::npos && text.find('-', dash + 1) == std::string::npos &&
        numberOf(text.substr(0, dash)) == numberOf(text.substr(dash + 1)))
        return tildes(detail_reading::priceText(numberOf(text.substr(0, dash))));
    return tildes(text);
}

float KVWapPromotionInfo::promotionPrice() const {
    return promPrice.empty() ? 0.0f : static_cast<float>(numberOf(promPrice) / 100);
}

std::optional<std::string> KVWapPromotionInfo::lowerPriceOfRange() const {
    if (!promPrice.empty())
        return detail_reading::priceText(numberOf(promPrice) / 100);
    const auto& attributes = attributesDict();
    auto range = attributes.find("price_range");
    if (range == attributes.end())
        return std::nullopt;
    return detail_reading::priceText(numberOf(range->second.substr(0, range->second.find('-'))));
}
