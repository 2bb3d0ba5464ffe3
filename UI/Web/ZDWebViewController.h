// The in-app web page: a web view filling the screen, on an address given when it is made.
// initWithURL loads the address at once; initWithSecurityUrl first asks the app server's
// secure-page check for it and shows the page it answers (only a page the check proved to
// come from the app's own server may use the app bridge); a failed check shows its error.
//
// Contract: main thread only; a ZDViewController. The page loads when the view is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/ActionEngine.h"
#include "Core/Microblog/SinaWeibo.h"
#include "Core/Microblog/TXWeibo.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Web/ZDJSBridge.h"
#include "ui/ActionSheet.h"
#include "ui/WebView.h"

class VariableOrderDownloader;
class ZDURLRequest;

namespace ui {
class Image;
}

class ZDWebViewController : public ZDViewController,
                            public ui::WebViewDelegate,
                            public ZDPortableLoginDelegate,
                            public ActionProcessDelegate,
                            public ui::ActionSheetDelegate,
                            public SinaWeiboDelegate,
                            public TXWeiboDelegate {
public:
    // Login-box tags of the bridge: its login and its share.
    static constexpr int32_t kBridgeLoginTag = 187;
    static constexpr int32_t kBridgeShareLoginTag = 2721;

    static std::shared_ptr<ZDWebViewController> create() { return ZDViewController::create<ZDWebViewController>(); }
    static std::shared_ptr<ZDWebViewController> initWithURL(const std::string& url);
    // `gift`: the page of the shopper's gifts.
    static std::shared_ptr<ZDWebViewController> initWithSecurityUrl(const std::string& url, bool gift);
    std::string className() const override { return "ZDWebViewController"; }

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) { url_ = url; }
    bool isSecurityUrl() const { return security_; }
    bool isGift() const { return gift_; }
    // The normal deceleration for the page's scroll view.
    bool decelerationNormal() const { return decelerationNormal_; }
    void setDecelerationNormal(bool on);
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);
    // Whether the shown page may call the app: only the document a secured page's check
    // approved, until the main frame moves to another document.
    bool canCallJS() const { return canCallJS_; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    // ui::WebViewDelegate: the page's title becomes the screen's.
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    // ZDLogicEngineDelegate (the secure-page check).
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ui::WebViewDelegate: a request that calls the app is served instead of loaded.
    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType type) override;
    // ZDPortableLoginDelegate (the bridge's login box).
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

    // --- the app bridge (ZDWebViewControllerBridge.cpp) -----------------------------------
    // Only the document the secure-page check approved may call the app (canCallJS), and
    // only from its main frame while it is the page shown. Replies go to the functions of the
    // call they answer, and only while its document is still shown; the session id only while
    // that document still holds the grant.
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
    std::string url_;
    bool security_ = false;
    bool gift_ = false;
    bool decelerationNormal_ = false;
    bool scalesPageToFit_ = false;
    bool canCallJS_ = false;
    // The approved HTML is about to load: its start keeps the grant, any other start clears it.
    bool approvedLoadPending_ = false;
    std::shared_ptr<ZDPortableLogin> jsPortableLogin_;
    std::shared_ptr<ui::WebView> webView_;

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
