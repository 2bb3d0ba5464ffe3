#include "UI/Order/VureroManager.h"

#include "SDK/Payment/QuixLibService.h"

namespace {

constexpr char kClientScheme[] = "darev";

// Trade numbers and phase ids are digits; anything that could end the quoted value is dropped.
std::string quotedSafe(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '"' && c != '&' && c != '\\')
            out += c;
    return out;
}

}  // namespace

std::string VureroManager::orderText(const std::vector<std::string>& tradeIds,
                                     const std::optional<std::string>& payPhaseId) {
    std::string ids;
    for (const auto& id : tradeIds) {
        if (id.empty())
            continue;
        if (!ids.empty())
            ids += ',';
        ids += quotedSafe(id);
    }
    std::string text = "biz_type=\"trade\"&trade_no=\"" + ids + "\"";
    if (payPhaseId && !payPhaseId->empty())
        text += "&pay_phase_id=\"" + quotedSafe(*payPhaseId) + "\"";
    return text;
}

void VureroManager::vaultorWithTradeId(const std::string& tradeId, const std::string& /*zapiSid*/,
                                       const std::optional<std::string>& payPhaseId, Selector wapSel,
                                       std::weak_ptr<void> wapTarget) {
    if (tradeId.empty())
        return;
    QuixLibService::payOrder(orderText({tradeId}, payPhaseId), kClientScheme, std::move(wapSel), std::move(wapTarget));
}

void VureroManager::vaultorWithTradeIds(const std::vector<std::string>& tradeIds, Selector wapSel,
                                        std::weak_ptr<void> wapTarget) {
    bool any = false;
    for (const auto& id : tradeIds)
        any = any || !id.empty();
    if (!any)
        return;
    QuixLibService::payOrder(orderText(tradeIds, std::nullopt), kClientScheme, std::move(wapSel), std::move(wapTarget));
}
