// The messenger environment's once-a-day and once-per-installation requests.
#include <string>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

constexpr double kSyncDay = 86400;
// 1 January 2001, 00:00 UTC: the time compared with when none is stored.
constexpr double kSyncReferenceDate = 978307200;

double syncStoredTime(const std::string& key) {
    auto defaults = base::UserDefaults::standard();
    return defaults->objectForKey(key).is_null() ? kSyncReferenceDate : defaults->doubleForKey(key);
}

double syncNow() { return base::Date::now().timeIntervalSince1970(); }

const QELBaseDataRequest::Delegate kSyncWithoutDelegate;

}  // namespace

bool DataEnvironment::hasSyncUserSetting() const {
    return base::UserDefaults::standard()->boolForKey(kUserSettingSyncFlagKey);
}

bool DataEnvironment::syncUserProfileInfoIfNeed(bool force) {
    const auto id = getUserId();
    if (!force && syncNow() - syncStoredTime(id + kSyncProfileKeySuffix) < kSyncDay + 1) return false;
    QELBaseDataRequest::requestWithDelegate<GetDoderedProfileDataRequest>(
        kSyncWithoutDelegate, base::Json{{"userId", getUserIdWithoutSite()}, {"lite_flag", 1}});
    return true;
}

bool DataEnvironment::updateKivZoneItemUseableStatuIfNeed() {
    if (syncNow() - syncStoredTime(kKivZoneUpdateTimeKey) <= kSyncDay) return false;
    QELBaseDataRequest::requestWithDelegate<GetKivZoneItemsUseableStatusRequest>(kSyncWithoutDelegate);
    return true;
}

bool DataEnvironment::updatePrizeTreeRewardTypeListIfNeed() {
    if (syncNow() - syncStoredTime(kPrizeTreeRewardTypeListTimeKey) <= kSyncDay) return false;
    QELBaseDataRequest::requestWithDelegate<GetPrizeTreeRewardTypeListRequest>(kSyncWithoutDelegate);
    return true;
}

bool DataEnvironment::submitClientInfoToPNServerIfNeed() {
    if (base::UserDefaults::standard()->boolForKey(kUserDefaultSubmitClientInfo)) return false;
    const auto ttid = Utils::getTTIDString();
    if (ttid.empty()) return false;
    base::Json parameters{{"ttid", ttid}};
    if (const auto device = Utils::calcUDIDString(); !device.empty()) parameters["md5_mac"] = device;
    QELBaseDataRequest::requestWithDelegate<SubmitClientInfoRequest>(kSyncWithoutDelegate, std::move(parameters));
    return true;
}

bool DataEnvironment::syncUserSettingInfoIfNeed() {
    if (hasSyncUserSetting()) return false;
    QELBaseDataRequest::requestWithDelegate<GetUserSetting>(kSyncWithoutDelegate, base::Json{{"settingKey", "all"}});
    return true;
}

}  // namespace messenger
