// The payment service: its cashier gateway (POST <base>/cashier/gateway.do) and web cashier
// pages, signing payment results with the service's RSA key.
//
// The gateway checks what the payment library sends: "Content-Type: application/octet-stream"
// and "SDK: true", a JSON body {"data": {"namespace", "api_name": "sdk_pay", "api_version",
// "params"}} whose params carry "orderInfo", a client id (20 characters, "|", the rest) and a
// 10-digit client key. It answers {"data": {"params": {"state": "9000", "config", "url",
// "quixtid", "timeout"}}}; a call it refuses gets "state" "4000" with an "errorMessage".
// The config is the payment app the client says is installed ("vurero", else "vaultor"), or
// "wap" (the web cashier) without one, unless a test sets a config; scripted replies answer
// first.
//
// Pages: GET <base>/cashier/pay?o=<token> shows the order (the amount due, each trade's goods
// and order number) with a "pay" link and a return-page marker; GET <base>/cashier/paid?o=
// <token> marks the order paid, shows it paid and carries the result marker with the signed
// result; GET <base>/cashier/help?sdk_open=true is a side page. The server keeps the newest
// kMaxOpenOrders pay links within kMaxOpenOrderBytes of order text, the oldest let go first (its
// pages then answer 404, as an expired link), so gateway calls without end never grow it.
//
// An order text that names marketplace trades (trade_no="<pay id>[,<pay id>...]", as the app
// builds it) pays those very trades: paying moves each to paid in the trade store
// (TradeStore::markPaid, or a phone top-up order: markRechargeOrderPaid), and an order none of
// whose trades still waits for payment is refused
// (409, no signed result). Order texts without trade numbers are paid as before. A number
// named twice is one trade; the amount due counts only the trades that wait for payment.
//
// Key: <data>/cashier/service_key.pem, made at prepare() when missing (never in the source);
// publicKeyPem() gives its public half, which the app's package settings name.
//
// Threads: handlers run on the server's threads; members are safe from any thread.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class CashierRoad final : public Road {
public:
    static constexpr char kGatewayPath[] = "/cashier/gateway.do";

    struct Call {
        std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
        std::string body;
        base::Json json;  // the body parsed (null when it is not JSON)
    };

    explicit CashierRoad(const std::string& dataFolder);
    std::string name() const override { return "cashier"; }
    std::string basePath() const override { return "/cashier/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;

    std::string publicKeyPem() const;
    // The result text the cashier gives for a paid order: the order, success="true", signed.
    std::string signedResult(const std::string& order) const;
    // The payment app's way: pays the order's trades as the pay page does and answers the
    // signed content of its JSON answer (the order, success="true", sign_type and sign);
    // nullopt when the order names trades none of which waits for payment.
    std::optional<std::string> payForApp(const std::string& order);
    // What the payment service shows of an order to the person paying, in lines: the amount
    // due, each waiting trade's goods (or top-up card) with its amount, and each trade's
    // number, marked "（已支付）" or "（已关闭）" for one that no longer waits (not due);
    // "" for an order text that names no trade the service knows. The order text gives the
    // trade numbers only; the amounts and goods are the service's own record of them.
    std::string orderSummaryText(const std::string& order) const;
    // The pay ids an order text names (trade_no="a,b"), each once in the order first named;
    // empty when it names none, or more than kMaxTradesPerOrder (one payment merges at most
    // that many trades; the text is refused as one that names no trade).
    static std::vector<std::string> tradeNumbersOf(const std::string& order);
    static constexpr size_t kMaxTradesPerOrder = 100;
    void setConfig(const std::string& config);
    // The next gateway call gets this body (status 200) whatever it carries.
    void script(const std::string& body);
    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    bool isPaid(const std::string& order) const;

    static constexpr size_t kMaxOpenOrders = 512;
    static constexpr size_t kMaxOpenOrderBytes = size_t(16) << 20;

private:
    // Keeps `order` under `token` and lets the oldest links go past the bounds. Under mutex_.
    void keepOrder(const std::string& token, const std::string& order);
    // Marks the order's trades paid in the trade store and gives the numbers of those it paid
    // (each once); empty when none of them waited for payment.
    std::vector<std::string> payTrades(const std::string& order);
    struct OrderSummary {
        bool priced = false;  // some trade's amount is known
        int64_t dueCents = 0;
        std::vector<std::string> goods, numbers;
    };
    // `paidNow`: trades this order has just paid, shown as due on the receipt.
    OrderSummary summaryOf(const std::string& order, const std::vector<std::string>& paidNow = {}) const;
    std::string orderSummaryHtml(const std::string& order, const std::vector<std::string>& paidNow = {}) const;

    std::string folder_;
    std::string dataFolder_;
    mutable std::mutex mutex_;
    std::string privateKey_, publicKey_;
    std::string config_;  // "" : chosen by the installed client
    std::deque<std::string> scripts_;
    RecentList<Call> calls_;  // the latest calls, bounded
    std::map<std::string, std::string> orders_;  // token -> order text
    std::deque<std::string> orderTokens_;         // orders_' tokens, oldest first
    size_t orderBytes_ = 0;                       // the order texts' bytes in orders_
    std::set<std::string> paid_;
};

}  // namespace sandbox
