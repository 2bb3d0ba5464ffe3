// The payment app on the virtual phone: a stand-in for the payment service's own app. When it
// is installed the phone can open its scheme ("vurero"), so the payment library hands orders
// to it; the device page (and a journey's payment-app step) shows its pay page for the order
// the app handed over, and the person pays or cancels there. It then returns to the app that
// sent the order, by that app's scheme, with the answer the real app gives: percent-escaped
// JSON {"memo": {"ResultStatus", "memo", "result"}}, where a paid result is the content the
// payment service signed, and it opens the URL as the payment app (its identifier is the
// first of the app's "payment"."appIdentifiers" setting).
//
// Paying goes through the marketplace's cashier (the payer the host gives): the cashier pays
// the order's trades and signs the result; an order it refuses comes back as a failure. The
// pay page names what is paid as the payment service knows it (the describer the host gives:
// the amount due and the goods of the trades the order text names), never from amounts in
// the order text; without a description it shows the order text itself.
//
// Contract: main thread only; one per process (shared()). The host sets the payer at start.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace device {

class PaymentApp final {
public:
    static constexpr char kScheme[] = "vurero";

    // What the payment app was handed and has not answered yet.
    struct Order {
        std::string order;      // the order text ("dataString")
        std::string returnTo;   // the sending app's scheme ("fromAppUrlScheme")
        std::string summary;    // what the pay page says is paid ("" when the service knows nothing)
        // The pay page's text: the summary, else the order text.
        const std::string& shown() const { return summary.empty() ? order : summary; }
    };

    // The marketplace's cashier: pays an order text and answers its signed content, nullopt
    // when it refuses.
    using Payer = std::function<std::optional<std::string>(const std::string& order)>;

    // The payment service's description of an order text, in lines ("" when it has none).
    using Describer = std::function<std::string(const std::string& order)>;

    static PaymentApp& shared();

    void setPayer(Payer payer) { payer_ = std::move(payer); }
    void setDescriber(Describer describer) { describer_ = std::move(describer); }
    // Installs or removes the app (the phone's openable schemes follow). The phone keeps it
    // in its data: keptInstalled() tells a new process whether it is on the phone.
    void setInstalled(bool installed);
    static bool keptInstalled();
    bool isInstalled() const { return installed_; }

    // The order the app handed over last and that is still open; looks at what the app opened
    // since the last look. Nullopt when none.
    std::optional<Order> pending();
    // After a payment went through, until the next order is handed over: the pay page's
    // receipt, "支付成功" over what was paid (as the web cashier's paid page shows it); ""
    // otherwise.
    const std::string& receipt() const { return receipt_; }
    // Answers the open order: paid through the cashier, or cancelled by the person. False
    // (with `error` set) when no order is open.
    bool pay(std::string* error = nullptr);
    bool cancel(std::string* error = nullptr);

    // The answer URL the app returns with (exposed for the tests).
    static std::string answerURL(const std::string& returnTo, const std::string& status, const std::string& memo,
                                 const std::string& result);

private:
    bool answer(const std::string& status, const std::string& memo, const std::string& result, std::string* error);

    Payer payer_;
    Describer describer_;
    bool installed_ = false;
    size_t seen_ = 0;  // opened URLs looked at
    std::optional<Order> pending_;
    std::string receipt_;
};

}  // namespace device
