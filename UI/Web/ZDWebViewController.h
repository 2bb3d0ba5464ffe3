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
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/Microblog/TXWeibo.h"
#include "UI/Web/ZDJSBridge.h"
#include "ui/ActionSheet.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

class URLInterceptor;
class VariableOrderDownloader;
class ZDResponse;
class ZDResponseError;
class ZDURLRequest;
class ZDWebViewController;

namespace ui {
class BarButtonItem;
class Image;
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
                            public ZDPortableLoginDelegate,
                            public ActionProcessDelegate,
                            public ui::ActionSheetDelegate,
                            public SinaWeiboDelegate,
                            public TXWeiboDelegate {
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
    // Only the document the secure-page check approved may call the app (canCallJS), and
    // only from its main frame while it is the page shown. Replies go to the functions of the
    // call they answer, and only while its document is still shown; the login's answers only
    // while that document still holds the grant. No page is given the session id: the login
    // call tells by success or fail whether the shopper is logged in, its "sid" always empty.
    static constexpr double kBridgeLoginDelay = 0.1;
    static constexpr char kShareScene[] = "ShareScene-WebView";
    static constexpr char kShareControl[] = "H5分享";

    // Serves a request of the page that calls the app; true when it was such a call of a
    // known command (the request is then not loaded). The load decision passes the request,
    // whose mainDocumentURL tells a frame's request from the main frame's; a text URL counts
    // as the main frame's.
    bool darevJS2APPCall(const std::string& url);
    bool darevJS2APPCall(const ui::URLRequest& request);

    // The page's callbacks that carry bridge replies.
    void bridgeEngineSuccess(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void bridgeEngineFail(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& data);
    void bridgeLoginSucceeded(int32_t tag);  // tags 187 and 2721
    void bridgeLoginCancelled(int32_t tag);

    // Share: keeps the text, type and target and downloads the picture; when it arrives the
    // share of the type starts (1 and 2 the microblogs, 0 WeChat, -1 a sheet offering the first).
    void handleShare(const std::optional<std::string>& text, const std::optional<std::string>& imageURL,
                     const std::optional<int64_t>& type, const std::optional<std::string>& target);
    void shareWithType(int32_t type);
    // The page's screenshot in the photo album; the file name the reply names.
    std::string screenShot(const std::optional<std::string>& name);

    // The microblog wrappers and the share sheet.
    void txWeiboLoginCompleted(const std::string& nick) override;
    void txWeiboLoginCancelled() override {}
    void txWeiboRequestFailed() override {}
    void sinaWeiboLoginCompleted(const std::string& accountName) override;
    void sinaWeiboLoginCancelled() override {}
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    // The call being served (the latest), the share state and the bridge's login box.
    const std::shared_ptr<ZDJSBridge>& jsBridge() const { return jsBridge_; }
    const std::shared_ptr<ui::Image>& sharedImage() const { return sharedImage_; }
    int32_t sharedType() const { return sharedType_; }
    const std::shared_ptr<ZDPortableLogin>& jsPortableLogin() const { return jsPortableLogin_; }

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
    // The load decision proper (the delegate method adds the grant's bookkeeping).
    bool decideLoad(ui::WebView& webView, const ui::URLRequest& request, ui::WebViewNavigationType type);
    void dropPendingGrant();
    void stopWebView(ui::WebView& webView);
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
    // Refused, stopped, failed or replaced before it starts, it clears the grant too.
    bool approvedLoadPending_ = false;
    bool offeringApprovedLoad_ = false;  // the load decision being asked is the approved HTML's
    std::shared_ptr<ZDPortableLogin> jsPortableLogin_;
    bool decelerationNormal_ = false;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ui::WebView> webView_;
    std::string webURL_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    // --- the app bridge's state -------------------------------------------------------------
    void performBridgeCall(const std::shared_ptr<ZDJSBridge>& call);
    // Runs the call's success or fail function with the argument, on a later main-loop turn,
    // if the call's document is still shown then (and, with `needsGrant`, still approved).
    void bridgeReply(const ZDJSBridge& call, bool success, const std::optional<std::string>& argument,
                     bool needsGrant = false);
    void bridgeLogin(const std::shared_ptr<ZDJSBridge>& call);
    void requestItemList(const std::shared_ptr<ZDJSBridge>& call, const std::optional<std::string>& keyword,
                         const std::optional<std::string>& category, const std::optional<std::string>& tag);
    void showJSLoginBox(int32_t tag, const std::shared_ptr<ZDJSBridge>& call);
    void sharePictureArrived(const std::shared_ptr<ui::Image>& image);
    void pushShareComposer(int32_t weiboType, const std::optional<std::string>& longUrl);
    void publishToSinaWeibo();

    std::shared_ptr<ZDJSBridge> jsBridge_;
    std::optional<std::string> sharedText_;
    int32_t sharedType_ = -1;
    std::optional<std::string> sharedTarget_;
    std::shared_ptr<ui::Image> sharedImage_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ui::ActionSheet> shareSheet_;
};
