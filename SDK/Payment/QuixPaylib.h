// The payment in progress: asks the cashier gateway how this device should pay, then hands
// the order to the payment app, the secure-pay component, the web cashier or a download
// offer, and gives the caller one result text.
//
// Safety rules of this library:
// - One payment at a time: a payment started while another is open is refused with a
//   failure result to its own target (kBusyResult).
// - One result per payment: after a result has been delivered the target is forgotten, and
//   the target is held weakly, so a gone caller is never called.
// - "Paid" is confirmed before it is delivered: a 9000 result must carry the payment
//   service's RSA signature (the service's public key comes from the package settings) over
//   a content that begins with this payment's order text and says success="true". Anything
//   else is delivered as kUnconfirmedResult.
// - An app hand-off that cannot be opened falls back to the web cashier.
//
// Contract: main thread, except the light request's delegate call, which arrives on its
// queue thread and moves to the main thread, waiting for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SDK/Payment/QuixButtonInfo.h"
#include "SDK/Payment/QuixLightRequest.h"
#include "SDK/Payment/QuixWebViewController.h"
#include "base/Json.h"
#include "ui/WebView.h"

inline constexpr char k_DefaultModel[] = "QuixPayCallModel";

class QuixPaylib final : public std::enable_shared_from_this<QuixPaylib>,
                         public QuixLightRequestDelegate,
                         public QuixWebViewDelegate,
                         public QuixAlertDelegate,
                         public ui::WebViewDelegate {
public:
    using Selector = std::function<void(const std::string& result)>;

    static constexpr char kBusyResult[] = "resultStatus={4000};memo={已有支付正在进行};result={}";
    static constexpr char kUnconfirmedResult[] = "resultStatus={4000};memo={支付结果未能确认};result={}";

    static std::shared_ptr<QuixPaylib> shareLib();

    void payOrder(const std::string& order, const std::string& scheme, Selector seletor, std::weak_ptr<void> target);

    void quixlightRequestDidFinsih(QuixLightRequest& request) override;
    void webPaymentStatus(const std::string& result) override;
    void alertShow(const QuixButtonInfo& info) override;
    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType) override;

    void processDate(const base::Json& reply);
    void defaultPay(const QuixError& error);
    void showNetworkError(const std::optional<QuixError>& error);
    void downloadApp();
    void downloadAppOrExit();
    void openApp(const std::string& kind);
    void openWebCashierWithUrl();
    void openTempUrl();
    void clientDealloc();
    static base::Json returnRequestModelDictionary() { return QuixLightRequest::returnRequestModelDictionary(); }

    // Whether a result text is a payment of `order` the service signed.
    static bool isConfirmedPaid(const std::string& result, const std::string& order);

    bool isFullScreen = false;
    bool isPaying() const { return paying_; }
    // The order text of the last payment started (kept after a hand-off to the payment app,
    // whose answer comes back through the client's return URL); empty when none.
    const std::string& handedOffOrder() const { return order_; }
    std::string installType;
    base::Json paramsDic = base::Json::object();
    std::string openUrl, downLoadURL, downLoadMessage, errorMessage;
    std::shared_ptr<QuixWebViewController> webViewController;
    std::shared_ptr<ui::WebView> tempPayWebView;

private:
    QuixPaylib() = default;
    void send(double timeout);
    void deliver(const std::string& result);
    void finishWithApp();

    std::string order_, scheme_;
    std::weak_ptr<void> target_;
    Selector seletor_;
    bool paying_ = false;
};
