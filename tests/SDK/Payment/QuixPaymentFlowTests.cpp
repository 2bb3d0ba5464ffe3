// The payment flow end to end against the sandbox's cashier gateway and web cashier: paid
// through the web cashier, handed to the payment app, refused by the gateway, stopped by it,
// a forged success refused, and one payment at a time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Payment/QuixDevice.h"
#include "SDK/Payment/QuixLibService.h"
#include "SDK/Payment/QuixAlertContral.h"
#include "SDK/Payment/QuixPayResult.h"
#include "SDK/Payment/QuixPaylib.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

const std::string kOrder = R"(partner="2088"&out_trade_no="T100"&subject="耳机"&total_fee="9.90")";

class QuixPaymentFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        road = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
        ASSERT_NE(road, nullptr);
        base::AppSettings::setOverrides(base::Json{{"payment",
                                                    {{"gatewayURL", server.baseURL() + sandbox::CashierRoad::kGatewayPath},
                                                     {"namespace", "com.nubila.mobilecashier"},
                                                     {"homePageURL", server.baseURL() + "/cashier/help"},
                                                     {"publicHost", "127.0.0.1"},
                                                     {"cashierHosts", base::Json::array()},
                                                     {"servicePublicKey", road->publicKeyPem()}}}});
        window->makeKeyAndVisible();
    }
    void TearDown() override { base::AppSettings::setOverrides(nullptr); }

    void pay(const std::string& order = kOrder) {
        QuixLibService::payOrder(order, "darev", [this](const std::string& text) { results.push_back(text); },
                                 caller);
    }
    std::shared_ptr<QuixWebViewController> cashierShowing() {
        auto cashier = QuixPaylib::shareLib()->webViewController;
        return cashier && cashier->payWebView()->page() && !cashier->payWebView()->isLoading() ? cashier : nullptr;
    }
    void pressAlertButton(const std::string& title) {
        auto alert = QuixAlertContral::shared()->currentAlert();
        ASSERT_TRUE(alert);
        for (const auto& view : alert->box()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            if (button && button->currentTitle() == title) {
                button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
                return;
            }
        }
        FAIL() << "no button " << title;
    }

    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::CashierRoad* road = nullptr;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<int> caller = std::make_shared<int>(0);
    std::vector<std::string> results;
};

TEST_F(QuixPaymentFlowTest, PaidThroughTheWebCashier) {
    pay();
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    // The gateway request as sent.
    ASSERT_EQ(road->calls().size(), 1u);
    const auto call = road->calls()[0];
    const base::Json& data = call.json["data"];
    EXPECT_EQ(data["api_name"], "sdk_pay");
    EXPECT_EQ(data["api_version"], "1.0.0");
    std::vector<std::string> keys;
    for (auto it = data["params"].begin(); it != data["params"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"orderInfo", "clientId", "clientKey", "quixtid", "deviceVersion",
                                               "installedClient", "platform", "network"}));
    EXPECT_EQ(data["params"]["installedClient"], "");
    EXPECT_EQ(data["params"]["network"], "WIFI");
    EXPECT_EQ(QuixDevice::shared()->tid.empty(), false);  // assigned by the gateway
    // The user agent of later web views ends with the library's mark, once.
    EXPECT_TRUE(ui::WebView::userAgent().ends_with(" (SDK MAC)"));

    auto cashier = cashierShowing();
    EXPECT_EQ(cashier->backButton()->currentTitle(), "  订单");
    ASSERT_TRUE(cashier->payWebView()->clickLinkWithId("pay"));
    ASSERT_TRUE(env.runUntil([&] { return !results.empty(); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], road->signedResult(kOrder));
    EXPECT_EQ(QuixPayResult(results[0]).statusCode(), 9000);
    EXPECT_TRUE(road->isPaid(kOrder));
    // Closing, and a later unload, deliver nothing more.
    env.fastForwardBy(0.6);
    EXPECT_FALSE(cashier->view()->superview());
    cashier->viewDidUnload();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(QuixPaylib::shareLib()->isPaying());
}

TEST_F(QuixPaymentFlowTest, ForgedOrForeignSuccessIsNeverPaid) {
    pay();
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    // A result signed for another order, as a page could replay it.
    QuixPaylib::shareLib()->webPaymentStatus(road->signedResult(R"(partner="2088"&out_trade_no="T999")"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QuixPaylib::kUnconfirmedResult);

    EXPECT_FALSE(QuixPaylib::isConfirmedPaid("resultStatus={9000};memo={};result={}", kOrder));
    EXPECT_FALSE(QuixPaylib::isConfirmedPaid(
        "resultStatus={9000};memo={};result={" + kOrder + "&success=\"true\"&sign=\"AAAA\"&sign_type=\"RSA\"}", kOrder));
    EXPECT_TRUE(QuixPaylib::isConfirmedPaid(road->signedResult(kOrder), kOrder));
}

TEST_F(QuixPaymentFlowTest, LeavingTheCashierDeliversCancel) {
    pay();
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    auto cashier = cashierShowing();
    // An sdk_open link opens beside the first page and slides it in.
    ASSERT_TRUE(cashier->payWebView()->clickLinkWithId("help"));
    ASSERT_TRUE(env.runUntil([&] { return cashier->payWebView2()->page() && !cashier->payWebView2()->isLoading(); }));
    EXPECT_FALSE(cashier->isFirstView());
    env.fastForwardBy(0.3);
    EXPECT_EQ(cashier->view()->frame().origin.x, -ui::Window::screenBounds().size.width);
    cashier->callBackButtonClick2();
    env.fastForwardBy(0.3);
    EXPECT_EQ(cashier->view()->frame().origin.x, 0);
    // The page named a return page: back goes there instead of leaving.
    cashier->callBackButtonClick();
    EXPECT_TRUE(results.empty());
    // Without a return page, back leaves with the cancel text.
    cashier->payWebView()->loadHTMLString("<p>plain</p>", server.baseURL() + "/cashier/plain");
    ASSERT_TRUE(env.runUntil([&] { return !cashier->payWebView()->isLoading(); }));
    cashier->callBackButtonClick();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "resultStatus={6001};memo={用户中途取消};result={}");
}

TEST_F(QuixPaymentFlowTest, GatewayRepliesTable) {
    // Refused: the gateway's message in the network-error dialog; cancel gives 6001.
    road->script(R"({"data":{"params":{"state":"4000","errorMessage":"订单已关闭"}}})");
    pay();
    ASSERT_TRUE(env.runUntil([&] { return QuixAlertContral::shared()->isShowing(); }));
    auto alert = QuixAlertContral::shared()->currentAlert();
    pressAlertButton("取消");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.back(), "resultStatus={6001};memo={网络连接错误};result={}");

    // Stopped by the gateway: 7001, nothing opened.
    road->setConfig("exit");
    pay();
    ASSERT_TRUE(env.runUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), "resultStatus={7001};memo={本地没有安装努比拉客户端};result={}");

    // Download offer: confirming opens the download address and gives 6001.
    road->setConfig("download");
    pay();
    ASSERT_TRUE(env.runUntil([&] { return QuixAlertContral::shared()->isShowing(); }));
    pressAlertButton("确定");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.back(), "resultStatus={6001};memo={用户下载客户端};result={}");
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), server.baseURL() + "/cashier/download");

    // The payment app: handed the order through its scheme, the choice remembered.
    base::Application::shared()->setInstalledSchemes({"vurero"});
    road->setConfig("vurero");
    pay();
    ASSERT_TRUE(env.runUntil([&] { return !QuixPaylib::shareLib()->isPaying(); }));
    const std::string opened = base::Application::shared()->openedURLs().back();
    ASSERT_EQ(opened.rfind("vurero://vureroclient/?", 0), 0u);
    auto json = base::parseJson(base::percentDecode(opened.substr(23)).value_or(""));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["dataString"], kOrder);
    EXPECT_EQ((*json)["fromAppUrlScheme"], "darev");
    EXPECT_EQ((*json)["requestType"], "Vaultor");
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey(k_DefaultModel), "vurero");
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(QuixPaymentFlowTest, SecondPaymentWhileOneIsOpenIsRefused) {
    pay();
    std::vector<std::string> second;
    auto other = std::make_shared<int>(1);
    QuixLibService::payOrder("other", "darev", [&](const std::string& text) { second.push_back(text); }, other);
    EXPECT_EQ(second, std::vector<std::string>{QuixPaylib::kBusyResult});
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    EXPECT_EQ(road->calls().size(), 1u);
}

TEST_F(QuixPaymentFlowTest, UnreachableGatewayShowsTheNetworkError) {
    base::AppSettings::setOverrides(base::Json{{"payment", {{"gatewayURL", "http://127.0.0.1:1/gateway.do"}}}});
    pay();
    ASSERT_TRUE(env.runUntil([&] { return QuixAlertContral::shared()->isShowing(); }));
    pressAlertButton("取消");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "resultStatus={6001};memo={网络连接错误};result={}");
}

}  // namespace
