#include "SDK/Ads/VantelP4P.h"

#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKNetwork.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "SDK/TestingReset.h"
#include "base/SharedInstance.h"
#include "base/Utf16.h"

namespace {
base::SharedInstance<VantelP4P>& sharedVantelP4P() {
    static auto* slot = new base::SharedInstance<VantelP4P>();
    return *slot;
}
}  // namespace

std::shared_ptr<VantelP4P> VantelP4P::shared() {
    return sharedVantelP4P().get([] { return std::shared_ptr<VantelP4P>(new VantelP4P()); });
}

void resetVantelP4PForTesting() { sharedVantelP4P().resetForTesting(); }

VantelP4P::VantelP4P() : queue_(base::OperationQueue::create("VantelP4P")), local_(VPSDKUtil::getLocation()) {
    queue_->setMaxConcurrentOperationCount(2);
    VPSDKLog::setDebug(false);
}

std::string VantelP4P::click(const std::string& url) { return clickAndBlock(url, nullptr); }

std::string VantelP4P::getOruTrackID() const {
    std::lock_guard<std::mutex> guard(lock_);
    return oruTrackId_;
}

void VantelP4P::setLocalInfo(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    local_ = text;
}

void VantelP4P::setEnableDebug(bool debug) { VPSDKLog::setDebug(debug); }

std::string VantelP4P::localInfo() {
    std::lock_guard<std::mutex> guard(lock_);
    if (local_.empty()) local_ = VPSDKUtil::getLocation();
    return local_;
}

void VantelP4P::setTrackId(std::string id) {
    std::lock_guard<std::mutex> guard(lock_);
    oruTrackId_ = std::move(id);
}

base::Json VantelP4P::eventProperties(const std::string& clickId) {
    char battery[16];
    std::snprintf(battery, sizeof battery, "%.0f%%", VPSDKUtil::getBatteryLevel());
    return base::Json{{"clickid", clickId},
                      {"localinfo", localInfo()},
                      {"appnums", std::to_string(VPSDKUtil::getAppNums())},
                      {"broadinfo", battery},
                      {"sdkversion", "1.0,"}};
}

void VantelP4P::recordEvent(int eventId, base::Json properties) {
    UT::commitEvent(eventId, std::nullopt, std::nullopt, std::nullopt, properties);
    VPSDKLog::log("UserTrack,EventID:%d", eventId);
}

void VantelP4P::afterFetch(const std::string& clickId, const std::string& location) {
    std::string trackId = getOruTrackID();
    if (location.empty() || trackId.empty()) return;
    base::Json properties = eventProperties(clickId);
    properties["oru_trackid"] = trackId;
    properties["redirecturl"] = MD5AdditionVantelP4P::urlEncode(location);
    recordEvent(9002, properties);
}

std::string VantelP4P::clickAndBlock(const std::string& url, std::function<void()> block) {
    auto fetch = VPSDKNetwork::initWithURL(url);
    std::string clickId = VPSDKUtil::getClickId();
    VPSDKFtkn::uploadClickId(clickId);
    VPSDKLog::log("create clickID:%s", clickId.c_str());
    VPSDKLog::log("start request network");
    fetch->setClickId(clickId);
    fetch->setLocalInfo(localInfo());
    recordEvent(9001, eventProperties(clickId));

    // The SDK lives for the process: the callbacks may hold it.
    auto self = shared();
    fetch->setStartedBlock([](VPSDKNetwork&, const VPSDKNetwork::Response&) {});
    fetch->setFailedBlock([](VPSDKNetwork&, const VPSDKNetwork::Response&, const net::Error&) {});
    fetch->setCompletedBlock([self, block](VPSDKNetwork& operation, const VPSDKNetwork::Response& response) {
        if (response.statusCode != 200) return;
        std::string body = base::stringFromData(operation.buffer());
        if (base::utf16Length(body) > 254) body = base::utf16Substring(body, 0, 255);
        self->setTrackId(body);
        VPSDKLog::log("oru_trackid:%zu characters", body.size());
        self->afterFetch(operation.clickId(), "");
        if (block) block();
    });
    fetch->setRedirect302Block([self, block](VPSDKNetwork& operation, const VPSDKNetwork::Response& response) {
        const std::string location = response.headers.get("Location");
        std::string candidate;
        size_t start = 0;
        while (start <= location.size()) {
            size_t end = location.find('&', start);
            if (end == std::string::npos) end = location.size();
            std::string piece = location.substr(start, end - start);
            if (piece.rfind("oru_trackid", 0) == 0) {
                size_t equals = piece.rfind('=');
                candidate = equals == std::string::npos ? "" : piece.substr(equals + 1);
            }
            start = end + 1;
        }
        self->setTrackId(candidate);
        VPSDKLog::log("oru_trackid:%zu characters", candidate.size());
        self->afterFetch(operation.clickId(), location);
        if (block) block();
    });
    queue_->addOperation(fetch);
    return clickId;
}
