#include "UI/Order/VureroManager.h"

#include <algorithm>

#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "SDK/Payment/QuixLibService.h"
#include "SDK/Payment/QuixPayResult.h"
#include "UI/Order/ZDSplitOrderViewController.h"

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

void VureroManager::confirmPaidWithServer(std::vector<std::string> tradeIds,
                                          const std::shared_ptr<VADODServerDelegate>& owner,
                                          std::function<void(bool paid)> done) {
    auto list = ZAPIOrderFormRequestEX::create();
    list->status = ZDSplitOrderViewController::tradeStatusOfOrderType(ZDSplitOrderViewController::kAwaitingShipment);
    list->page_size = 100;
    list->setDelegate(owner);
    list->requestDidFinishSelector = [tradeIds, done](VADODServerDelegate&, VADODServer& request) {
        auto* typed = dynamic_cast<ZAPIOrderFormRequestEX*>(&request);
        auto result = typed ? typed->buildOrderFormResult() : nullptr;
        bool paid = result && !tradeIds.empty();
        for (const auto& id : tradeIds)
            paid = paid && std::any_of(result->trades.begin(), result->trades.end(),
                                       [&](const auto& trade) { return trade && std::to_string(trade->tid) == id; });
        done(paid);
    };
    list->requestDidFailedSelector = [done](VADODServerDelegate&, VADODServer&) { done(false); };
    list->sendRequest();
}

void VureroManager::settleResult(const std::string& result, std::vector<std::string> tradeIds,
                                 const std::shared_ptr<VADODServerDelegate>& owner,
                                 std::function<void(bool paid)> done) {
    // The library passes on a 9000 only when the payment service signed it for this payment.
    if (QuixPayResult(result).statusCode() == QuixPayResult::kPaid)
        done(true);
    else
        confirmPaidWithServer(std::move(tradeIds), owner, std::move(done));
}
