// The rules of a photo-show activity: the shop's HTML text in a web view. The text comes from
// the shop, so it is cut down to an allow-list of tags (no scripts) and the web view loads
// that one page only: every other navigation (links, frames, redirects) is refused.
//
// Contract: main thread only; made with create(html). The web view is made when the view loads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/ViewController.h"
#include "ui/WebView.h"

class PostActivityRuleViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static std::shared_ptr<PostActivityRuleViewController> create(const std::string& html);
    std::string className() const override { return "PostActivityRuleViewController"; }
    void viewDidLoad() override;

    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType) override;

    const std::string& htmlData() const { return htmlData_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::string htmlData_;
    std::shared_ptr<ui::WebView> webView_;
    bool pageLoaded_ = false;  // the one allowed load was asked for
};
