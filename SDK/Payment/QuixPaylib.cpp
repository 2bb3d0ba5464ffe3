#include "SDK/Payment/QuixPaylib.h"

#include <mutex>

#include "SDK/Payment/QuixAlertContral.h"
#include "SDK/Payment/QuixDevice.h"
#include "SDK/Payment/QuixLoadingContral.h"
#include "SDK/Payment/QuixPayResult.h"
#include "SDK/Payment/QuixSettings.h"
#include "SDK/Payment/Vurero_Reachability.h"
#include "SDK/TestingReset.h"
#include "base/Application.h"
#include "base/Base64.h"
#include "base/JsonRead.h"
#include "base/PublicKey.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace {

constexpr char kVurero[] = "vurero";
constexpr char kVaultor[] = "vaultor";
constexpr char kAgentSuffix[] = " (SDK MAC)";

bool canOpen(const std::string& kind) {
    return base::Application::shared()->canOpenURL(kind + "://");
}

// Characters that stay as they are in the hand-off URL: the unreserved ones and the
// reserved URL characters.
constexpr std::string_view kHandOffAllowed =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";

}  // namespace

namespace {
base::SharedInstance<QuixPaylib>& sharedQuixPaylib() {
    static auto* slot = new base::SharedInstance<QuixPaylib>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixPaylib> QuixPaylib::shareLib() {
    return sharedQuixPaylib().get([] { return std::shared_ptr<QuixPaylib>(new QuixPaylib()); });
}

void resetQuixPaylibForTesting() {
    // The cashier left open holds the library as its delegate, and the library holds the
    // cashier: it is closed first so both go.
    if (auto lib = sharedQuixPaylib().existing())
        lib->clientDealloc();
    sharedQuixPaylib().resetForTesting();
}

void QuixPaylib::payOrder(const std::string& order, const std::string& scheme, Selector seletor,
                          std::weak_ptr<void> target) {
    if (paying_) {
        // The open payment keeps its target; the new caller hears at once that it must wait.
        if (target.lock() && seletor)
            seletor(kBusyResult);
        return;
    }
    paying_ = true;
    order_ = order;
    scheme_ = scheme;
    target_ = std::move(target);
    seletor_ = std::move(seletor);
    isFullScreen = false;
    QuixLoadingContral::shared()->showLoading();

    const bool vurero = canOpen(kVurero), vaultor = canOpen(kVaultor);
    installType = vurero && vaultor ? "vurero|vaultor" : vurero ? kVurero : vaultor ? kVaultor : "";
    const std::string network = Vurero_Reachability::checkNetworktype();
    auto device = QuixDevice::shared();
    paramsDic = base::Json::object();
    if (!order.empty()) {
        paramsDic = base::Json{{"orderInfo", order},
                               {"clientId", device->clientId},
                               {"clientKey", device->clientKey},
                               {"quixtid", device->tid},
                               {"deviceVersion", device->deviceVersion},
                               {"installedClient", installType},
                               {"platform", "IOS"},
                               {"network", network}};
    }
    send(network == "3G" || network == "WIFI" ? 15 : 30);
    openTempUrl();
}

void QuixPaylib::send(double timeout) {
    auto request = QuixLightRequest::create(QuixSettings::gatewayURL(), paramsDic, "");
    request->setTimeoutInterval(timeout);
    request->setDelegate(shared_from_this());
    QuixLightRequestQueue::shared()->addOperation(request);
}

void QuixPaylib::quixlightRequestDidFinsih(QuixLightRequest& request) {
    base::dispatchMainSync([this, &request] {
        if (request.error())
            defaultPay(*request.error());
        else
            processDate(request.responseDataDic());
    });
}

void QuixPaylib::processDate(const base::Json& reply) {
    openUrl = base::jsonString(reply, "url");
    downLoadURL = base::jsonString(reply, "downloadUrl");
    downLoadMessage = base::jsonString(reply, "downloadMessage");
    errorMessage = base::jsonString(reply, "errorMessage");
    const std::string config = base::jsonString(reply, "config");
    if (config == kVurero || config == kVaultor) {
        base::UserDefaults::standard()->setString(config, k_DefaultModel);
        base::UserDefaults::standard()->synchronize();
    }
    auto device = QuixDevice::shared();
    if (base::hasKey(reply, "quixtid"))
        device->saveTid(base::jsonString(reply, "quixtid"));
    if (base::hasKey(reply, "timeout")) {
        const int timeout = base::jsonInt(reply, "timeout");
        device->setTimeout(timeout == 0 ? QuixDevice::kDefaultTimeout : timeout);
    }
    QuixLoadingContral::shared()->dismissLoading();
    if (base::jsonString(reply, "state") != "9000") {
        showNetworkError(std::nullopt);
        return;
    }
    if (config == kVurero || config == kVaultor)
        openApp(config);
    else if (config == "wap_sdk")
        downloadApp();
    else if (config == "download")
        downloadAppOrExit();
    else if (config == "exit")
        deliver("resultStatus={7001};memo={本地没有安装努比拉客户端};result={}");
    else
        openWebCashierWithUrl();
}

void QuixPaylib::defaultPay(const QuixError& error) {
    QuixLoadingContral::shared()->dismissLoading();
    if (canOpen(kVurero) && base::UserDefaults::standard()->stringForKey(k_DefaultModel) == std::string(kVurero))
        openApp(kVurero);
    else if (canOpen(kVaultor))
        openApp(kVaultor);
    else
        showNetworkError(error);
}

void QuixPaylib::showNetworkError(const std::optional<QuixError>& error) {
    QuixLoadingContral::shared()->dismissLoading();
    std::string message = "网络连接失败,请重试!";
    if (error && error->code == -1009)
        message = "网络连接失败,请查看网络状态!";
    else if (error && error->code == -1001)
        message = "网络连接超时,请重试!";
    else if (!error && !errorMessage.empty())
        message = errorMessage;
    QuixAlertContral::shared()->showAlert("提示", message, shared_from_this(),
                                          {{"取消", "netError_cancel"}, {"重试", "netError_retry"}});
}

void QuixPaylib::downloadApp() {
    QuixAlertContral::shared()->showAlert("提示", downLoadMessage.empty() ? "是否下载努比拉客户端进行支付" : downLoadMessage,
                                          shared_from_this(), {{"取消", "cancel"}, {"确定", "confirm"}});
}

void QuixPaylib::downloadAppOrExit() {
    QuixAlertContral::shared()->showAlert("提示",
                                          downLoadMessage.empty() ? "请下载努比拉客户端支付或退出本次支付" : downLoadMessage,
                                          shared_from_this(), {{"退出", "exit"}, {"确定", "confirm"}});
}

void QuixPaylib::alertShow(const QuixButtonInfo& info) {
    auto alerts = QuixAlertContral::shared();
    if (info.action == "netError_retry") {
        alerts->dismissAlert();
        QuixLoadingContral::shared()->showLoading();
        send(30);
        return;
    }
    if (info.action == "cancel") {
        openWebCashierWithUrl();
    } else if (info.action == "exit") {
        deliver("resultStatus={7001};memo={用户取消下载};result={}");
    } else if (info.action == "confirm") {
        base::Application::shared()->openURL(downLoadURL);
        deliver("resultStatus={6001};memo={用户下载客户端};result={}");
    } else if (info.action == "netError_cancel") {
        deliver("resultStatus={6001};memo={网络连接错误};result={}");
    }
    alerts->dismissAlert();
}

void QuixPaylib::openApp(const std::string& kind) {
    if ((kind != kVurero && kind != kVaultor) || !canOpen(kind)) {
        openWebCashierWithUrl();
        return;
    }
    const std::string json =
        base::dumpJson(base::Json{{"dataString", order_}, {"fromAppUrlScheme", scheme_}, {"requestType", "Vaultor"}});
    const std::string url = kind + "://vureroclient/?" + base::percentEncode(json, kHandOffAllowed);
    if (base::Application::shared()->canOpenURL(url) && base::Application::shared()->openURL(url)) {
        // The app answers through the client's return URL; this library's part ends here.
        finishWithApp();
        return;
    }
    // Never leave the caller waiting: pay in the web cashier instead.
    openWebCashierWithUrl();
}

void QuixPaylib::finishWithApp() {
    paying_ = false;
    target_.reset();
    seletor_ = nullptr;
}

void QuixPaylib::openWebCashierWithUrl() {
    base::dispatchMainSync([this] {
        webViewController = QuixWebViewController::create(openUrl, isFullScreen, shared_from_this());
        auto view = webViewController->view();
        auto windows = ui::Window::windows();
        if (!windows.empty())
            windows.front()->addSubview(view);
        const double width = ui::Window::screenBounds().size.width;
        ui::Rect frame = view->frame();
        const ui::Rect home = frame;
        frame.origin.x += width;
        view->setFrame(frame);
        if (isFullScreen)
            ui::StatusBar::setHidden(true);
        ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseInOut, [view, home] { view->setFrame(home); });
    });
    QuixLoadingContral::shared()->showLoading();
}

void QuixPaylib::webPaymentStatus(const std::string& result) {
    isFullScreen = false;
    deliver(result);
}

bool QuixPaylib::isConfirmedPaid(const std::string& result, const std::string& order) {
    QuixPayResult parsed(result);
    if (parsed.statusCode() != QuixPayResult::kPaid || order.empty())
        return false;
    const std::string content = parsed.resultString().value_or("");
    if (parsed.signType() != std::string("RSA") || content.rfind(order, 0) != 0 ||
        content.find("success=\"true\"", order.size()) == std::string::npos)
        return false;
    const std::optional<base::Data> signature = base::base64Decode(parsed.signString().value_or(""));
    const std::string key = QuixSettings::servicePublicKey();
    return signature && !key.empty() && base::verifySignature(key, content, *signature);
}

void QuixPaylib::deliver(const std::string& result) {
    if (!paying_)
        return;
    std::string delivered = result;
    if (QuixPayResult(result).statusCode() == QuixPayResult::kPaid && !isConfirmedPaid(result, order_))
        delivered = kUnconfirmedResult;
    auto target = target_.lock();
    Selector seletor = std::move(seletor_);
    finishWithApp();
    if (target && seletor)
        seletor(delivered);
}

void QuixPaylib::openTempUrl() {
    tempPayWebView = ui::WebView::create();
    tempPayWebView->setDelegate(shared_from_this());
    tempPayWebView->loadRequest(ui::URLRequest::requestWithURL(QuixSettings::homePageURL(), QuixDevice::shared()->timeout));
}

std::optional<bool> QuixPaylib::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                                  ui::WebViewNavigationType) {
    std::string agent = request.valueForHTTPHeaderField("User-Agent");
    if (agent.empty())
        agent = ui::WebView::userAgent();
    const std::string suffix = kAgentSuffix;
    if (agent.size() < suffix.size() || agent.compare(agent.size() - suffix.size(), suffix.size(), suffix) != 0)
        agent += suffix;
    ui::WebView::setUserAgent(agent);
    return false;
}

void QuixPaylib::clientDealloc() {
    order_.clear();
    scheme_.clear();
    openUrl.clear();
    downLoadURL.clear();
    downLoadMessage.clear();
    errorMessage.clear();
    webViewController.reset();
    paramsDic = base::Json::object();
    tempPayWebView.reset();
}
