// The in-app web page: a web view filling the screen, on an address given when it is made.
// initWithURL loads the address at once; initWithSecurityUrl first asks the app server's
// secure-page check for it and shows the page it answers (only a page the check proved to
// come from the app's own server may use the app bridge); a failed check shows its error.
//
// Contract: main thread only; a ZDViewController. The page loads when the view is loaded.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/WebView.h"

class ZDWebViewController : public ZDViewController, public ui::WebViewDelegate {
public:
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
    // Whether the shown page may call the app (a secure page the check approved).
    bool canCallJS() const { return canCallJS_; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    // ui::WebViewDelegate: the page's title becomes the screen's.
    void webViewDidFinishLoad(ui::WebView& webView) override;
    // ZDLogicEngineDelegate (the secure-page check).
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // --- the app bridge (ZDWebViewControllerBridge.cpp) -----------------------------------
    // Serves a request of the page that calls the app; true when it was such a call (the
    // request is then not loaded).
    bool darevJS2APPCall(const std::string& url);

private:
    std::string url_;
    bool security_ = false;
    bool gift_ = false;
    bool decelerationNormal_ = false;
    bool scalesPageToFit_ = false;
    bool canCallJS_ = false;
    std::shared_ptr<ui::WebView> webView_;
};
