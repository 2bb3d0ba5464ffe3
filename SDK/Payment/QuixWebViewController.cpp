#include "SDK/Payment/QuixWebViewController.h"

#include <algorithm>

#include "SDK/Payment/QuiXImage.h"
#include "SDK/Payment/QuixAlertContral.h"
#include "SDK/Payment/QuixDevice.h"
#include "SDK/Payment/QuixJson.h"
#include "SDK/Payment/QuixLoadingContral.h"
#include "SDK/Payment/QuixSettings.h"
#include "base/AppLog.h"
#include "base/JsonRead.h"
#include "net/UrlParts.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

constexpr char kCallbackMarker[] = "<!-- sdk_callback_code:";
constexpr char kResultMarker[] = "<!-- sdk_result_code:";
constexpr char kEndMarker[] = " -->";

std::string hostOf(const std::string& url) { return net::splitUrl(url).host; }

bool isValidURL(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? !hostOf(url).empty() : false;
}

}  // namespace

std::shared_ptr<QuixWebViewController> QuixWebViewController::create(const std::string& request, bool isFullScreen,
                                                                      std::shared_ptr<QuixWebViewDelegate> delegate) {
    std::shared_ptr<QuixWebViewController> controller(new QuixWebViewController());
    controller->init();
    controller->request_ = request;
    controller->isFullScreen = isFullScreen;
    controller->delegate_ = std::move(delegate);
    controller->isExit_ = false;
    return controller;
}

std::shared_ptr<QuixWebViewController> QuixWebViewController::self() {
    return std::static_pointer_cast<QuixWebViewController>(sharedFromThis());
}

void QuixWebViewController::loadView() {
    const ui::Rect screen = ui::Window::screenBounds();
    setView(ui::View::create({0, 0, 2 * screen.size.width, screen.size.height}));
}

std::shared_ptr<ui::Button> QuixWebViewController::makeButton(const ui::Rect& frame, const char* image,
                                                              const char* pushed, const char* title,
                                                              void (QuixWebViewController::*action)()) {
    auto button = ui::Button::create(frame);
    button->setBackgroundImage(QuiXImage::fromSPBundle(image), ui::ControlStateNormal);
    button->setBackgroundImage(QuiXImage::fromSPBundle(pushed), ui::ControlStateHighlighted);
    button->setTitle(std::string(title), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    std::weak_ptr<QuixWebViewController> weak = self();
    button->addTarget(nullptr, [weak, action](ui::Control&, unsigned) {
        if (auto controller = weak.lock())
            ((*controller).*action)();
    }, ui::ControlEventTouchUpInside);
    return button;
}

void QuixWebViewController::viewDidLoad() {
    const ui::Rect screen = ui::Window::screenBounds();
    const double W = screen.size.width, H = screen.size.height;
    const double y0 = isFullScreen ? 0 : 20;
    auto titleBar = [&](double x) {
        auto bar = ui::ImageView::create({x, y0, W, 47});
        bar->setImage(QuiXImage::fromSPBundle("title.png"));
        return bar;
    };
    auto logo = [&](double x) {
        auto view = ui::ImageView::create();
        view->setImage(QuiXImage::fromSPBundleNormal("logo.png"));
        view->sizeToFit();
        view->setCenter({x + W / 2, y0 + 23});
        return view;
    };
    backButton_ = makeButton({5, y0 + 7, 51, 30}, "apnavbar_back.png", "apnavbar_back_push.png", "  返回",
                             &QuixWebViewController::callBackButtonClick);
    backButton2_ = makeButton({W + 5, y0 + 7, 51, 30}, "apnavbar_back.png", "apnavbar_back_push.png", "  返回",
                              &QuixWebViewController::callBackButtonClick2);
    refreshButton_ = makeButton({W - 56, y0 + 7, 51, 30}, "apnavbar.png", "apnavbar_push.png", "刷新",
                                &QuixWebViewController::refreshButtonClick);
    refreshButton2_ = makeButton({2 * W - 56, y0 + 7, 51, 30}, "apnavbar.png", "apnavbar_push.png", "刷新",
                                 &QuixWebViewController::refreshButtonClick2);
    payWebView_ = ui::WebView::create({0, y0 + 44, W, H - y0 - 44});
    payWebView2_ = ui::WebView::create({W, y0 + 44, W, H - y0 - 44});
    payWebView_->setDelegate(self());
    payWebView2_->setDelegate(self());

    view()->addSubview(titleBar(0));
    view()->addSubview(logo(0));
    view()->addSubview(backButton_);
    const bool valid = isValidURL(request_);
    if (valid)
        view()->addSubview(payWebView_);
    view()->addSubview(titleBar(W));
    view()->addSubview(logo(W));
    view()->addSubview(backButton2_);
    view()->addSubview(refreshButton_);
    view()->addSubview(refreshButton2_);
    view()->addSubview(payWebView2_);
    isCallBack_ = false;
    isFirstView_ = true;
    if (valid) {
        load(payWebView_, request_);
        return;
    }
    // Without a page to load nothing would ever end the flow's loading layer: leave at once.
    base::dispatchMain([weak = std::weak_ptr<QuixWebViewController>(self())] {
        if (auto controller = weak.lock()) {
            QuixLoadingContral::shared()->dismissLoading();
            controller->deliver(kCancelResult);
            controller->cancel();
        }
    });
}

void QuixWebViewController::load(const std::shared_ptr<ui::WebView>& webView, const std::string& url) {
    webView->loadRequest(ui::URLRequest::requestWithURL(url, QuixDevice::shared()->timeout));
}

void QuixWebViewController::deliver(const std::string& result) {
    if (isExit_)
        return;
    isExit_ = true;
    if (delegate_)
        delegate_->webPaymentStatus(result);
}

std::optional<bool> QuixWebViewController::webViewShouldStartLoadWithRequest(ui::WebView&,
                                                                             const ui::URLRequest& request,
                                                                             ui::WebViewNavigationType) {
    QuixLoadingContral::shared()->showLoading();
    createSpinningTimer();
    if (isCallBack2_)
        return true;
    if (request.url.find("sdk_open=true") == std::string::npos) {
        retryUrl_ = request.url;
        isCallBack_ = false;
        return true;
    }
    isCallBack2_ = true;
    load(payWebView2_, request.url);
    const bool wasFirst = isFirstView_;
    isFirstView_ = false;
    if (wasFirst)
        slide(-ui::Window::screenBounds().size.width);
    return false;
}

bool QuixWebViewController::isCashierPage(const ui::WebView& webView) const {
    if (!webView.page())
        return false;
    const std::string host = hostOf(webView.page()->url());
    if (host.empty())
        return false;
    if (host == hostOf(request_))
        return true;
    const auto hosts = QuixSettings::cashierHosts();
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

void QuixWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    QuixLoadingContral::shared()->dismissLoading();
    invalidateSpinningTimer();
    isCallBack2_ = false;
    const std::string html = webView.stringByEvaluatingJavaScriptFromString("document.documentElement.innerHTML");
    const bool trusted = isCashierPage(webView);
    const size_t callback = html.find(kCallbackMarker);
    if (trusted && callback != std::string::npos) {
        const size_t start = callback + std::char_traits<char>::length(kCallbackMarker);
        const size_t end = html.find(kEndMarker, start);
        if (end != std::string::npos) {
            backString_.clear();
            backUrl_.clear();
            if (auto json = QuixJson::jsonValue(html.substr(start, end - start))) {
                backString_ = base::jsonString(*json, "title");
                backUrl_ = base::jsonString(*json, "url");
            }
            backButton_->setTitle("  " + (backString_.empty() ? std::string("返回") : backString_),
                                  ui::ControlStateNormal);
            isCallBack_ = true;
        }
    } else {
        backButton_->setTitle(std::string("  返回"), ui::ControlStateNormal);
    }
    const size_t result = html.find(kResultMarker);
    if (result == std::string::npos)
        return;
    const size_t start = result + std::char_traits<char>::length(kResultMarker);
    const size_t end = html.find(kEndMarker, start);
    if (end == std::string::npos)
        return;
    if (!trusted) {
        base::appLog("QuixWebViewController: a result marker outside the cashier's hosts is ignored");
        return;
    }
    if (isExit_)
        return;
    deliver(html.substr(start, end - start));
    cancel();
}

void QuixWebViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::WebError& error) {
    base::appLogf("QuixWebViewController: load failed (%d)", error.code);
}

void QuixWebViewController::callBackButtonClick() {
    QuixLoadingContral::shared()->dismissLoading();
    invalidateSpinningTimer();
    if (isCallBack_) {
        if (!backUrl_.empty())
            load(payWebView_, backUrl_);
        isFirstView_ = true;
        return;
    }
    deliver(kCancelResult);
    cancel();
}

void QuixWebViewController::callBackButtonClick2() {
    QuixLoadingContral::shared()->dismissLoading();
    invalidateSpinningTimer();
    slide(ui::Window::screenBounds().size.width);
    isFirstView_ = true;
}

void QuixWebViewController::refreshButtonClick() { payWebView_->reload(); }
void QuixWebViewController::refreshButtonClick2() { payWebView2_->reload(); }

void QuixWebViewController::slide(double dx) {
    auto view = this->view();
    ui::Rect frame = view->frame();
    frame.origin.x += dx;
    ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseInOut,
                                  [view, frame] { view->setFrame(frame); });
}

void QuixWebViewController::cancel() {
    invalidateSpinningTimer();
    if (!isViewLoaded() || !view()->window())
        return;
    slide(ui::Window::screenBounds().size.width);
    base::dispatchMainAfter(0.3, [view = view()] { view->removeFromSuperview(); });
}

void QuixWebViewController::viewDidUnload() {
    // At most one result per payment: an unload after the result, or after leaving, says
    // nothing more.
    deliver(kCancelResult);
}

void QuixWebViewController::createSpinningTimer() {
    if (spinningTimer_)
        return;
    spinningFrame_ = 0;
    std::weak_ptr<QuixWebViewController> weak = self();
    spinningTimer_ = base::Timer::scheduled(1.0, true, [weak](base::Timer&) {
        if (auto controller = weak.lock())
            controller->spinning();
    });
}

void QuixWebViewController::invalidateSpinningTimer() {
    if (spinningTimer_)
        spinningTimer_->invalidate();
    spinningTimer_.reset();
    spinningFrame_ = 0;
}

void QuixWebViewController::spinning() {
    ++spinningFrame_;
    if (spinningFrame_ >= QuixDevice::shared()->timeout) {
        invalidateSpinningTimer();
        QuixLoadingContral::shared()->dismissLoading();
    }
}

void QuixWebViewController::alertShow(const QuixButtonInfo& info) {
    if (info.action == "netError_retry" && !retryUrl_.empty()) {
        load(payWebView_, retryUrl_);
        isFirstView_ = true;
    } else if (info.action == "netError_cancel" || info.action == "netError_retry") {
        deliver(kCancelResult);
        cancel();
    }
    QuixAlertContral::shared()->dismissAlert();
}
