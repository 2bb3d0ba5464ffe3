// The messenger environment's login state: the login user, the saved login list, hosts,
// versions, the server-time offset, the site prefixes and the store's owner.
#include <cmath>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/Kit/DataCacheManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

constexpr char kStoreSitePrefix[] = "rorivoru";
constexpr char kMarketSitePrefix[] = "derodizu";
constexpr size_t kMaxLoginUsers = 5;

std::optional<std::string> optionalString(const char* key) {
    return base::UserDefaults::standard()->stringForKey(key);
}

// Replaces the prefix `from` of an id that contains it by `to`, keeping the id from its ninth
// character on; other ids come back as they are.
std::string swapSitePrefix(const std::string& id, const char* from, const char* to) {
    if (id.find(from) == std::string::npos || id.size() < 8) return id;
    return to + id.substr(8);
}

}  // namespace

void DataEnvironment::saveLoginedUserInfo(const std::string& loginId, const std::string& userId,
                                          const std::string& nickname, const std::string& token,
                                          const std::vector<std::string>& loginSrvs) {
    {
        std::lock_guard lock(mutex_);
        logined_ = true;
    }
    setToken(token);
    setTokenForUser(token, userId);
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(true, kLoginedKey);
    defaults->setString(loginId, kLoginIdKey);
    defaults->setString(userId, kUserIdKey);
    defaults->setString(nickname, kNicknameKey);
    base::Json servers = base::Json::array();
    for (const auto& server : loginSrvs) servers.push_back(server);
    defaults->setObject(servers, kLoginServerKey);
    defaults->synchronize();
}

void DataEnvironment::manualLogout() {
    base::appLogf("manual logout");
    // A logout by hand leaves no secret of the user on the device: the user's own login token
    // goes with the current one, and the next login asks for the password again.
    const std::string userId = getUserId();
    {
        std::lock_guard lock(mutex_);
        logined_ = false;
    }
    setToken(std::nullopt);
    if (!userId.empty()) {
        base::Keychain::shared()->remove(base::Bundle::identifier(), userId);
        base::Keychain::shared()->remove(base::Bundle::identifier(), "zOzeToken" + userId);
    }
    auto defaults = base::UserDefaults::standard();
    for (const char* key : {kLoginedKey, kUserIdKey, kLoginIdKey, kNicknameKey, "UserSettingSyncFlag",
                            "UserSettingInfo", "kLastGetPluginListTime", "kUserDefaultSubmitClientInfo"})
        defaults->removeObjectForKey(key);
    defaults->synchronize();
    DataCacheManager::sharedManager()->clearAllCache();
    resetCoreDataObjects();
}

bool DataEnvironment::hasLastLogined() const { return base::UserDefaults::standard()->boolForKey(kLoginedKey); }

bool DataEnvironment::isLogined() const {
    std::lock_guard lock(mutex_);
    return logined_;
}

std::optional<std::string> DataEnvironment::getLoginId() const { return optionalString(kLoginIdKey); }
std::optional<std::string> DataEnvironment::getNickname() const { return optionalString(kNicknameKey); }

std::vector<std::string> DataEnvironment::getLastLoginSrvs() const {
    std::vector<std::string> servers;
    if (auto list = base::UserDefaults::standard()->arrayForKey(kLoginServerKey))
        for (const auto& server : *list)
            if (server.is_string()) servers.push_back(server.get<std::string>());
    return servers;
}

void DataEnvironment::setTokenForUser(const std::string& token, const std::string& userId) {
    if (token.empty() || userId.empty()) {
        base::appLogf("setToken error = %s", "empty token or user id");
        return;
    }
    if (!base::Keychain::shared()->set(base::Bundle::identifier(), userId, base::Data(token.begin(), token.end())))
        base::appLogf("setToken error = %s", "keychain refused the item");
}

std::optional<std::string> DataEnvironment::getTokenForUser(const std::string& userId) const {
    if (userId.empty()) return std::nullopt;
    auto stored = base::Keychain::shared()->get(base::Bundle::identifier(), userId);
    if (!stored || stored->empty()) {
        base::appLogf("getToken(uid) error = %s", "no token");
        return std::nullopt;
    }
    return std::string(stored->begin(), stored->end());
}

base::Json DataEnvironment::getLoginUsers() const {
    return base::UserDefaults::standard()->arrayForKey(kLoginUsersKey).value_or(base::Json::array());
}

void DataEnvironment::insertLoginUser(const std::string& userId, const std::string& loginName,
                                      const std::optional<std::string>& userUrl) {
    auto users = getLoginUsers();
    base::Json entry = base::Json::array({userId, loginName, userUrl.value_or("")});
    for (auto it = users.begin(); it != users.end(); ++it)
        if (it->is_array() && it->size() == 3 && (*it)[1] == loginName) {
            entry[2] = (*it)[2];  // a known login name keeps its picture
            users.erase(it);
            break;
        }
    while (users.size() >= kMaxLoginUsers) users.erase(users.end() - 1);
    users.insert(users.begin(), entry);
    auto defaults = base::UserDefaults::standard();
    defaults->setObject(users, kLoginUsersKey);
    defaults->synchronize();
}

void DataEnvironment::updateLoginUser(const std::string& userId, const std::string& userUrl) {
    auto defaults = base::UserDefaults::standard();
    auto users = defaults->arrayForKey(kLoginUsersKey);
    if (userUrl.empty() || !users) return;
    for (auto& user : *users)
        if (user.is_array() && user.size() == 3 && user[0] == userId) {
            user[2] = userUrl;
            defaults->setObject(*users, kLoginUsersKey);
            defaults->synchronize();
            return;
        }
}

void DataEnvironment::deleteLoginUserWithUserID(const std::string& userId) {
    auto users = getLoginUsers();
    for (auto it = users.begin(); it != users.end(); ++it)
        if (it->is_array() && !it->empty() && (*it)[0] == userId) {
            users.erase(it);
            auto defaults = base::UserDefaults::standard();
            defaults->setObject(users, kLoginUsersKey);
            defaults->synchronize();
            return;
        }
}

std::optional<std::string> DataEnvironment::getAllotSrv() const { return optionalString(kAllotServerKey); }

void DataEnvironment::setAllotSrv(const std::string& server) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(server, kAllotServerKey);
    defaults->synchronize();
}

std::optional<std::string> DataEnvironment::getWebServerHost() const { return optionalString(kWebServerHostKey); }

std::string DataEnvironment::getClientUUID() {
    auto defaults = base::UserDefaults::standard();
    if (auto uuid = defaults->stringForKey(kClientUUIDKey); uuid && !uuid->empty()) return *uuid;
    const auto uuid = Utils::createUUID();
    defaults->setString(uuid, kClientUUIDKey);
    defaults->synchronize();
    return uuid;
}

std::string DataEnvironment::getCurrentAppVer() const {
    {
        std::lock_guard lock(mutex_);
        if (appVer_) return *appVer_;
    }
    return ZividorKitConfig::defalutClientVersion();
}

void DataEnvironment::setCurrentAppVer(const std::optional<std::string>& version) {
    std::lock_guard lock(mutex_);
    appVer_ = version;
}

void DataEnvironment::saveVersionInfo(const std::string& version, const std::string& url, const std::string& desc) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(version, "kUSER_DEFAULT_KEY_NEWESTVER");
    defaults->setString(url, "kUSER_DEFAULT_KEY_NEWESTVERURL");
    defaults->setString(desc, "kUSER_DEFAULT_KEY_NEWESTVERDESC");
    defaults->synchronize();
}

std::optional<std::string> DataEnvironment::getLatestVersion() const { return optionalString("kUSER_DEFAULT_KEY_NEWESTVER"); }

void DataEnvironment::setServerTimeInterval(int64_t seconds) {
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(seconds, kServerTimeIntervalKey);
    defaults->synchronize();
}

int64_t DataEnvironment::serverTimeInterval() const {
    return base::UserDefaults::standard()->integerForKey(kServerTimeIntervalKey);
}

double DataEnvironment::getServerUTCTime() const {
    return std::floor(base::Date::now().timeIntervalSince1970()) - double(serverTimeInterval());
}

std::optional<std::string> DataEnvironment::deviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void DataEnvironment::setDeviceToken(const std::optional<std::string>& token) {
    std::lock_guard lock(mutex_);
    deviceToken_ = token;
}

std::string DataEnvironment::getPNIdFromPZId(const std::string& id) {
    return swapSitePrefix(id, kMarketSitePrefix, kStoreSitePrefix);
}

std::string DataEnvironment::getPZIdFromPNId(const std::string& id) {
    return swapSitePrefix(id, kStoreSitePrefix, kMarketSitePrefix);
}

bool DataEnvironment::IsSameDatabaseUserId(const std::string& userId) const {
    const auto owner = optionalString(kDatabaseIdKey);
    return !owner || *owner == userId;
}

void DataEnvironment::setDatabaseUserId(const std::string& userId) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(userId, kDatabaseIdKey);
    defaults->synchronize();
}

void DataEnvironment::resetCoreDataObjects() {
    {
        std::lock_guard lock(mutex_);
        token_.reset();
        hashToken_.reset();
    }
    PNManagedObjectContextManager::sharePNManagedObjectContextManager().resetManagedObjectContexts();
}

void DataEnvironment::updateUserInfo() {
    auto context = managedObjectContext();
    const auto userId = getUserId();
    if (!context || userId.empty()) return;
    auto info = getUserInfo();
    if (!info) info = insertNewObjectForEntityForNameEx(kUserInfoEntity, *context);
    if (!info) return;
    info->setValueForKey("user_id", store::Value(userId));
    info->setValueForKey("loginId", store::Value(getLoginId().value_or("")));
    if (info->stringForKey("name").empty())
        if (auto nick = getNickname()) info->setValueForKey("name", store::Value(*nick));
    // The token stays in the keychain: the store never holds it.
    saveCoreData();
}

}  // namespace messenger
