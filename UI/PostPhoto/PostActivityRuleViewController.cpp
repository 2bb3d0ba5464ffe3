#include "UI/PostPhoto/PostActivityRuleViewController.h"

#include "Assist/ZDImage.h"
#include "UI/Detail/DetailWebContent.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "ui/Color.h"

std::shared_ptr<PostActivityRuleViewController> PostActivityRuleViewController::create(const std::string& html) {
    auto controller = std::make_shared<PostActivityRuleViewController>();
    controller->init();
    controller->htmlData_ = html;
    return controller;
}

void PostActivityRuleViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto background = ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley));
    view()->setBackgroundColor(background);
    webView_ = ui::WebView::create(view()->bounds());
    webView_->setBackgroundColor(background);
    webView_->scalesPageToFit = true;
    webView_->setDelegate(std::static_pointer_cast<PostActivityRuleViewController>(sharedFromThis()));
    view()->addSubview(webView_);
    // The shop's HTML, cleaned as an item description is and under the same content policy.
    webView_->loadHTMLString("<html><head>" + DetailWebContent::contentPolicyMeta() + "</head><body>" +
                             DetailWebContent::sanitizedDescriptionHtml(htmlData_) + "</body></html>");
}

std::optional<bool> PostActivityRuleViewController::webViewShouldStartLoadWithRequest(ui::WebView&,
                                                                                      const ui::URLRequest& request,
                                                                                      ui::WebViewNavigationType) {
    // Only the rules page itself, once.
    if (pageLoaded_ || request.url != "about:blank") return false;
    pageLoaded_ = true;
    return true;
}
