#include "device/PaymentApp.h"

#include <set>

#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "device/PageEvents.h"

namespace device {

namespace {

// The payment app's identifier, as the client's settings know it.
std::string sourceApplication() {
    const base::Json settings = base::AppSettings::value("payment");
    const base::Json& apps = base::jsonArray(settings, "appIdentifiers");
    return apps.empty() ? std::string() : base::stringValue(apps.front());
}

// The order of a hand-off URL ("vurero://vureroclient/?<escaped JSON>"); nullopt for another URL.
std::optional<PaymentApp::Order> handedOrder(const std::string& url) {
    const std::string prefix = std::string(PaymentApp::kScheme) + "://";
    if (url.rfind(prefix, 0) != 0)
        return std::nullopt;
    const size_t query = url.find('?');
    if (query == std::string::npos)
        return std::nullopt;
    auto decoded = base::percentDecode(url.substr(query + 1));
    auto json = decoded ? base::parseJson(*decoded) : std::nullopt;
    if (!json || !json->is_object())
        return std::nullopt;
    PaymentApp::Order order{base::jsonString(*json, "dataString"), base::jsonString(*json, "fromAppUrlScheme")};
    if (order.order.empty() || order.returnTo.empty())
        return std::nullopt;
    return order;
}

}  // namespace

PaymentApp& PaymentApp::shared() {
    static auto* app = new PaymentApp();
    return *app;
}

namespace {

// Where the phone keeps whether the app is installed: an app stays on the phone when darev
// starts again (the device page's Restart is a new process over the same data).
std::string installationFile() { return base::appendPath(base::Sandbox::device(), "payment-app.json"); }

}  // namespace

bool PaymentApp::keptInstalled() {
    const auto text = base::readTextFile(installationFile());
    const auto json = text ? base::parseJson(*text) : std::nullopt;
    return json && json->is_object() && json->value("installed", false) == true;
}

void PaymentApp::setInstalled(bool installed) {
    if (installed != installed_ || installed != keptInstalled())
        base::writeFileAtomically(installationFile(), base::dumpJson(base::Json{{"installed", installed}}));
    installed_ = installed;
    std::set<std::string> schemes{"http", "https"};
    if (installed)
        schemes.insert(kScheme);
    base::Application::shared()->setInstalledSchemes(schemes);
    if (!installed) {
        pending_.reset();
        receipt_.clear();
    }
}

std::optional<PaymentApp::Order> PaymentApp::pending() {
    const auto& opened = base::Application::shared()->openedURLs();
    if (seen_ > opened.size())
        seen_ = 0;  // a new phone (the list starts again)
    for (; seen_ < opened.size(); ++seen_)
        if (auto order = handedOrder(opened[seen_]); order && installed_) {
            if (describer_)
                order->summary = describer_(order->order);
            pending_ = std::move(order);
            receipt_.clear();
        }
    return pending_;
}

std::string PaymentApp::answerURL(const std::string& returnTo, const std::string& status, const std::string& memo,
                                  const std::string& result) {
    const base::Json answer = {{"memo", {{"ResultStatus", status}, {"memo", memo}, {"result", result}}}};
    return returnTo + "://vaultor?" + base::percentEncode(base::dumpJson(answer));
}

bool PaymentApp::answer(const std::string& status, const std::string& memo, const std::string& result,
                        std::string* error) {
    if (!pending_)
        return refuseEvent(error, "the payment app has no order to answer");
    const Order order = *pending_;
    pending_.reset();
    auto app = base::Application::shared();
    if (app->applicationState() == base::ApplicationState::Background)
        app->enterForeground();
    app->becomeActive();
    app->deliverOpenURL(answerURL(order.returnTo, status, memo, result), sourceApplication());
    return true;
}

bool PaymentApp::pay(std::string* error) {
    if (!pending())
        return refuseEvent(error, "the payment app has no order to pay");
    std::optional<std::string> signedContent = payer_ ? payer_(pending_->order) : std::nullopt;
    if (!signedContent)
        return answer("4000", "订单支付失败", "", error);
    const std::string paid = "支付成功\n" + pending_->shown();
    if (!answer("9000", "", *signedContent, error))
        return false;
    receipt_ = paid;
    return true;
}

bool PaymentApp::cancel(std::string* error) {
    if (!pending())
        return refuseEvent(error, "the payment app has no order to cancel");
    receipt_.clear();
    return answer("6001", "用户中途取消", "", error);
}

}  // namespace device
