// The cashier pays the trades an order text names: paying moves them to paid in the trade
// store, and an order whose trades no longer wait is refused without a signed result.
#include "sandbox/CashierRoad.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"
#include "support/WaitingTrade.h"

namespace {

TEST(CashierTradeTest, TradeNumbersAreReadOnlyFromTheirOwnField) {
    using sandbox::CashierRoad;
    EXPECT_EQ(CashierRoad::tradeNumbersOf("biz_type=\"trade\"&trade_no=\"11,22\""),
              (std::vector<std::string>{"11", "22"}));
    EXPECT_EQ(CashierRoad::tradeNumbersOf("trade_no=\"7\""), std::vector<std::string>{"7"});
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("out_trade_no=\"7\"").empty());
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("partner=\"1\"&subject=\"cup\"").empty());
    EXPECT_TRUE(CashierRoad::tradeNumbersOf("trade_no=\"7").empty());
    EXPECT_EQ(CashierRoad::tradeNumbersOf("out_trade_no=\"7\"&trade_no=\"9\""), std::vector<std::string>{"9"});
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
    const httplib::Headers headers{{"SDK", "true"}};
    const auto payPage = [&]() -> std::string {
        const base::Json body = {{"data",
                                  {{"namespace", "com.nubila.mobilecashier"},
                                   {"api_name", "sdk_pay"},
                                   {"api_version", "1.0.0"},
                                   {"params",
                                    {{"orderInfo", order},
                                     {"clientId", std::string(20, 'a') + "|" + std::string(12, 'b')},
                                     {"clientKey", "0123456789"}}}}}};
        auto reply = client.Post(sandbox::CashierRoad::kGatewayPath, headers, body.dump(), "application/octet-stream");
        if (!reply || reply->status != 200) return "";
        const auto json = base::parseJson(reply->body);
        const std::string url = json ? base::jsonString((*json)["data"]["params"], "url") : "";
        const size_t path = url.find("/cashier/pay");
        return path == std::string::npos ? "" : url.substr(path);
    };
    const std::string page = payPage();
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
    const std::string paidPath = "/cashier/paid" + page.substr(std::string("/cashier/pay").size());
    auto paid = client.Get(paidPath.c_str());
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->status, 200);
    EXPECT_NE(paid->body.find("sdk_result_code:resultStatus={9000}"), std::string::npos);
    EXPECT_NE(paid->body.find("支付成功"), std::string::npos);
    EXPECT_NE(paid->body.find(due), std::string::npos);
    EXPECT_EQ(base::jsonString(store->order(bizOrderId), "status"), "WAIT_SELLER_SEND_GOODS");

    // The same order again: its trade no longer waits for payment.
    const std::string again = payPage();
    ASSERT_FALSE(again.empty());
    auto refused = client.Get(("/cashier/paid" + again.substr(std::string("/cashier/pay").size())).c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(refused->body.find("sdk_result_code"), std::string::npos);
}

}  // namespace
