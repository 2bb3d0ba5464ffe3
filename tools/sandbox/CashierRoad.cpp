#include "sandbox/CashierRoad.h"

#include <algorithm>
#include <set>
#include <string_view>

#include <httplib.h>

#include "base/Base64.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/PublicKey.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRechargeApis.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

namespace {

std::string header(const httplib::Request& request, const char* name) {
    return request.has_header(name) ? request.get_header_value(name) : "";
}

bool isDigits(const std::string& text, size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The way to pay a client is sent: a set config, else its installed payment app, else the
// web cashier.
std::string configFor(const std::string& set, const std::string& installed) {
    if (!set.empty())
        return set;
    if (installed.find("vurero") != std::string::npos)
        return "vurero";
    if (installed.find("vaultor") != std::string::npos)
        return "vaultor";
    return "wap";
}

}  // namespace

namespace {

// "99.50" in cents; 0 for a text that is no amount.
int64_t centsOfYuan(const std::string& text) {
    const size_t dot = text.find('.');
    const auto whole = decimal(text.substr(0, dot), 9);
    std::string fraction = dot == std::string::npos ? "00" : text.substr(dot + 1);
    if (fraction.size() == 1) fraction += "0";
    const auto cents = decimal(fraction, 2);
    return whole && cents && fraction.size() == 2 ? *whole * 100 + *cents : 0;
}

}  // namespace

namespace {

// How the cashier marks a trade that no longer waits for payment: closed, or paid.
std::string settledMark(const std::string& status) {
    return status.starts_with("TRADE_CLOSED") ? "（已关闭）" : "（已支付）";
}

}  // namespace

// What the cashier shows of an order text: the amount due, each trade's goods and number. Only
// a trade that waits for payment (or one in `paidNow`, just paid through this order) is due
// and shows its goods; one paid or closed before shows its number marked so. A trade the
// trade store does not know (a phone top-up) shows its card and amount when the top-up store
// has it, its number only otherwise. Lines are plain text (not escaped).
CashierRoad::OrderSummary CashierRoad::summaryOf(const std::string& order, const std::vector<std::string>& paidNow) const {
    OrderSummary summary;
    auto store = TradeStore::shared(base::appendPath(dataFolder_, "gateway"));
    const std::set<std::string_view> paidHere(paidNow.begin(), paidNow.end());
    const auto due = [&paidHere](const std::string& payId, const std::string& status) {
        return status == "WAIT_BUYER_PAY" || paidHere.contains(payId);
    };
    for (const auto& payId : tradeNumbersOf(order)) {
        const base::Json trade = store->orderOfPayment(payId);
        if (trade.is_null()) {
            // A phone top-up: its card and amount, and the payment's number.
            const base::Json topUp = rechargeOrder(dataFolder_, payId);
            std::string mark;
            if (topUp.is_object() && due(payId, base::jsonString(topUp, "status"))) {
                summary.priced = true;
                summary.dueCents += centsOfYuan(base::jsonString(topUp, "totalFee"));
                summary.goods.push_back("手机充值 " + base::jsonString(topUp, "account") + " " +
                                        base::jsonString(topUp, "facePrice") + "　¥" + base::jsonString(topUp, "totalFee"));
            } else if (topUp.is_object()) {
                mark = settledMark(base::jsonString(topUp, "status"));
            }
            summary.numbers.push_back("交易号：" + payId + mark);
            continue;
        }
        const std::string status = base::jsonString(trade, "status");
        if (!due(payId, status)) {
            summary.numbers.push_back("订单号：" + trade["bizOrderId"].get<std::string>() + settledMark(status));
            continue;
        }
        summary.priced = true;
        summary.dueCents += trade["goodsCents"].get<int64_t>() + trade["postCents"].get<int64_t>();
        for (const auto& line : trade["lines"])
            summary.goods.push_back(line["title"].get<std::string>() + " × " + std::to_string(line["quantity"].get<int>()) +
                                    "　¥" + yuanText(line["unitCents"].get<int64_t>() * line["quantity"].get<int>()));
        if (trade["postCents"].get<int64_t>() > 0)
            summary.goods.push_back("运费　¥" + yuanText(trade["postCents"].get<int64_t>()));
        summary.numbers.push_back("订单号：" + trade["bizOrderId"].get<std::string>());
    }
    return summary;
}

std::string CashierRoad::orderSummaryHtml(const std::string& order, const std::vector<std::string>& paidNow) const {
    const OrderSummary summary = summaryOf(order, paidNow);
    std::string html = "<h2>收银台</h2>";
    if (summary.priced) html += "<p>应付金额</p><h1>¥" + yuanText(summary.dueCents) + "</h1>";
    for (const auto& line : summary.goods) html += "<p>" + escapeHtml(line) + "</p>";
    for (const auto& line : summary.numbers) html += "<p>" + escapeHtml(line) + "</p>";
    return html;
}

std::string CashierRoad::orderSummaryText(const std::string& order) const {
    const OrderSummary summary = summaryOf(order);
    std::string text;
    const auto add = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
    if (summary.priced) add("应付金额 ¥" + yuanText(summary.dueCents));
    for (const auto& line : summary.goods) add(line);
    for (const auto& line : summary.numbers) add(line);
    return text;
}

CashierRoad::CashierRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "cashier")), dataFolder_(dataFolder) {}

std::vector<std::string> CashierRoad::tradeNumbersOf(const std::string& order) {
    static const std::string marker = "trade_no=\"";
    std::vector<std::string> ids;
    // The field itself, not the end of another's name ("out_trade_no").
    size_t at = order.find(marker);
    while (at != std::string::npos && at > 0 && order[at - 1] != '&')
        at = order.find(marker, at + 1);
    if (at == std::string::npos)
        return ids;
    const size_t start = at + marker.size();
    const size_t end = order.find('"', start);
    if (end == std::string::npos)
        return ids;
    // Each trade once: a number named twice is one trade, due and paid once. The numbers seen
    // are kept ordered (no hash an order text could choose collisions for), and a text naming
    // more trades than one payment merges names none: each is looked up in the stores.
    std::set<std::string_view> seen;
    const std::string_view list(order.data() + start, end - start);
    for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        const std::string_view id = list.substr(from, comma - from);
        if (!id.empty() && seen.insert(id).second) {
            if (ids.size() == kMaxTradesPerOrder)
                return {};
            ids.emplace_back(id);
        }
        from = comma + 1;
    }
    return ids;
}

std::vector<std::string> CashierRoad::payTrades(const std::string& order) {
    // An order text that names no trade pays nothing: the cashier signs no success for it.
    std::vector<std::string> paid;
    auto store = TradeStore::shared(base::appendPath(dataFolder_, "gateway"));
    for (const auto& id : tradeNumbersOf(order))
        if (store->markPaid(id) || markRechargeOrderPaid(dataFolder_, id))
            paid.push_back(id);
    return paid;
}

std::optional<std::string> CashierRoad::payForApp(const std::string& order) {
    noteCall("app-pay", base::Json{{"order", order}});
    if (order.empty() || payTrades(order).empty())
        return std::nullopt;
    const std::string content = order + "&success=\"true\"";
    std::string key;
    {
        std::lock_guard guard(mutex_);
        paid_.insert(order);
        key = privateKey_;
    }
    auto signature = base::signMessage(key, content);
    if (!signature)
        return std::nullopt;
    return content + "&sign_type=\"RSA\"&sign=\"" + base::base64Encode(*signature) + "\"";
}

bool CashierRoad::prepare() {
    const std::string keyPath = base::appendPath(folder_, "service_key.pem");
    if (!base::createDirectories(folder_))
        return false;
    auto stored = base::readFile(keyPath);
    if (!stored) {
        auto pair = base::generateRsaKeyPair(2048);
        if (!pair || !base::writeFileAtomically(keyPath, base::Data(pair->first.begin(), pair->first.end())))
            return false;
        stored = base::Data(pair->first.begin(), pair->first.end());
    }
    std::lock_guard guard(mutex_);
    privateKey_.assign(stored->begin(), stored->end());
    // The public half, from the private key's PEM.
    auto pair = base::publicKeyOf(privateKey_);
    if (!pair)
        return false;
    publicKey_ = *pair;
    return true;
}

std::string CashierRoad::publicKeyPem() const {
    std::lock_guard guard(mutex_);
    return publicKey_;
}

std::string CashierRoad::signedResult(const std::string& order) const {
    const std::string content = order + "&success=\"true\"";
    std::string key;
    {
        std::lock_guard guard(mutex_);
        key = privateKey_;
    }
    auto signature = base::signMessage(key, content);
    return "resultStatus={9000};memo={};result={" + content + "&sign=\"" +
           base::base64Encode(signature.value_or(base::Data())) + "\"&sign_type=\"RSA\"}";
}

void CashierRoad::setConfig(const std::string& config) {
    std::lock_guard guard(mutex_);
    config_ = config;
}

void CashierRoad::script(const std::string& body) {
    std::lock_guard guard(mutex_);
    scripts_.push_back(body);
}

std::vector<CashierRoad::Call> CashierRoad::calls() const {
    std::lock_guard guard(mutex_);
    return calls_.all();
}

bool CashierRoad::isPaid(const std::string& order) const {
    std::lock_guard guard(mutex_);
    return paid_.count(order) > 0;
}

void CashierRoad::keepOrder(const std::string& token, const std::string& order) {
    auto [kept, added] = orders_.try_emplace(token);
    if (added) {
        orderTokens_.push_back(token);
    } else {
        orderBytes_ -= kept->second.size();
    }
    kept->second = order;
    orderBytes_ += order.size();
    while (orderTokens_.size() > 1 && (orderTokens_.size() > kMaxOpenOrders || orderBytes_ > kMaxOpenOrderBytes)) {
        const auto oldest = orders_.find(orderTokens_.front());
        orderBytes_ -= oldest->second.size();
        orders_.erase(oldest);
        orderTokens_.pop_front();
    }
}

void CashierRoad::install(httplib::Server& server) {
    // `this` outlives the server (Road.h).
    server.Post(kGatewayPath, [this](const httplib::Request& request, httplib::Response& response) {
        Call call;
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            call.headers.emplace_back(lower, value);
        }
        call.body = request.body;
        call.json = base::parseJson(request.body).value_or(base::Json());
        {
            const base::Json& data = base::jsonObject(call.json, "data");
            noteCall(base::jsonString(data, "api_name"), base::jsonObject(data, "params"));
        }
        std::lock_guard guard(mutex_);
        calls_.push(call, 2 * call.body.size() + headersWeight(call.headers));
        if (!scripts_.empty()) {
            response.set_content(scripts_.front(), "application/json;charset=UTF-8");
            scripts_.pop_front();
            return;
        }
        const base::Json& data = base::jsonObject(call.json, "data");
        const base::Json& params = base::jsonObject(data, "params");
        const std::string order = base::jsonString(params, "orderInfo");
        const std::string clientId = base::jsonString(params, "clientId");
        const bool accepted = header(request, "Content-Type") == "application/octet-stream" &&
                              header(request, "SDK") == "true" && base::jsonString(data, "api_name") == "sdk_pay" &&
                              !order.empty() && clientId.size() == 33 && clientId[20] == '|' &&
                              isDigits(base::jsonString(params, "clientKey"), 10);
        base::Json reply;
        if (!accepted) {
            reply = {{"state", "4000"}, {"errorMessage", "订单信息有误"}};
        } else {
            const std::string token = randomHex(8);
            keepOrder(token, order);
            std::string tid = base::jsonString(params, "quixtid");
            reply = {{"state", "9000"},
                     {"config", configFor(config_, base::jsonString(params, "installedClient"))},
                     {"url", "http://" + header(request, "Host") + "/cashier/pay?o=" + token},
                     {"downloadUrl", "http://" + header(request, "Host") + "/cashier/download"},
                     {"quixtid", tid.empty() ? "T" + randomHex(6) : tid},
                     {"timeout", "30"}};
        }
        response.set_content(base::dumpJson(base::Json{{"data", {{"params", reply}}}}), "application/json;charset=UTF-8");
    });
    server.Get("/cashier/pay", [this](const httplib::Request& request, httplib::Response& response) {
        noteCall("pay", base::Json{{"o", request.get_param_value("o")}});
        std::string token, order;
        {
            std::lock_guard guard(mutex_);
            auto found = orders_.find(request.get_param_value("o"));
            if (found == orders_.end()) {
                response.status = 404;
                return;
            }
            token = found->first;
            order = found->second;
        }
        response.set_content("<html><head><title>收银台</title></head><body>"
                             "<!-- sdk_callback_code:{\"title\":\"订单\",\"url\":\"/cashier/pay?o=" + token + "\"} -->" +
                             orderSummaryHtml(order) +
                             "<p><a id=\"pay\" href=\"/cashier/paid?o=" + token + "\">付款</a></p>"
                             "<p><a id=\"help\" href=\"/cashier/help?sdk_open=true\">帮助</a></p></body></html>",
                             "text/html;charset=UTF-8");
    });
    server.Get("/cashier/paid", [this](const httplib::Request& request, httplib::Response& response) {
        noteCall("paid", base::Json{{"o", request.get_param_value("o")}});
        std::string order;
        {
            std::lock_guard guard(mutex_);
            auto found = orders_.find(request.get_param_value("o"));
            if (found == orders_.end()) {
                response.status = 404;
                return;
            }
            order = found->second;
        }
        // The trades the order names are paid in the trade store first; an order whose trades
        // no longer wait for payment is not paid again.
        const auto paidNow = payTrades(order);
        if (paidNow.empty()) {
            response.status = 409;
            response.set_content("<html><body><p>订单已支付或已关闭</p></body></html>", "text/html;charset=UTF-8");
            return;
        }
        {
            std::lock_guard guard(mutex_);
            paid_.insert(order);
        }
        response.set_content("<html><head><title>收银台</title></head><body><p>支付成功</p>" + orderSummaryHtml(order, paidNow) +
                                 "<!-- sdk_result_code:" + signedResult(order) + " --></body></html>",
                             "text/html;charset=UTF-8");
    });
    server.Get("/cashier/help", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><p>帮助</p><a id=\"more\" href=\"/cashier/help?page=2\">更多</a></body></html>",
                             "text/html;charset=UTF-8");
    });
}

}  // namespace sandbox
