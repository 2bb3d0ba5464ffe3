#include "UI/Web/ZDWebViewController.h"

#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"
#include "Logic/Engine/ZDSecurityUrlResponse.h"
#include "UI/Kit/ZDTipsManager.h"
#include "ui/Color.h"
#include "ui/ScrollView.h"

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithURL(const std::string& url) {
    auto page = create();
    page->url_ = url;
    return page;
}

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithSecurityUrl(const std::string& url, bool gift) {
    auto page = create();
    page->url_ = url;
    page->security_ = true;
    page->gift_ = gift;
    return page;
}

void ZDWebViewController::setDecelerationNormal(bool on) {
    decelerationNormal_ = on;
    if (webView_ && on)
        webView_->scrollView()->decelerationRate = ui::kScrollViewDecelerationRateNormal;
}

void ZDWebViewController::setScalesPageToFit(bool on) {
    scalesPageToFit_ = on;
    if (webView_)
        webView_->scalesPageToFit = on;
}

void ZDWebViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    view()->setBackgroundColor(ui::Color::whiteColor());
    webView_ = ui::WebView::create(view()->bounds());
    webView_->scalesPageToFit = scalesPageToFit_;
    if (decelerationNormal_)
        webView_->scrollView()->decelerationRate = ui::kScrollViewDecelerationRateNormal;
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(sharedFromThis()));
    view()->addSubview(webView_);
    if (url_.empty())
        return;
    if (security_)
        ZDLogicEngine_SecurityUrl::sharedEngine()->getSecurityUrl(
            url_, std::dynamic_pointer_cast<ZDLogicEngineDelegate>(sharedFromThis()));
    else
        webView_->loadRequest(url_);
}

void ZDWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    std::string title = webView.stringByEvaluatingJavaScriptFromString("document.title");
    if (!title.empty())
        setTitle(title);
}

void ZDWebViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDSecurityUrlResponse>(data);
    if (!reply || !webView_)
        return;
    canCallJS_ = reply->canCallJS;
    const std::string body = reply->responseData.is_string() ? reply->responseData.get<std::string>() : "";
    webView_->loadHTMLString(body, url_);
}

void ZDWebViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                            const std::shared_ptr<ZDResponseError>& data) {
    if (data && !data->errorString.empty())
        ZDTipsManager::sharedManager()->postError(data->errorString);
}
