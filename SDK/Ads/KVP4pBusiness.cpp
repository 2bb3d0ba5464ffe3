#include "SDK/Ads/KVP4pBusiness.h"

#include <exception>

#include "SDK/Ads/KVp4pService.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/VADODServer.h"
#include "SDK/TestingReset.h"
#include "base/DispatchQueue.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<KVP4pBusiness>& sharedKVP4pBusiness() {
    static auto* slot = new base::SharedInstance<KVP4pBusiness>();
    return *slot;
}
}  // namespace

std::shared_ptr<KVP4pBusiness> KVP4pBusiness::shared() {
    return sharedKVP4pBusiness().get([] { return std::shared_ptr<KVP4pBusiness>(new KVP4pBusiness()); });
}

void resetKVP4pBusinessForTesting() { sharedKVP4pBusiness().resetForTesting(); }

std::string KVP4pBusiness::clickId() const {
    std::lock_guard<std::mutex> guard(lock_);
    return clickId_;
}

void vantelRecordReplyEvent(int eventId, const std::string& clickId, VADODServer& request) {
    auto reply = request.responseJSON();
    if (!reply || !reply->is_object()) return;
    auto data = reply->find("data");
    if (data == reply->end() || !data->is_object()) return;
    auto result = data->find("result");
    if (result == data->end() || !result->is_string() || result->get<std::string>().empty()) return;
    base::Json properties = KVp4pService::eventProperties(clickId);
    properties["redirecturl"] = MD5AdditionVantelP4P::urlEncode(result->get<std::string>());
    UT::commitEvent(eventId, std::nullopt, std::nullopt, std::nullopt, properties);
}

std::string KVP4pBusiness::click(const std::optional<std::string>& url,
                                 const std::optional<std::string>& cnk,
                                 const std::optional<std::string>& e) {
    std::string cookie = cnk.value_or(""), token = e.value_or("");
    std::string id = VPSDKUtil::getClickId();
    {
        std::lock_guard<std::mutex> guard(lock_);
        clickId_ = id;
    }
    UT::commitEvent(9001, std::nullopt, std::nullopt, std::nullopt, KVp4pService::eventProperties(id));
    base::DispatchQueue::global()->async([url, cookie, token, id] {
        try {
            base::Json params = {{"cnk", cookie},
                                 {"e", token},
                                 {"utdid", VPSDKUtil::deviceIdentifierForAdvertising()},
                                 {"url", url.value_or("")},
                                 {"referer", "native null referer"},
                                 {"accept", VPSDKFtkn::getFtkn()}};
            vantelDiagnostic("vantelp4p-zoze:" + vantelRedacted(params).dump());
            KVp4pService::sendData(
                params, KVp4pService::kClick,
                [id](VADODServer& request) { vantelRecordReplyEvent(9002, id, request); },
                [](VADODServer&) {});
        } catch (const std::exception&) {
            // A report that cannot be built is dropped.
        }
    });
    return id;
}
