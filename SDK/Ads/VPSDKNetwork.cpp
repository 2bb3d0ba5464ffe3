#include "SDK/Ads/VPSDKNetwork.h"

#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "base/Device.h"
#include "base/DispatchQueue.h"
#include "net/HttpRequest.h"

namespace {

std::shared_ptr<base::DispatchQueue> networkThread() {
    return base::DispatchQueue::named("VPSDKNetwork");
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A Location resolved against the address it answered.
std::string resolve(const std::string& base, const std::string& location) {
    if (location.find("://") != std::string::npos) return location;
    size_t scheme = base.find("://");
    size_t hostEnd = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
    std::string origin = hostEnd == std::string::npos ? base : base.substr(0, hostEnd);
    if (!location.empty() && location[0] == '/') return origin + location;
    size_t lastSlash = base.rfind('/');
    return (lastSlash != std::string::npos && lastSlash > scheme + 2 ? base.substr(0, lastSlash + 1)
                                                                     : origin + "/") + location;
}

}  // namespace

std::shared_ptr<VPSDKNetwork> VPSDKNetwork::initWithURL(const std::string& url) {
    return std::shared_ptr<VPSDKNetwork>(new VPSDKNetwork(url));
}

std::string VPSDKNetwork::acceptText(const std::string& localInfo) {
    base::DeviceFacts device = base::Device::current();
    return "1.0," + VPSDKUtil::deviceIdentifierForAdvertising() + "," + device.model + "," +
           device.systemName + device.systemVersion + "," + localInfo + "," +
           std::to_string(VPSDKUtil::getAppNums());
}

void VPSDKNetwork::main() {
    if (isCancelled()) return;
    auto self = std::static_pointer_cast<VPSDKNetwork>(shared_from_this());
    networkThread()->async([self] { self->run(); });
}

bool VPSDKNetwork::willSendRequest(const Response* redirect) {
    if (redirect && redirect->statusCode == 302) {
        if (redirect302_) redirect302_(*this, *redirect);
        redirectBudget_ = 0;
    }
    if (redirectBudget_ == 0) return false;
    --redirectBudget_;
    return true;
}

void VPSDKNetwork::run() {
    const std::string fingerprint = VPSDKFtkn::getFtkn();
    vantelDiagnostic("ftkn: <" + std::to_string(fingerprint.size()) + " characters>");
    redirectBudget_ = 2;
    willSendRequest(nullptr);
    std::string address = url_;
    while (true) {
        auto request = net::HttpRequest::create(address);
        request->requestMethod = "GET";
        request->timeOutSeconds = kTimeout;
        request->shouldRedirect = false;
        request->useCookiePersistence = true;
        request->userAgent = kUserAgent;
        request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        request->addRequestHeader("Referer", "This request comes from virivo app, so refer is null.");
        request->addRequestHeader("Accept-Language", "utf-8");
        request->addRequestHeader("Accept", fingerprint);
        Response response;
        if (!request->startSynchronous()) {
            if (failed_) failed_(*this, response, request->error());
            return;
        }
        response.statusCode = request->responseStatusCode();
        response.headers = request->responseHeaders();
        const std::string location = response.headers.get("Location");
        // A redirect is offered to the decision even without a Location (a 302 still reaches
        // its callback); only one with a Location can be followed.
        if (isRedirect(response.statusCode) && willSendRequest(&response) && !location.empty()) {
            address = resolve(address, location);
            continue;
        }
        buffer_ = request->responseData();
        if (started_) started_(*this, response);
        if (completed_) completed_(*this, response);
        return;
    }
}
