#include "SDK/Ads/KVCpmBusiness.h"

#include <exception>

#include "SDK/Ads/KVP4pBusiness.h"
#include "SDK/Ads/KVp4pService.h"
#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "SDK/TestingReset.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<KVCpmBusiness>& sharedKVCpmBusiness() {
    static auto* slot = new base::SharedInstance<KVCpmBusiness>();
    return *slot;
}
}  // namespace

std::shared_ptr<KVCpmBusiness> KVCpmBusiness::shared() {
    return sharedKVCpmBusiness().get([] { return std::shared_ptr<KVCpmBusiness>(new KVCpmBusiness()); });
}

void resetKVCpmBusinessForTesting() { sharedKVCpmBusiness().resetForTesting(); }

std::string KVCpmBusiness::clickId() const {
    std::lock_guard<std::mutex> guard(lock_);
    return clickId_;
}

std::optional<std::string> KVCpmBusiness::click(const std::optional<std::string>& url,
                                                const std::optional<std::string>& cnk,
                                                const std::optional<std::string>& e) {
    if (!url) return std::nullopt;
    std::string id = VPSDKUtil::getClickId();
    {
        std::lock_guard<std::mutex> guard(lock_);
        clickId_ = id;
    }
    try {
        UT::commitEvent(9003, std::nullopt, std::nullopt, std::nullopt, KVp4pService::eventProperties(id));
        base::Json params = {{"clickid", id},
                             {"cnk", cnk.value_or("")},
                             {"e", e.value_or("")},
                             {"utdid", VPSDKUtil::deviceIdentifierForAdvertising()},
                             {"referer", "native null referer"},
                             {"accept", VPSDKFtkn::getFtkn()},
                             {"eurl", *url}};
        vantelDiagnostic("vantelp4p-zoze:" + vantelRedacted(params).dump());
        KVp4pService::sendData(
            params, KVp4pService::kImpression,
            [id](VADODServer& request) { vantelRecordReplyEvent(9004, id, request); },
            [](VADODServer&) {});
    } catch (const std::exception& error) {
        vantelDiagnostic(std::string("vantelp4p:") + error.what());
    }
    return id;
}
