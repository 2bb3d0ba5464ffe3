#include "SDK/Gateway/ZDUserInfoMgr.h"

#include <utility>

#include "SDK/Ads/Vantel.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"
#include "base/Device.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kUserLoginSSO[] = "keyUserLoginSSO";
constexpr char kUserNick[] = "keyUserinfoUsernick";
constexpr char kHistory[] = "historyLoginUserInfo";

// Login-data key <- record key.
constexpr std::pair<const char*, const char*> kRecordKeys[] = {
    {"zapiSession", "keyUserinfoZapiSession"}, {"sid", "keyUserinfoSid"},
    {"nick", "keyUserinfoUsernick"},           {"userId", "keyUserinfoUserid"},
    {"ecode", "keyUserinfoEcode"},             {"loginToken", "keyUserinfoAutologinToken"},
};

// Moves a record that holds a session into the gateway session; each present value is
// copied on its own. A record without a session would only clear the current one.
void moveRecord(const base::Json& record, const std::string& nick) {
    if (base::jsonString(record, "keyUserinfoZapiSession").empty() ||
        base::jsonString(record, "keyUserinfoSid").empty())
        return;
    base::Json data = base::Json::object();
    for (const auto& [dataKey, recordKey] : kRecordKeys)
        if (base::hasKey(record, recordKey) && !record[recordKey].is_null())
            data[dataKey] = base::jsonString(record, recordKey);
    if (!data.contains("nick")) data["nick"] = nick;
    ZAPI::writeLoginData(data);
}

}  // namespace

void ZDUserInfoMgr::writeSSOLoginFlag(bool sso) {
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(sso, kUserLoginSSO);
    defaults->synchronize();
}

bool ZDUserInfoMgr::userLoginSSO() {
    if (base::Device::isTablet()) return false;
    return base::UserDefaults::standard()->boolForKey(kUserLoginSSO);
}

std::string ZDUserInfoMgr::userToken() {
    return ZAPI::autoLoginToken().value_or("");
}

void ZDUserInfoMgr::saveLastLoginUserName(const std::string& name) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(name, kUserNick);
    defaults->synchronize();
}

void ZDUserInfoMgr::removeLastLoginUserName() {
    auto defaults = base::UserDefaults::standard();
    defaults->removeObjectForKey(kUserNick);
    defaults->synchronize();
}

std::string ZDUserInfoMgr::lastLoginUserName() {
    std::string nick = ZAPI::userNick();
    if (base::Device::isTablet() || !nick.empty()) return nick;
    return base::UserDefaults::standard()->stringForKey(kUserNick).value_or("");
}

void ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick(const std::string& nick) {
    auto defaults = base::UserDefaults::standard();
    if (std::optional<base::Json> history = defaults->dictionaryForKey(kHistory)) {
        const base::Json& record = base::jsonObject(*history, nick);
        if (record.is_object()) moveRecord(record, nick);
        defaults->removeObjectForKey(kHistory);
        defaults->synchronize();
    }

    auto account = VADODAccountInfo::shareInstance();
    const std::string sessionNick = account->nick().value_or("");
    const std::string sid = account->sid().value_or("");
    if (sessionNick.empty() || sid.empty()) return;
    auto loginEngine = VADODLoginEngine::installed();
    if (!loginEngine) return;
    loginEngine->checkSessionAdjectiveWithUsername(
        sessionNick, sid, false, true,
        [sessionNick, sid](const std::shared_ptr<VADODErrorResponse>& error, bool isLogin) {
            if (error || !isLogin) return;
            Vantel::login(sid);
            UT::updateUserAccount(sessionNick);
        });
}
