// The in-app web page: a web view filling the screen, with pull-to-refresh and a themed back
// button. Before the web view loads any request the page may open a native screen instead:
// the marketplace's item and shop addresses (URLInterceptor), a link to a shop's own
// sub-domain of the marketplace (looked up on the app server), and calls of the page to the
// app (the app bridge), which are served rather than loaded.
//
// initWithURL loads its address on first appearance. initWithSecurityUrl first sends the
// address to the app server's secure-page check and shows the HTML it answers; only a page
// that check approved may use the app bridge. The gift variant adds a button to the shopper's
// gifts and asks for a login. An address on the payment service's QR-code host makes the web
// view present itself to that service as the app while this page lives.
//
// Contract: main thread only; a ZDViewController made by the factories below. The page is
// the web view's delegate, its scroll view's delegate and its refresh header's delegate; all
// three, and the login box, hold it weakly. It cancels its requests when it goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

class URLInterceptor;
class ZDResponse;
class ZDResponseError;
class ZDURLRequest;
class ZDWebViewController;

namespace ui {
class BarButtonItem;
}

class ZDWebViewControllerDelegate {
public:
    virtual ~ZDWebViewControllerDelegate() = default;
    // The back button was tapped; true when the delegate took it over (the page then does
    // nothing itself). The default answers false: not implemented.
    virtual bool zdWebViewControllerBack(ZDWebViewController& /*page*/) { return false; }
};

class ZDWebViewController : public ZDViewController,
                            public ui::WebViewDelegate,
                            public ui::ScrollViewDelegate,
                            public ZDRefreshControlDelegate,
                            public ZDPortableLoginDelegate {
public:
    // The web view's user agent while a page of the payment service's QR-code host lives.
    static constexpr char kPaymentUserAgent[] = "vodor_orirez";
    // Login-box tags: the gift page's own, and the bridge's login and share.
    static constexpr int32_t kGiftLoginTag = 2722;
    static constexpr int32_t kBridgeLoginTag = 187;
    static constexpr int32_t kBridgeShareLoginTag = 2721;

    static std::shared_ptr<ZDWebViewController> create() { return ZDViewController::create<ZDWebViewController>(); }
    static std::shared_ptr<ZDWebViewController> initWithURL(const std::string& url);
    // `gift`: the page of the shopper's gifts.
    static std::shared_ptr<ZDWebViewController> initWithSecurityUrl(const std::string& url, bool gift);
    ~ZDWebViewController() override;
    std::string className() const override { return "ZDWebViewController"; }
    void init() override;

    // The address loaded on first appearance.
    const std::string& webURL() const { return webURL_; }
    void setWebURL(const std::string& url) { webURL_ = url; }
    // The page's address: webURL, or the secured address of a secured page.
    const std::string& url() const { return securityUrl_.empty() ? webURL_ : securityUrl_; }
    void setUrl(const std::string& url) { webURL_ = url; }
    const std::string& securityUrl() const { return securityUrl_; }
    bool isSecurityUrl() const { return !securityUrl_.empty(); }
    bool isGift() const { return isGift_; }
    // After each load, the page's scroll view gets the normal deceleration.
    bool decelerationNormal() const { return decelerationNormal_; }
    void setDecelerationNormal(bool on);
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);
    // Whether the shown page may call the app: only the document a secured page's check
    // approved, until the main frame moves to another document.
    bool canCallJS() const { return canCallJS_; }

    // Whether the next request goes through the load decision; a caller that sets it false
    // exempts exactly the next request.
    bool firstInterceptIfNeed = true;
    bool disableFirstLoadInterceptor = false;  // kept for callers; nothing depends on it
    std::vector<std::shared_ptr<ui::BarButtonItem>> toolItems;  // kept for callers; not shown
    // When set, the screen's title as the view loads (a loaded document's title replaces it).
    std::optional<std::string> itemTitle;
    std::weak_ptr<ZDWebViewControllerDelegate> delegate;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ZDRefreshControl>& refreshView() const { return refreshView_; }

    // Loads the address unless a load is in progress.
    void loadPageWithUrl(const std::string& url);
    // The back button's action.
    void actionBack();
    void actionItemBack();
    void actionItemForward();
    void actionItemCancel();
    // From system 7 on, a scroll view whose top inset is below 64 points gets the inset
    // (64, 0, 0, 0).
    void adjustScrollViewForiOS7();
    // Pops this page without animation and forgets it as the page opened for an outside app.
    void popOpenedController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // ui::WebViewDelegate: the load decision and the load events.
    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
    // ui::ScrollViewDelegate: forwarded to the refresh header.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    // ZDRefreshControlDelegate.
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl& control) override;
    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;
    // ZDLogicEngineDelegate: the secure-page check, the shop look-up and the bridge's calls.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // --- the app bridge (ZDWebViewControllerBridge.cpp) -----------------------------------
    // Serves a request of the page that calls the app; true when it was such a call (the
    // request is then not loaded).
    bool darevJS2APPCall(const std::string& url);
    // Replies of the app server to the bridge's calls (banner item, lottery draw, trace).
    void bridgeEngineSuccess(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void bridgeEngineFail(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& data);
    // Results of the login box raised for the bridge (its login and its share).
    void bridgeLoginSucceeded(int32_t tag);
    void bridgeLoginCancelled(int32_t tag);

private:
    std::shared_ptr<ZDWebViewController> self();
    void loadFinished();
    void putBackButton();
    void requestSecurityPage();
    // Step 5 of the load decision: true when the link leads to a shop's own sub-domain, whose
    // shop is now being looked up.
    bool lookUpShopDomain(const ui::URLRequest& request);
    void shopFound(const std::string& shopId);
    void shopNotFound();
    void showGiftLogin();
    void openMyGifts();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::optional<std::string> originUserAgent_;
    std::string lastRequestURL_;
    bool isFirstLoad_ = true;
    bool isLoading_ = false;
    bool isPushed_ = false;
    bool isLoaded_ = false;
    std::shared_ptr<URLInterceptor> urlInterceptor_;
    std::optional<ui::URLRequest> delayRequest_;
    std::string securityUrl_;
    bool isGift_ = false;
    bool canCallJS_ = false;
    // The approved HTML is about to load: its start keeps the grant, any other start clears it.
    bool approvedLoadPending_ = false;
    std::shared_ptr<ZDPortableLogin> jsPortableLogin_;
    bool decelerationNormal_ = false;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ui::WebView> webView_;
    std::string webURL_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
};
