#include "UI/Login/ZDSSOManager.h"

#include "Assist/ZDProjectConfiguration.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"

std::string ZDSSOManager::filePath() {
    return ZDProjectConfiguration::libDir() + "/" + "SSO.plist";
}

bool ZDSSOManager::installSSO() {
    base::Json fresh = base::Json::object();
    fresh["users"] = base::Json::array();
    fresh["version"] = "1.0";
    return base::Plist::writeFile(filePath(), fresh);
}

bool ZDSSOManager::add(const std::optional<std::string>& userName) {
    if (!base::fileExists(filePath()) && !installSSO()) return false;
    auto contents = base::Plist::readFile(filePath());
    if (!contents || !contents->is_object()) return false;
    base::Json& users = (*contents)["users"];
    if (!users.is_array()) users = base::Json::array();
    if (userName) users.insert(users.begin(), *userName);
    return base::Plist::writeFile(filePath(), *contents);
}

bool ZDSSOManager::recorded(const std::optional<std::string>& userName) {
    if (!userName) return false;
    const auto contents = base::Plist::readFile(filePath());
    if (!contents || !contents->is_object()) return false;
    const auto users = contents->find("users");
    if (users == contents->end() || !users->is_array()) return false;
    for (const auto& user : *users)
        if (user.is_string() && user.get<std::string>() == *userName) return true;
    return false;
}
