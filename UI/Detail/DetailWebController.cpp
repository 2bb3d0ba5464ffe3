#include "UI/Detail/DetailWebController.h"

#include <algorithm>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODServer.h"
#include "UI/Detail/DetailWebContent.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/StatusBar.h"
#include "ui/View.h"

std::shared_ptr<DetailWebController> DetailWebController::create(const std::string& itemId,
                                                                 const std::string& title) {
    if (itemId.empty())
        return nullptr;
    auto controller = ZDViewController::create<DetailWebController>();
    controller->itemId_ = itemId;
    controller->pageTitle_ = title;
    return controller;
}

DetailWebController::~DetailWebController() {
    if (webView_) {
        webView_->setDelegate(nullptr);
        webView_->stopLoading();
    }
}

void DetailWebController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(pageTitle_);
    view()->setBackgroundColor(ui::Color::whiteColor());
    loadWebDetailData();
}

void DetailWebController::loadWebDetailData() {
    request_ = ZAPIQueryItemDescRequestEX::create();
    request_->itemNumId = itemId_;
    request_->setDelegate(self());
    request_->requestDidFinishSelector = VADODServer::selector(&DetailWebController::loadWebDetailDataSuccess);
    request_->requestDidFailedSelector = VADODServer::selector(&DetailWebController::loadWebDetailDataFail);
    request_->sendRequest();
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
}

void DetailWebController::loadWebDetailDataSuccess(ZAPIQueryItemDescRequestEX& request) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    shownDocument_ = DetailWebContent::descriptionDocument(request.getDescription().value_or(""));

    ui::Rect frame = view()->bounds();
    if (edgesForExtendedLayout & ui::RectEdgeTop) {
        const ui::Rect bar = ui::StatusBar::frame();
        const double shift = std::min(bar.width(), bar.height()) + 44;
        frame.origin.y += shift;
        frame.size.height -= shift;
    }
    if (webView_) {
        webView_->setDelegate(nullptr);
        webView_->removeFromSuperview();
    }
    inited_ = false;
    webView_ = ui::WebView::create(frame);
    webView_->setBackgroundColor(view()->backgroundColor());
    webView_->scalesPageToFit = true;
    webView_->setDelegate(self());
    view()->addSubview(webView_);
    webView_->loadHTMLString(shownDocument_);
}

void DetailWebController::loadWebDetailDataFail(ZAPIQueryItemDescRequestEX& request) {
    const auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : "");
}

std::optional<bool> DetailWebController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest&,
                                                                          ui::WebViewNavigationType) {
    // The description is shown once; nothing in it navigates the page away.
    if (inited_)
        return false;
    inited_ = true;
    return true;
}
