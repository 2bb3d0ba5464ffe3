#include "SDK/Ads/KVp4pService.h"

#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/TestingReset.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<KVp4pService>& sharedKVp4pService() {
    static auto* slot = new base::SharedInstance<KVp4pService>();
    return *slot;
}
}  // namespace

std::shared_ptr<KVp4pService> KVp4pService::shared() {
    return sharedKVp4pService().get([] { return std::shared_ptr<KVp4pService>(new KVp4pService()); });
}

void resetKVp4pServiceForTesting() { sharedKVp4pService().resetForTesting(); }

std::optional<std::string> KVp4pService::getMethod(int type) {
    switch (type) {
    case kClick: return "zoze.wdcvantel.sendCpcClickLog";
    case kAffiliate: return "zoze.wdcvantel.sendCpsClickLog";
    case kImpression: return "zoze.wdcvantel.sendCpmClickLog";
    case kLoginUpdate: return "zoze.wdcvantel.updateCpsTrack";
    default: return std::nullopt;
    }
}

base::Json KVp4pService::eventProperties(const std::string& clickId) {
    return base::Json{{"sdkversion", "1.1"},
                      {"clickid", clickId},
                      {"localinfo", VPSDKUtil::getLocation()},
                      {"appnums", std::to_string(VPSDKUtil::getAppNums())}};
}

std::shared_ptr<KVp4pService> KVp4pService::sendData(const base::Json& params, int type,
                                                     Callback success, Callback fail) {
    auto service = shared();
    auto api = getMethod(type);
    if (!api) return service;
    if (base::RunLoop::isMainThread()) {
        service->start(params, *api, std::move(success), std::move(fail));
    } else {
        base::dispatchMain([service, params, api = *api, success = std::move(success),
                            fail = std::move(fail)]() mutable {
            service->start(params, api, std::move(success), std::move(fail));
        });
    }
    return service;
}

void KVp4pService::start(const base::Json& params, const std::string& api, Callback success,
                         Callback fail) {
    auto request = KVSDKGWAPServer::requestWithMethod(api);
    request->removeParam("v");
    request->addParam(std::string("1.0"), "v");
    request->setDelegate(shared_from_this());
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        callbacks_[request.get()] = {std::move(success), std::move(fail)};
    }
    for (const auto& [key, value] : params.items()) {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (key == "sid") {
            // The protocol's session id, added at the start; signed with the user's ecode.
            request->needEcodeSign = true;
            request->eCode = VADODAccountInfo::shareInstance()->ecode().value_or("");
            request->sid = text;
        } else if (key == "ssid") {
            request->sid = text;
        } else {
            request->addDataParam(value, key);
        }
    }
    request->startAsynchronous();
}

void KVp4pService::requestStarted(VADODServer&) {}

void KVp4pService::requestSuccess(VADODServer& request) { finish(request, true); }

void KVp4pService::requestFailed(VADODServer& request) { finish(request, false); }

void KVp4pService::finish(VADODServer& request, bool succeeded) {
    // The reply may carry what the ad service knows of the user: only its size is written.
    vantelDiagnostic("vantelp4p-zoze: reply of " +
                     std::to_string(request.responseString().value_or("").size()) + " bytes");
    vantelDiagnostic(succeeded ? "vantelp4p-zoze: requestSuccess" : "vantelp4p-zoze: requestFailed");
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto found = callbacks_.find(&request);
    if (found == callbacks_.end()) return;
    auto [success, fail] = std::move(found->second);
    callbacks_.erase(found);
    Callback& callback = succeeded ? success : fail;
    if (callback) callback(request);
}
