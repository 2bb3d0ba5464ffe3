#include "Core/StatisticManager.h"

#include <string>

#include "Assist/ZDConfig.h"
#include "Core/KVStartupStatisticRequest.h"
#include "Core/TestingReset.h"
#include "Logic/Gateway/KVLocalStoreEX.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"

namespace {

constexpr char kUuidKey[] = "uuid";

// Whether this launch has sent its statistic; cleared when the app terminates, so the next
// launch (a new life in the same process too) sends again.
bool sentThisLaunch = false;
// Whether the rule that clears it at termination observes the notification.
bool observingTermination = false;

void markSent() {
    if (!observingTermination) {
        observingTermination = true;
        base::NotificationCenter::defaultCenter().addObserverForName(
            base::kApplicationWillTerminateNotification, nullptr,
            [](const base::Notification&) { sentThisLaunch = false; });
    }
    sentThisLaunch = true;
}

}  // namespace

// A new launch, whose first call installs the rule again (the observers went with the reset).
void resetStatisticManagerForTesting() {
    sentThisLaunch = false;
    observingTermination = false;
}

void StatisticManager::processStartupStatistic() {
    if (sentThisLaunch)
        return;
    markSent();
    auto store = KVLocalStoreEX::sharedLocalStore();
    const auto saved = store->loadDictionary(std::string(kStoreName));
    const bool firstStart = !saved || !saved->contains(kUuidKey) || !(*saved)[kUuidKey].is_string() ||
                            (*saved)[kUuidKey].get<std::string>().empty();

    auto request = KVStartupStatisticRequest::create();
    const std::string deviceId = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    request->imei = deviceId;
    request->imsi = deviceId;
    request->ttid = ZDConfig::stringValue("ZP_TTID").value_or("");
    request->clt_pmodel = base::Device::current().model;
    if (firstStart) {
        request->clt_act = "startup1";
        request->delegate = shared_from_this();
        request->requestDidFinishSelector = ZDSRequest::selector(&StatisticManager::startupSuccess);
        request->requestDidFailedSelector = ZDSRequest::selector(&StatisticManager::startupFail);
    } else {
        request->clt_act = "startup";
    }
    request->sendRequest();
}

void StatisticManager::startupSuccess(ZDSRequest& request) {
    const auto& reply = request.responseString();
    if (!reply || base::trimWhitespace(*reply) != "success")
        return;
    auto* ping = dynamic_cast<KVStartupStatisticRequest*>(&request);
    if (!ping)
        return;
    auto store = KVLocalStoreEX::sharedLocalStore();
    base::Json saved = store->loadDictionary(std::string(kStoreName)).value_or(base::Json::object());
    saved[kUuidKey] = ping->imei.value_or("");
    store->storeDictionary(saved, std::string(kStoreName));
}

void StatisticManager::startupFail(ZDSRequest&) {}
