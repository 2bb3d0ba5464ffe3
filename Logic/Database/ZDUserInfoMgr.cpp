#include "Logic/Database/ZDUserInfoMgr.h"

#include "SDK/Gateway/ZAPI.h"
#include "base/Device.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kUserLoginSSO[] = "keyUserLoginSSO";
constexpr char kUserNick[] = "keyUserinfoUsernick";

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
