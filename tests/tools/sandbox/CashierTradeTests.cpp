// The cashier pays the trades an order text names: paying moves them to paid in the trade
// store, and an order whose trades no longer wait is refused without a signed result.
#include "sandbox/CashierRoad.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"
#include "support/WaitingTrade.h"

namespace {

TEST(CashierTradeTest, TradeNumbersAreReadOnlyFromTheirOwnField) {
    using sandbox::CashierRoad;
    EXPECT_EQ(CashierRoad::tradeNumbersOf("biz_type=\"trade\"&trade_no=\"11,22\""),
              (std::vector<std::string>{"11", "22"}));
    EXPECT_EQ(CashierRoad::tradeNumbersOf("trade_no=\"7\""), std::vector<std::string>{"7"});
    EXPECT_EQ(CashierRoad::tradeNumbersOf("trade_no=\"7,8,,7\""), (std::vector<std::string>{"7", "8"}));
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("out_trade_no=\"7\"").empty());
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("partner=\"1\"&subject=\"cup\"").empty());
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("trade_no=\"7").empty());
    EXPECT_EQ(CashierRoad::tradeNumbersOf("out_trade_no=\"7\"&trade_no=\"9\""), std::vector<std::string>{"9"});

    // As many trades as one payment merges, each once however often named; one more names none.
    std::string most;
    for (size_t k = 0; k < CashierRoad::kMaxTradesPerOrder; ++k)
        most += (k ? "," : "") + std::to_string(1000 + k);
    const std::string repeated = most + "," + most, tooMany = most + ",9999";
    EXPECT_EQ(CashierRoad::tradeNumbersOf("trade_no=\"" + most + "\"").size(), CashierRoad::kMaxTradesPerOrder);
    EXPECT_EQ(CashierRoad::tradeNumbersOf("trade_no=\"" + repeated + "\"").size(), CashierRoad::kMaxTradesPerOrder);
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("trade_no=\"" + tooMany + "\"").empty());
}

// An order text of tens of thousands of trade numbers, which anyone can have the gateway hand
// out, names no trade: its pay page answers at once (each number was searched for among the
// ones before it and then looked up in the stores, which held a thread for half a minute).
TEST(CashierTradeTest, AnOrderOfCountlessTradesIsRefusedAtOnce) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    std::string numbers;
    for (int k = 0; k < 50000; ++k)
        numbers += (k ? "," : "") + std::to_string(20000000 + k);
    const std::string order = "biz_type=\"trade\"&trade_no=\"" + numbers + "\"";
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    ASSERT_NE(cashier, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cashier->orderSummaryText(order), "");
    EXPECT_EQ(cashier->payForApp(order), std::nullopt);
    // Milliseconds in a plain build; the quadratic search took tens of seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// The payment app's cashier signs no success for an order text that names no trade.
TEST(CashierTradeTest, AnOrderWithoutATradeIsNotPaid) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    ASSERT_NE(cashier, nullptr);
    const std::string order = "partner=\"2088\"&out_trade_no=\"T100\"&total_fee=\"9.90\"";
    EXPECT_EQ(cashier->payForApp(order), std::nullopt);
    EXPECT_FALSE(cashier->isPaid(order));
}

// The web cashier's page for an order text, as the gateway hands it out ("/cashier/pay?o=...");
// "" when the gateway gave none.
std::string payPageOf(httplib::Client& client, const std::string& order) {
    const base::Json body = {{"data",
                              {{"namespace", "com.nubila.mobilecashier"},
                               {"api_name", "sdk_pay"},
                               {"api_version", "1.0.0"},
                               {"params",
                                {{"orderInfo", order},
                                 {"clientId", std::string(20, 'a') + "|" + std::string(12, 'b')},
                                 {"clientKey", "0123456789"}}}}}};
    auto reply = client.Post(sandbox::CashierRoad::kGatewayPath, httplib::Headers{{"SDK", "true"}}, body.dump(),
                             "application/octet-stream");
    if (!reply || reply->status != 200) return "";
    const auto json = base::parseJson(reply->body);
    const std::string url = json ? base::jsonString((*json)["data"]["params"], "url") : "";
    const size_t path = url.find("/cashier/pay");
    return path == std::string::npos ? "" : url.substr(path);
}

// The pay link of a pay page ("/cashier/paid?o=...").
std::string paidPathOf(const std::string& page) {
    return "/cashier/paid" + page.substr(std::string("/cashier/pay").size());
}

TEST(CashierTradeTest, PayingAnOrderPaysItsTradeOnce) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto store = sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway"));
    const auto trade = test::makeWaitingTrade(*store, "shopper");
    ASSERT_TRUE(trade.made());
    const std::string bizOrderId = trade.bizOrderId;
    const std::string order = "biz_type=\"trade\"&trade_no=\"" + trade.vureroOrderId + "\"";

    httplib::Client client(server.baseURL());
    const std::string page = payPageOf(client, order);
    ASSERT_FALSE(page.empty());
    // The page shows what a cashier shows: the amount due, the goods and the order's number,
    // not the order text the app handed over.
    const base::Json kept = store->order(bizOrderId);
    ASSERT_TRUE(kept.is_object());
    const std::string due = "¥" + sandbox::yuanText(kept["goodsCents"].get<int64_t>() + kept["postCents"].get<int64_t>());
    auto shown = client.Get(page.c_str());
    ASSERT_TRUE(shown);
    for (const std::string& text : {due, kept["lines"][0]["title"].get<std::string>(), "订单号：" + bizOrderId,
                                    std::string(">付款</a>")})
        EXPECT_NE(shown->body.find(text), std::string::npos) << text;
    EXPECT_EQ(shown->body.find("trade_no"), std::string::npos);
    auto paid = client.Get(paidPathOf(page).c_str());
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->status, 200);
    EXPECT_NE(paid->body.find("sdk_result_code:resultStatus={9000}"), std::string::npos);
    EXPECT_NE(paid->body.find("支付成功"), std::string::npos);
    EXPECT_NE(paid->body.find(due), std::string::npos);
    EXPECT_EQ(base::jsonString(store->order(bizOrderId), "status"), "WAIT_SELLER_SEND_GOODS");

    // The same order again: its trade no longer waits for payment.
    const std::string again = payPageOf(client, order);
    ASSERT_FALSE(again.empty());
    auto refused = client.Get(paidPathOf(again).c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(refused->body.find("sdk_result_code"), std::string::npos);
}

// Whoever posts to the cashier's gateway: a body of as many distinct keys as the cashier
// takes is read at once (a search through the keys held a thread for minutes over it), one
// byte more is refused before it is read, while the gateway road still takes the files its
// uploads carry.
TEST(CashierTradeTest, TheGatewayReadsAManyKeyBodyAtOnceAndRefusesALargerOne) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    ASSERT_NE(cashier, nullptr);
    const size_t limit = cashier->maxBodyBytes();
    ASSERT_LT(limit, sandbox::Limits{}.maxBodyBytes);
    httplib::Client client(server.baseURL());
    client.set_read_timeout(60, 0);
    const httplib::Headers headers{{"SDK", "true"}};

    std::string body = "{";
    size_t keys = 0;
    for (; body.size() < limit - 32; ++keys)
        body += (keys ? ",\"" : "\"") + std::to_string(keys * 7919) + "\":1";
    body += "}";
    body.resize(limit, ' ');
    const auto start = std::chrono::steady_clock::now();
    auto read = client.Post(sandbox::CashierRoad::kGatewayPath, headers, body, "application/octet-stream");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_EQ(base::parseJson(read->body).value_or(nullptr)["data"]["params"]["state"], "4000");
    // Well under a second in a plain build.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(cashier->calls().size(), 1u);
    EXPECT_EQ(cashier->calls()[0].json.size(), keys);

    auto refused = client.Post(sandbox::CashierRoad::kGatewayPath, headers, body + " ", "application/octet-stream");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(cashier->calls().size(), 1u);

    // The gateway takes a body four times the cashier's.
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server.road("gateway"));
    ASSERT_NE(gateway, nullptr);
    const std::string large(4 * limit, 'p');
    auto taken = client.Post("/gw/rest/api3.do?api=test.big", large, "application/octet-stream");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    const auto calls = gateway->calls("test.big");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body.size(), large.size());
}

// Whoever calls the gateway without end never grows the server: it keeps the newest pay links
// by count and by the bytes of their order texts, and an older link answers as expired.
TEST(CashierTradeTest, PayLinksAreKeptWithinACountAndASize) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client(server.baseURL());
    client.set_read_timeout(60, 0);  // a large order under a sanitizer on a loaded machine
    using sandbox::CashierRoad;
    const struct {
        const char* name;
        size_t orderBytes, orders;
    } cases[] = {
        {"many small orders", 64, CashierRoad::kMaxOpenOrders + 1},
        {"a few large orders", 900 * 1024, CashierRoad::kMaxOpenOrderBytes / (900 * 1024) + 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<std::string> pages;
        for (size_t i = 0; i < each.orders; ++i) {
            std::string order = "out_trade_no=\"T" + std::to_string(i) + "\"&body=\"";
            order.resize(each.orderBytes - 1, 'x');
            pages.push_back(payPageOf(client, order + "\""));
            ASSERT_FALSE(pages.back().empty()) << i;
        }
        auto expired = client.Get(pages.front().c_str());
        ASSERT_TRUE(expired);
        EXPECT_EQ(expired->status, 404);
        for (const std::string& page : {pages[1], pages.back()}) {
            auto shown = client.Get(page.c_str());
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->status, 200) << page;
        }
    }
}

// The amount due counts each waiting trade once: a number named twice is one trade, a trade
// paid or closed before is marked so and not due, an unknown number is named only. What the
// page asks is what paying it charges.
TEST(CashierTradeTest, TheAmountDueIsWhatPayingCharges) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    ASSERT_NE(cashier, nullptr);
    auto store = sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway"));
    httplib::Client client(server.baseURL());
    const auto centsOf = [&](const test::WaitingTrade& trade) {
        const base::Json kept = store->order(trade.bizOrderId);
        return kept["goodsCents"].get<int64_t>() + kept["postCents"].get<int64_t>();
    };
    const auto statusOf = [&](const test::WaitingTrade& trade) {
        return base::jsonString(store->order(trade.bizOrderId), "status");
    };

    // "{W}" stands for a waiting trade's number, "{P}" for one paid and "{C}" for one closed
    // before the order is handed over.
    struct Case {
        const char* name;
        std::string numbers;
        bool due;  // the page asks for the waiting trade's amount, and paying it is accepted
        std::vector<std::string> marks;  // further lines the page shows
    };
    const std::vector<Case> cases = {
        {"repeated", "{W},{W}", true, {}},
        {"repeated around another", "{W},{P},{W}", true, {"订单号：{P}（已支付）"}},
        {"paid before", "{P},{W}", true, {"订单号：{P}（已支付）"}},
        {"closed before", "{C},{W}", true, {"订单号：{C}（已关闭）"}},
        {"unknown", "{W},999", true, {"交易号：999"}},
        {"only paid ones", "{P},{P}", false, {"订单号：{P}（已支付）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto waiting = test::makeWaitingTrade(*store, "shopper");
        const auto paid = test::makeWaitingTrade(*store, "shopper");
        const auto closed = test::makeWaitingTrade(*store, "shopper");
        ASSERT_TRUE(waiting.made() && paid.made() && closed.made());
        ASSERT_TRUE(store->markPaid(paid.vureroOrderId));
        ASSERT_TRUE(store->orderOperate("shopper", {{"bizOrderId", closed.bizOrderId}, {"type", "0"}}).ok());
        const auto fill = [&](std::string text, bool orderIds) {
            for (const auto& [key, trade] : {std::pair{"{W}", &waiting}, {"{P}", &paid}, {"{C}", &closed}})
                for (size_t at; (at = text.find(key)) != std::string::npos;)
                    text.replace(at, 3, orderIds ? trade->bizOrderId : trade->vureroOrderId);
            return text;
        };
        const std::string order = "biz_type=\"trade\"&trade_no=\"" + fill(c.numbers, false) + "\"";
        const std::string due = "应付金额</p><h1>¥" + sandbox::yuanText(centsOf(waiting)) + "</h1>";

        // The payment app's box and the web cashier show the same amount.
        const std::string boxed = cashier->orderSummaryText(order);
        const std::string page = payPageOf(client, order);
        ASSERT_FALSE(page.empty());
        auto shown = client.Get(page.c_str());
        ASSERT_TRUE(shown);
        if (c.due) {
            EXPECT_NE(shown->body.find(due), std::string::npos) << shown->body;
            EXPECT_EQ(boxed.rfind("应付金额 ¥" + sandbox::yuanText(centsOf(waiting)) + "\n", 0), 0u) << boxed;
        } else {
            EXPECT_EQ(shown->body.find("应付金额"), std::string::npos) << shown->body;
            EXPECT_EQ(boxed.find("应付金额"), std::string::npos) << boxed;
        }
        for (const auto& mark : c.marks) {
            EXPECT_NE(shown->body.find(fill(mark, true)), std::string::npos) << mark;
            EXPECT_NE(boxed.find(fill(mark, true)), std::string::npos) << mark;
        }
        // Each trade's goods once, and only the waiting trade's.
        const std::string goods = store->order(waiting.bizOrderId)["lines"][0]["title"].get<std::string>() + " × 1";
        int times = 0;
        for (size_t at = boxed.find(goods); at != std::string::npos; at = boxed.find(goods, at + 1)) ++times;
        EXPECT_EQ(times, c.due ? 1 : 0) << boxed;

        // Paying charges the waiting trade once and leaves the others as they were.
        auto charged = client.Get(paidPathOf(page).c_str());
        ASSERT_TRUE(charged);
        EXPECT_EQ(charged->status, c.due ? 200 : 409);
        EXPECT_EQ(statusOf(waiting), c.numbers.find("{W}") != std::string::npos ? "WAIT_SELLER_SEND_GOODS"
                                                                                   : "WAIT_BUYER_PAY");
        EXPECT_EQ(statusOf(closed), "TRADE_CLOSED_BY_VIRIVO");
        if (c.due) {
            // The receipt shows what was charged.
            EXPECT_NE(charged->body.find("支付成功"), std::string::npos);
            EXPECT_NE(charged->body.find(due), std::string::npos) << charged->body;
        }
    }
}

}  // namespace
