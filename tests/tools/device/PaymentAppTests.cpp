// The payment app on the virtual phone: installed, it takes the order the app hands it by its
// scheme; paying it pays the very trade through the sandbox's cashier and returns to the app
// with the signed answer, as the payment app; cancelling returns a cancel; with nothing handed
// over, both are refused. The journey step reads its four forms.
#include "device/PaymentApp.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Base64.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/PublicKey.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "device/Controls.h"
#include "device/JourneyScript.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"
#include "support/TestEnvironment.h"
#include "support/WaitingTrade.h"

namespace {

struct Opened final : base::ApplicationDelegate {
    bool openURL(const std::string& url, const std::string& source, const base::Json&) override {
        urls.push_back({url, source});
        return true;
    }
    std::vector<std::pair<std::string, std::string>> urls;
};

class PaymentAppTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
        ASSERT_NE(cashier, nullptr);
        app->setDelegate(delegate);
        payment.setPayer([this](const std::string& order) { return cashier->payForApp(order); });
        payment.pending();  // what an earlier test's phone opened is behind it
        base::AppSettings::setOverrides(
            base::Json{{"payment", {{"appIdentifiers", {"com.nubila.vurero", "com.nubila.vaultor"}}}}});
    }
    void TearDown() override {
        payment.setInstalled(false);
        payment.setPayer(nullptr);
        payment.setDescriber(nullptr);
        app->setDelegate(nullptr);
        base::AppSettings::setOverrides(nullptr);
    }
    // An unpaid order of the shopper in the trade store; its payment id.
    std::string unpaidOrder() {
        const auto trade = test::makeWaitingTrade(
            *sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway")), "shopper");
        bizOrderId = trade.bizOrderId;
        return trade.vureroOrderId;
    }
    void handOver(const std::string& order) {
        const base::Json request = {{"dataString", order}, {"fromAppUrlScheme", "darev"}, {"requestType", "Vaultor"}};
        app->openURL("vurero://vureroclient/?" + base::percentEncode(base::dumpJson(request)));
    }
    // The answer the app was opened with: its JSON and the opener.
    std::pair<base::Json, std::string> answer() {
        if (delegate->urls.empty()) return {};
        const auto& [url, source] = delegate->urls.back();
        const std::string prefix = "darev://vaultor?";
        if (url.rfind(prefix, 0) != 0) return {};
        return {base::parseJson(base::percentDecode(url.substr(prefix.size())).value_or("")).value_or(base::Json()),
                source};
    }

    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::CashierRoad* cashier = nullptr;
    std::shared_ptr<base::Application> app = base::Application::shared();
    std::shared_ptr<Opened> delegate = std::make_shared<Opened>();
    device::PaymentApp& payment = device::PaymentApp::shared();
    device::Controls controls{[](const std::string&) {}, nullptr};
    std::string bizOrderId;
};

TEST_F(PaymentAppTest, PaysTheHandedTradeAndReturnsTheSignedAnswer) {
    const std::string payId = unpaidOrder();
    ASSERT_FALSE(payId.empty());
    const std::string order = "biz_type=\"trade\"&trade_no=\"" + payId + "\"";
    EXPECT_FALSE(app->canOpenURL("vurero://"));
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "install"}}));
    EXPECT_TRUE(app->canOpenURL("vurero://"));
    // The phone keeps it: a new start of darev finds it installed.
    EXPECT_TRUE(device::PaymentApp::keptInstalled());
    handOver(order);
    ASSERT_TRUE(payment.pending());
    EXPECT_EQ(payment.pending()->order, order);

    std::string error;
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "pay"}}, &error)) << error;
    EXPECT_FALSE(payment.pending());
    auto [json, source] = answer();
    EXPECT_EQ(source, "com.nubila.vurero");
    EXPECT_EQ(json["memo"]["ResultStatus"], "9000");
    // The result is the order, success, and the cashier's signature over them.
    const std::string result = base::jsonString(json["memo"], "result");
    const std::string content = order + "&success=\"true\"";
    const std::string marker = content + "&sign_type=\"RSA\"&sign=\"";
    ASSERT_EQ(result.rfind(marker, 0), 0u) << result;
    ASSERT_EQ(result.back(), '"');
    const std::string signature = result.substr(marker.size(), result.size() - marker.size() - 1);
    auto bytes = base::base64Decode(signature);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(base::verifySignature(cashier->publicKeyPem(), content, *bytes));
    auto store = sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway"));
    EXPECT_EQ(base::jsonString(store->order(bizOrderId), "status"), "WAIT_SELLER_SEND_GOODS");

    // The same order again: the trade no longer waits, so the app answers a failure.
    handOver(order);
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "pay"}}, &error)) << error;
    EXPECT_EQ(answer().first["memo"]["ResultStatus"], "4000");
}

TEST_F(PaymentAppTest, CancelReturnsACancelAndNothingHandedOverIsRefused) {
    const std::string payId = unpaidOrder();
    ASSERT_FALSE(payId.empty());
    std::string error;
    EXPECT_FALSE(controls.apply({{"type", "payment-app"}, {"payment-app", "pay"}}, &error));
    EXPECT_FALSE(error.empty());
    // Not installed, the phone cannot hand it anything.
    handOver("biz_type=\"trade\"&trade_no=\"" + payId + "\"");
    EXPECT_FALSE(payment.pending());
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "install"}}));
    handOver("biz_type=\"trade\"&trade_no=\"" + payId + "\"");
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "cancel"}}, &error)) << error;
    EXPECT_EQ(answer().first["memo"]["ResultStatus"], "6001");
    auto store = sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway"));
    EXPECT_EQ(base::jsonString(store->order(bizOrderId), "status"), "WAIT_BUYER_PAY");
    EXPECT_FALSE(controls.apply({{"type", "payment-app"}, {"payment-app", "cancel"}}, &error));
    EXPECT_FALSE(controls.apply({{"type", "payment-app"}, {"payment-app", "steal"}}, &error));
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "remove"}}));
    EXPECT_FALSE(device::PaymentApp::keptInstalled());
}

// The pay page names the amount and the goods as the payment service records the trade; an
// amount or a subject written into the order text is not what the person is shown.
TEST_F(PaymentAppTest, ThePayPageNamesTheServicesAmountAndGoods) {
    const std::string payId = unpaidOrder();
    ASSERT_FALSE(payId.empty());
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (candidate.skus.empty() && !candidate.soldOut && candidate.stock > 2 && !item) item = &candidate;
    ASSERT_TRUE(item);
    payment.setDescriber([this](const std::string& order) { return cashier->orderSummaryText(order); });
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "install"}}));
    handOver("biz_type=\"trade\"&trade_no=\"" + payId + "\"&subject=\"别的东西\"&total_fee=\"0.01\"");
    auto pending = payment.pending();
    ASSERT_TRUE(pending);
    const std::string shown = pending->shown();
    EXPECT_EQ(shown.rfind("应付金额 ¥", 0), 0u) << shown;
    EXPECT_NE(shown.find(item->title + " × 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("订单号：" + bizOrderId), std::string::npos) << shown;
    EXPECT_EQ(shown.find("0.01"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("别的东西"), std::string::npos) << shown;

    // Paid, the page shows the receipt of what was paid until the next order comes.
    EXPECT_TRUE(payment.receipt().empty());
    std::string error;
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "pay"}}, &error)) << error;
    EXPECT_EQ(payment.receipt(), "支付成功\n" + shown);

    // A trade the service does not know is named by its number only.
    handOver("biz_type=\"trade\"&trade_no=\"999\"&total_fee=\"0.01\"");
    ASSERT_TRUE(payment.pending());
    EXPECT_EQ(payment.pending()->shown(), "交易号：999");
    EXPECT_TRUE(payment.receipt().empty());
    // A refused payment leaves no receipt.
    ASSERT_TRUE(controls.apply({{"type", "payment-app"}, {"payment-app", "pay"}}, &error)) << error;
    EXPECT_EQ(answer().first["memo"]["ResultStatus"], "4000");
    EXPECT_TRUE(payment.receipt().empty());
}

TEST(PaymentAppJourneyTest, TheStepReadsItsForms) {
    for (const char* line : {"payment-app install", "payment-app remove", "payment-app pay", "payment-app cancel 20s",
                             "payment-app shows \"支付成功\""}) {
        SCOPED_TRACE(line);
        auto step = device::parseJourneyLine(line, 1);
        ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(step));
        EXPECT_EQ(std::get<device::JourneyStep>(step).kind, device::StepKind::PaymentApp);
    }
    EXPECT_EQ(std::get<device::JourneyStep>(device::parseJourneyLine("payment-app cancel 20s", 1)).seconds, 20);
    EXPECT_EQ(std::get<device::JourneyStep>(device::parseJourneyLine("payment-app shows \"¥5\"", 1)).arguments,
              std::vector<std::string>{"¥5"});
    for (const char* line : {"payment-app", "payment-app buy", "payment-app pay soon", "payment-app shows"})
        EXPECT_FALSE(std::holds_alternative<device::JourneyStep>(device::parseJourneyLine(line, 1))) << line;
}

}  // namespace
