#include "Logic/Engine/ZDDetailTrade.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDDetailTrade, DAREV_PROPERTY(buyEnable), DAREV_PROPERTY(cartEnable), DAREV_PROPERTY(tradeType),
               DAREV_PROPERTY(param), DAREV_PROPERTY(itemMask), DAREV_PROPERTY(wapUrl), DAREV_PROPERTY(useWap));
DAREV_REGISTER(ZDDetailEvaluateItem, DAREV_PROPERTY(title), DAREV_PROPERTY(score), DAREV_PROPERTY(highGap),
               DAREV_PROPERTY(count));
DAREV_REGISTER(ZDDetailSeller, DAREV_PROPERTY(userId), DAREV_PROPERTY(nick), DAREV_PROPERTY(shopId),
               DAREV_PROPERTY(shopName), DAREV_PROPERTY(phone), DAREV_PROPERTY(mobile), DAREV_PROPERTY(level),
               DAREV_PROPERTY(type), DAREV_PROPERTY(evaluateItems));
DAREV_REGISTER(ZDDetailConsumerProtectionItem, DAREV_PROPERTY(title), DAREV_PROPERTY(icon));
DAREV_REGISTER(ZDDetailConsumerProtection, DAREV_PROPERTY(items));
DAREV_REGISTER(ZDDetailSuperMarket, DAREV_PROPERTY(unitCount), DAREV_PROPERTY(weight));

namespace detail_trade {

std::optional<std::string> paramText(const base::Json& param, const char* key) {
    if (!param.is_object() || param.empty()) return std::nullopt;
    return base::jsonOptionalString(param, key);
}

}  // namespace detail_trade

std::optional<std::string> ZDDetailTrade::preOrderExplanTitle() const {
    return detail_trade::paramText(param, "preorder_label");
}

std::optional<std::string> ZDDetailTrade::preOrderExplanURL() const {
    return detail_trade::paramText(param, "preorder_url");
}
