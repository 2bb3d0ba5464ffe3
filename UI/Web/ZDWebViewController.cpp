#include "UI/Web/ZDWebViewController.h"

#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "Logic/Engine/ZDSecurityUrlResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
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

void ZDWebViewController::webViewDidStartLoad(ui::WebView&) {
    // The bridge belongs to the document the check approved: any other document the main frame
    // moves to (a link, a redirect, a reload or a step in the history) may not call the app.
    if (approvedLoadPending_)
        approvedLoadPending_ = false;
    else
        canCallJS_ = false;
}

void ZDWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    std::string title = webView.stringByEvaluatingJavaScriptFromString("document.title");
    if (!title.empty())
        setTitle(title);
}

std::optional<bool> ZDWebViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                                           ui::WebViewNavigationType) {
    return !darevJS2APPCall(request);
}

namespace {
bool isBridgeCommand(int32_t command) {
    return command == ZDLogicEngine_Banner::kGetBannerItem || command == ZDLogicEngine_Gift::kDraw ||
           command == ZDLogicEngine_Trace::kStatsTrace;
}
}  // namespace

void ZDWebViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                               const std::shared_ptr<ZDResponse>& data) {
    if (data && isBridgeCommand(data->publicCMDID)) {
        bridgeEngineSuccess(request, data);
        return;
    }
    auto reply = std::dynamic_pointer_cast<ZDSecurityUrlResponse>(data);
    if (!reply || !webView_)
        return;
    canCallJS_ = reply->canCallJS;
    approvedLoadPending_ = true;
    const std::string body = reply->responseData.is_string() ? reply->responseData.get<std::string>() : "";
    webView_->loadHTMLString(body, url_);
}

void ZDWebViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                            const std::shared_ptr<ZDResponseError>& data) {
    if (isBridgeCommand(request.publicCMDID)) {
        bridgeEngineFail(request, data);
        return;
    }
    if (data && !data->errorString.empty())
        ZDTipsManager::sharedManager()->postError(data->errorString);
}

void ZDWebViewController::zdPortableLoginSuccess(ZDPortableLogin& box) {
    if (box.infoTag == kBridgeLoginTag || box.infoTag == kBridgeShareLoginTag)
        bridgeLoginSucceeded(box.infoTag);
}

void ZDWebViewController::zdPortableLoginCancelled(ZDPortableLogin& box) {
    if (box.infoTag == kBridgeLoginTag)
        bridgeLoginCancelled(box.infoTag);
}
