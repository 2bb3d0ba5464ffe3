#include "SDK/Ads/KVTkBusiness.h"

#include "SDK/Ads/KVp4pService.h"
#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/TestingReset.h"
#include "base/DispatchQueue.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<KVTkBusiness>& sharedKVTkBusiness() {
    static auto* slot = new base::SharedInstance<KVTkBusiness>();
    return *slot;
}
}  // namespace

std::shared_ptr<KVTkBusiness> KVTkBusiness::shared() {
    return sharedKVTkBusiness().get([] { return std::shared_ptr<KVTkBusiness>(new KVTkBusiness()); });
}

void resetKVTkBusinessForTesting() { sharedKVTkBusiness().resetForTesting(); }

void KVTkBusiness::sendTkTrackLog(const Text&, const Text& e, const Text& sellerId,
                                  const Text& itemId, const Text& shopId, const Text& sid,
                                  const Text& extJson, const Text& uid, const Text& cnk) {
    // Not sent, but it takes the click-id field of the fingerprint that goes with the report.
    VPSDKUtil::getClickId();
    auto json = [](const Text& text) { return text ? base::Json(*text) : base::Json(nullptr); };
    base::Json params = {{"cnk", cnk.value_or("")},
                         {"e", e.value_or("")},
                         {"ssid", sid.value_or("")},
                         {"utdid", ""},
                         {"sellerid", sellerId.value_or("")},
                         {"itemid", itemId.value_or("")},
                         {"shopid", json(shopId)},
                         {"ext", json(extJson)},
                         {"referer", "native null referer"},
                         {"accept", ""},
                         {"unid", uid.value_or("")}};
    base::DispatchQueue::global()->async([params]() mutable {
        params["utdid"] = VPSDKUtil::deviceIdentifierForAdvertising();
        params["accept"] = VPSDKFtkn::getFtkn();
        vantelDiagnostic("vantelp4p-zoze:" + vantelRedacted(params).dump());
        KVp4pService::sendData(params, KVp4pService::kAffiliate, [](VADODServer&) {}, [](VADODServer&) {});
    });
}

void KVTkBusiness::updateLogin(const Text& sid) {
    if (!sid) return;
    base::Json params = {{"sid", *sid}, {"utdid", ""}};
    base::DispatchQueue::global()->async([params]() mutable {
        params["utdid"] = VPSDKUtil::deviceIdentifierForAdvertising();
        KVp4pService::sendData(params, KVp4pService::kLoginUpdate, [](VADODServer&) {}, [](VADODServer&) {});
    });
}
