// The payment service's web cashier inside the app: two pages side by side (the controller's
// view is two screens wide), each under a title bar with a back and a reload button. Pages
// talk to it through two HTML comment markers read after every load: "<!-- sdk_callback_code:"
// names a page to return to, "<!-- sdk_result_code:" carries the final result text, which is
// handed to the delegate once before the cashier closes. Links carrying "sdk_open=true" open
// in the second page, which slides in.
//
// Markers count only on pages of the cashier's own hosts: the host of the first address and
// those the package settings list. A result marker elsewhere is ignored.
//
// Contract: main thread. The flow lays the view over the first window; the controller holds
// its delegate strongly, and at most one result ever reaches it.
#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "base/Timer.h"
#include "SDK/Payment/QuixButtonInfo.h"

class QuixWebViewDelegate {
public:
    virtual ~QuixWebViewDelegate() = default;
    virtual void webPaymentStatus(const std::string& result) = 0;
};

class QuixWebViewController final : public ui::ViewController,
                                    public ui::WebViewDelegate,
                                    public QuixAlertDelegate {
public:
    static constexpr char kCancelResult[] = "resultStatus={6001};memo={用户中途取消};result={}";

    static std::shared_ptr<QuixWebViewController> create(const std::string& request, bool isFullScreen,
                                                         std::shared_ptr<QuixWebViewDelegate> delegate);
    std::string className() const override { return "QuixWebViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    // The platform unloading the view on low memory while it is out of a window.
    void viewDidUnload();

    void callBackButtonClick();
    void callBackButtonClick2();
    void refreshButtonClick();
    void refreshButtonClick2();
    void cancel();

    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

    void createSpinningTimer();
    void invalidateSpinningTimer();
    void spinning();

    void alertShow(const QuixButtonInfo& info) override;

    bool isFullScreen = false;
    bool isExit() const { return isExit_; }
    bool isFirstView() const { return isFirstView_; }
    const std::string& backString() const { return backString_; }
    const std::string& backUrl() const { return backUrl_; }
    const std::shared_ptr<ui::WebView>& payWebView() const { return payWebView_; }
    const std::shared_ptr<ui::WebView>& payWebView2() const { return payWebView2_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    bool isSpinning() const { return spinningTimer_ != nullptr; }

private:
    QuixWebViewController() = default;
    std::shared_ptr<QuixWebViewController> self();
    void load(const std::shared_ptr<ui::WebView>& webView, const std::string& url);
    void deliver(const std::string& result);
    bool isCashierPage(const ui::WebView& webView) const;
    void slide(double dx);
    std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* image, const char* pushed,
                                           const char* title, void (QuixWebViewController::*action)());

    std::string request_;
    std::shared_ptr<QuixWebViewDelegate> delegate_;
    std::shared_ptr<ui::WebView> payWebView_, payWebView2_;
    std::shared_ptr<ui::Button> backButton_, backButton2_, refreshButton_, refreshButton2_;
    bool isCallBack_ = false;
    std::string backString_, backUrl_;
    bool isCallBack2_ = false;
    std::string retryUrl_;
    bool isFirstView_ = true;
    bool isExit_ = false;
    std::shared_ptr<base::Timer> spinningTimer_;
    int16_t spinningFrame_ = 0;
};
