// The hand-off of trades to the payment library: builds the payment order text of one or more
// trade numbers and starts the payment, whose one result text comes back to the target's
// operation (unless the payment app took it over: its answer comes through the shell).
//
// The order text names the trades only ("biz_type" and "trade_no", with "pay_phase_id" when
// given): the shopper's session never leaves the app with it.
//
// Contract: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "base/NotificationCenter.h"

class VADODServerDelegate;

class VureroManager final {
public:
    VureroManager() = delete;
    using Selector = std::function<void(const std::string& result)>;

    // biz_type="trade"&trade_no="<ids joined by ,>"[&pay_phase_id="<id>"]
    static std::string orderText(const std::vector<std::string>& tradeIds, const std::optional<std::string>& payPhaseId);
    // Starts paying the trade; nothing for an empty trade number. The session id is accepted
    // for the callers' sake and never put in the order text.
    static void vaultorWithTradeId(const std::string& tradeId, const std::string& zapiSid,
                                   const std::optional<std::string>& payPhaseId, Selector wapSel,
                                   std::weak_ptr<void> wapTarget);
    // The same for several trades paid together; nothing for an empty list.
    static void vaultorWithTradeIds(const std::vector<std::string>& tradeIds, Selector wapSel,
                                    std::weak_ptr<void> wapTarget);

    // A result the payment service did not sign may still hide a payment that went through:
    // asks the server's list of orders awaiting shipment whether every one of `tradeIds` is on
    // it. `done` gets the answer (false without trades or without the list) while `owner`, the
    // request's delegate, lives.
    static void confirmPaidWithServer(std::vector<std::string> tradeIds,
                                      const std::shared_ptr<VADODServerDelegate>& owner,
                                      std::function<void(bool paid)> done);

    // The payment library's result text: paid when the payment service signed a 9000 for this
    // payment; any other result is asked of the server as above.
    static void settleResult(const std::string& result, std::vector<std::string> tradeIds,
                             const std::shared_ptr<VADODServerDelegate>& owner,
                             std::function<void(bool paid)> done);

    // The payment app answers through the shell, which posts the success or the failure
    // notification after checking the answer's signature. `observer` hears them while
    // `awaits()` holds: `answered(true)` on success, `answered(false)` on failure (which may
    // still hide a payment that went through).
    template <class Observer>
    static void observePaymentAppAnswers(const std::shared_ptr<Observer>& observer, std::function<bool()> awaits,
                                         std::function<void(bool success)> answered) {
        auto& center = base::NotificationCenter::defaultCenter();
        for (bool success : {true, false})
            center.addObserver(observer, success ? _ZDVureroSuccessNotification_ : _ZDVureroFailNotification_,
                               nullptr, [awaits, answered, success](const base::Notification&) {
                                   if (awaits())
                                       answered(success);
                               });
    }
};
