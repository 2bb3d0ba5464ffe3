// The payment flow end to end against the sandbox's cashier gateway and web cashier: paid
// through the web cashier, handed to the payment app, refused by the gateway, stopped by it,
// a forged success refused, and one payment at a time.
#include <memory>
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Payment/QuixDevice.h"
#include "SDK/Payment/QuixLibService.h"
#include "SDK/Payment/QuixAlertContral.h"
#include "SDK/Payment/QuixLightRequest.h"
#include "SDK/Payment/QuixPayResult.h"
#include "SDK/Payment/QuixPaylib.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"
#include "base/JsonRead.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/WaitingTrade.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {



class QuixPaymentFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        road = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
        ASSERT_NE(road, nullptr);
        // The order text names a trade the shopper made, as the cashier pays only such.
        const std::string trade =
            test::makeWaitingTrade(*sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway")),
                                   "shopper")
                .vureroOrderId;
        ASSERT_FALSE(trade.empty());
        kOrder = R"(partner="2088"&out_trade_no="T100"&trade_no=")" + trade + R"("&subject="耳机"&total_fee="9.90")";
        useGateway(server.baseURL() + sandbox::CashierRoad::kGatewayPath);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        base::AppSettings::setOverrides(nullptr);
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    }
    void useGateway(const std::string& url) {
        base::AppSettings::setOverrides(base::Json{{"payment",
                                                    {{"gatewayURL", url},
                                                     {"namespace", "com.nubila.mobilecashier"},
                                                     {"homePageURL", server.baseURL() + "/cashier/help"},
                                                     {"publicHost", "127.0.0.1"},
                                                     {"cashierHosts", base::Json::array()},
                                                     {"servicePublicKey", road->publicKeyPem()}}}});
    }
    // The message of the alert on screen ("" without one).
    std::string alertMessage() {
        auto alert = QuixAlertContral::shared()->currentAlert();
        if (!alert || !QuixAlertContral::shared()->isShowing())
            return "";
        std::string text;
        for (const auto& view : alert->box()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() != "提示")
                text = label->text();
        return text;
    }

    void pay() { pay(kOrder); }
    void pay(const std::string& order) {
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
    std::string kOrder;  // set up with a waiting trade's number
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

// Where the gateway cannot be asked (no answer, or one it cannot read), an installed payment app
// the shopper chose before, else the secure-pay component, takes the order without a dialog;
// with neither, the network-error dialog names the cause.
TEST_F(QuixPaymentFlowTest, GatewayDownFallsBackToAnInstalledApp) {
    struct Case {
        const char* name;
        bool refused;  // no connection, else an unreadable reply
        std::set<std::string> schemes;
        std::string model;  // the payment app chosen before
        net::NetworkStatus network;
        std::string opened;   // the hand-off URL's start ("" when none)
        std::string message;  // the dialog's message ("" when none)
    } cases[] = {
        {"chosen app", true, {"vurero"}, "vurero", net::NetworkStatus::ReachableViaWiFi, "vurero://vureroclient/?", ""},
        {"unreadable reply", false, {"vurero"}, "vurero", net::NetworkStatus::ReachableViaWiFi,
         "vurero://vureroclient/?", ""},
        {"not chosen: secure pay", true, {"vurero", "vaultor"}, "vaultor", net::NetworkStatus::ReachableViaWiFi,
         "vaultor://vureroclient/?", ""},
        {"secure pay only", true, {"vaultor"}, "vurero", net::NetworkStatus::ReachableViaWiFi,
         "vaultor://vureroclient/?", ""},
        {"app not chosen", true, {"vurero"}, "", net::NetworkStatus::ReachableViaWiFi, "", "网络连接失败,请重试!"},
        {"offline", true, {}, "", net::NetworkStatus::NotReachable, "", "网络连接失败,请查看网络状态!"},
        {"unreadable, no app", false, {}, "", net::NetworkStatus::ReachableViaWiFi, "", "网络连接失败,请重试!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useGateway(c.refused ? "http://127.0.0.1:1/gateway.do" : server.baseURL() + sandbox::CashierRoad::kGatewayPath);
        if (!c.refused)
            road->script("not json");
        base::Application::shared()->setInstalledSchemes(c.schemes);
        base::UserDefaults::standard()->setString(c.model, k_DefaultModel);
        net::Reachability::setSimulatedNetwork(c.network);
        const size_t openedBefore = base::Application::shared()->openedURLs().size();
        results.clear();
        pay();
        ASSERT_TRUE(env.runUntil([&] {
            return !QuixPaylib::shareLib()->isPaying() || QuixAlertContral::shared()->isShowing();
        }));
        const auto& opened = base::Application::shared()->openedURLs();
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), openedBefore);
            EXPECT_EQ(alertMessage(), c.message);
            ASSERT_NO_FATAL_FAILURE(pressAlertButton("取消"));
            EXPECT_EQ(results, std::vector<std::string>{"resultStatus={6001};memo={网络连接错误};result={}"});
        } else {
            EXPECT_FALSE(QuixAlertContral::shared()->isShowing());
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(opened.back().rfind(c.opened, 0), 0u) << opened.back();
            EXPECT_TRUE(results.empty());  // the app answers through the return URL
        }
        EXPECT_FALSE(QuixPaylib::shareLib()->isPaying());
    }
}

// The gateway's time-out runs on the main loop's clock: 15 seconds on Wi-Fi and the cellular
// network, and 30 for a retry whatever the network. (Without a network the request never
// leaves the phone: it fails at once, as GatewayDownFallsBackToAnInstalledApp shows.)
TEST_F(QuixPaymentFlowTest, GatewayTimeOutsAndTheRetry) {
    // The request waits on its own thread, as in the app, while the test moves the clock.
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    test::LoopbackServer silent;
    test::Reply never;
    never.delaySeconds = 3600;  // cut short when the server goes
    silent.route("POST", "/gateway.do", never);
    useGateway(silent.url("/gateway.do"));
    struct Case {
        net::NetworkStatus network;
        double timeout;
    } cases[] = {{net::NetworkStatus::ReachableViaWiFi, 15},
                 {net::NetworkStatus::ReachableViaWWAN, 15}};
    size_t sent = 0;
    // The request reaches the gateway, which never answers; the time-out cuts it.
    auto timesOutAfter = [&](double seconds) {
        ++sent;
        ASSERT_TRUE(env.runUntil([&] { return silent.requestCount("/gateway.do") == sent; }));
        env.fastForwardBy(seconds - 0.5);
        EXPECT_FALSE(QuixAlertContral::shared()->isShowing());
        env.fastForwardBy(1);
        ASSERT_TRUE(env.runUntil([] { return QuixAlertContral::shared()->isShowing(); }));
        EXPECT_EQ(alertMessage(), "网络连接超时,请重试!");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        net::Reachability::setSimulatedNetwork(c.network);
        results.clear();
        pay();
        ASSERT_NO_FATAL_FAILURE(timesOutAfter(c.timeout));
        ASSERT_NO_FATAL_FAILURE(pressAlertButton("取消"));
        EXPECT_EQ(results, std::vector<std::string>{"resultStatus={6001};memo={网络连接错误};result={}"});
    }

    // A retry sends the same parameters again, with 30 seconds even on Wi-Fi.
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    results.clear();
    pay();
    ASSERT_NO_FATAL_FAILURE(timesOutAfter(15));
    ASSERT_NO_FATAL_FAILURE(pressAlertButton("重试"));
    EXPECT_FALSE(QuixAlertContral::shared()->isShowing());
    ASSERT_NO_FATAL_FAILURE(timesOutAfter(30));
    const auto requests = silent.requests();
    ASSERT_EQ(requests.size(), sent);
    EXPECT_EQ(base::parseJson(requests[requests.size() - 1].body), base::parseJson(requests[requests.size() - 2].body));
    EXPECT_TRUE(results.empty());
    ASSERT_NO_FATAL_FAILURE(pressAlertButton("取消"));
    EXPECT_EQ(results.size(), 1u);
}

// The reply's "timeout" (0 meaning 30) and "quixtid" are kept for later payments; a reply
// without them leaves the kept values.
TEST_F(QuixPaymentFlowTest, ReplyTimeOutAndTerminalIdAreKept) {
    auto device = QuixDevice::shared();
    device->setTimeout(12);
    device->saveTid("kept");
    struct Case {
        const char* params;
        int timeout;
        const char* tid;
    } cases[] = {
        {R"("timeout":0,"quixtid":"T-1")", 30, "T-1"},
        {R"("timeout":"45")", 45, "T-1"},
        {R"("quixtid":"T-2")", 45, "T-2"},
        {R"("other":1)", 45, "T-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        road->script(std::string(R"({"data":{"params":{"state":"9000","config":"exit",)") + c.params + "}}}");
        results.clear();
        pay();
        ASSERT_TRUE(env.runUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results[0], "resultStatus={7001};memo={本地没有安装努比拉客户端};result={}");
        EXPECT_EQ(device->timeout, c.timeout);
        EXPECT_EQ(device->tid, c.tid);
    }
}

// A reply the library cannot read ends the request with its own error code and domain.
TEST_F(QuixPaymentFlowTest, UnreadableRepliesAreTheLibrarysErrors) {
    struct Heard final : QuixLightRequestDelegate {
        std::atomic<bool> done{false};
        void quixlightRequestDidFinsih(QuixLightRequest&) override { done = true; }
    };
    struct Case {
        const char* body;
        int code;  // 0: read
        const char* domain;
    } cases[] = {
        {"not json", 10001, "请求JSon数据失败！"},
        {"[1, 2]", 10001, "请求JSon数据失败！"},
        {R"({"params":{"state":"9000"}})", 10002, "请求内容数据失败！"},
        {R"({"data":"text"})", 10002, "请求内容数据失败！"},
        {R"({"data":{"state":"9000"}})", 10003, "请求参数数据失败！"},
        {R"({"data":{"params":{"state":"9000","config":"wap"}}})", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        road->script(c.body);
        auto heard = std::make_shared<Heard>();
        auto request = QuixLightRequest::create(server.baseURL() + sandbox::CashierRoad::kGatewayPath,
                                                base::Json{{"orderInfo", kOrder}}, "");
        request->setDelegate(heard);
        QuixLightRequestQueue::shared()->addOperation(request);
        ASSERT_TRUE(env.runUntil([&] { return heard->done.load(); }));
        if (c.code == 0) {
            EXPECT_FALSE(request->error());
            EXPECT_EQ(request->responseDataDic()["config"], "wap");
        } else {
            ASSERT_TRUE(request->error());
            EXPECT_EQ(request->error()->code, c.code);
            EXPECT_EQ(request->error()->domain, c.domain);
        }
    }
}

// Only the cashier's own pages speak for the payment: a result or return-page marker on a
// page of another host is ignored.
TEST_F(QuixPaymentFlowTest, MarkersOnForeignPagesAreIgnored) {
    pay();
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    auto cashier = cashierShowing();
    const std::string markers = "<!-- sdk_callback_code:{\"title\":\"别处\",\"url\":\"http://pay.example.net/x\"} -->"
                                "<!-- sdk_result_code:resultStatus={6001};memo={};result={} --><p>page</p>";
    auto show = [&](const std::string& base) {
        cashier->payWebView()->loadHTMLString(markers, base);
        return env.runUntil([&] { return !cashier->payWebView()->isLoading(); });
    };
    ASSERT_TRUE(show("http://pay.example.net/cashier/x"));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(cashier->backButton()->currentTitle(), "  返回");
    ASSERT_TRUE(show("http://127.0.0.1.pay.example.net/cashier/x"));
    EXPECT_TRUE(results.empty());
    // The same page on the cashier's host is heard.
    ASSERT_TRUE(show(server.baseURL() + "/cashier/x"));
    EXPECT_EQ(results, std::vector<std::string>{"resultStatus={6001};memo={};result={}"});
}

// After the first result nothing else reaches the caller: not a later result page, not the
// back button, not the dialog's cancel, not the view's unload.
TEST_F(QuixPaymentFlowTest, OnlyTheFirstResultIsDelivered) {
    pay();
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    auto cashier = cashierShowing();
    cashier->payWebView()->loadHTMLString("<p>plain</p>", server.baseURL() + "/cashier/plain");
    ASSERT_TRUE(env.runUntil([&] { return !cashier->payWebView()->isLoading(); }));
    cashier->callBackButtonClick();  // no return page on a plain page: cancel
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QuixWebViewController::kCancelResult);

    cashier->payWebView()->loadHTMLString("<!-- sdk_result_code:" + road->signedResult(kOrder) + " -->",
                                          server.baseURL() + "/cashier/paid");
    ASSERT_TRUE(env.runUntil([&] { return !cashier->payWebView()->isLoading(); }));
    cashier->callBackButtonClick();
    cashier->alertShow(QuixButtonInfo{"取消", "netError_cancel"});
    QuixPaylib::shareLib()->webPaymentStatus(road->signedResult(kOrder));
    env.fastForwardBy(0.6);
    cashier->viewDidUnload();
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace
