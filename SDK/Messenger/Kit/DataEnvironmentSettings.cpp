// The messenger environment's settings: the user's message switches and server-kept settings,
// the launch by URL, the display style and audio category, the newest version, the gateway
// token, the older version's take-over flags and the server clock as text.
#include <string>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "base/AppLog.h"
#include "base/AudioSession.h"
#include "base/Bundle.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

constexpr char kMessageUIStyleKey[] = "kUserDefaultKeyMessageUIStyle";
constexpr char kAudioCategoryKey[] = "kUserDefaultKeyAudioCategory";
constexpr char kOldVersionDoderedMsgKey[] = "kUserDefaultKeyOldVersionDoderedMsg";
constexpr char kZOzeTokenAccountPrefix[] = "zOzeToken";

}  // namespace

// --- the user's message switches -------------------------------------------------------------

bool DataEnvironment::needPushMessage() {
    auto info = getUserInfo();
    return info && info->boolForKey("apns_status");
}

bool DataEnvironment::needPlayTTS() {
    auto info = getUserInfo();
    return info && info->boolForKey("useTTS");
}

bool DataEnvironment::needPlayMessageSound() {
    auto info = getUserInfo();
    return info && info->boolForKey("messageSound");
}

bool DataEnvironment::needPlayMessageVibrate() {
    auto info = getUserInfo();
    return info && info->boolForKey("messageVibration");
}

base::Json DataEnvironment::getUserSettingByKey(const std::string& key) const {
    const auto settings = base::UserDefaults::standard()->dictionaryForKey(kUserSettingInfoKey);
    if (!settings || !settings->contains(key)) return nullptr;
    return (*settings)[key];
}

std::string DataEnvironment::getUserDisplayName() {
    if (auto info = getUserInfo()) {
        if (auto name = info->stringForKey("name"); !name.empty()) return name;
        if (auto nick = info->stringForKey("kvnick"); !nick.empty()) return nick;
    }
    return getUserIdWithoutSite();
}

// --- launch and display ----------------------------------------------------------------------

bool DataEnvironment::isOpenUrlLaunch() const {
    std::lock_guard lock(mutex_);
    return openUrlParam_.is_object() && !openUrlParam_.empty();
}

void DataEnvironment::setOpenUrlLaunch(const base::Json& params) {
    std::lock_guard lock(mutex_);
    openUrlParam_ = params.is_object() ? params : base::Json();
}

base::Json DataEnvironment::openUrlParam() const {
    std::lock_guard lock(mutex_);
    return openUrlParam_;
}

void DataEnvironment::clearOpenUrlLauch() {
    std::lock_guard lock(mutex_);
    openUrlParam_ = base::Json();
}

bool DataEnvironment::IsDefaultMessageUIStyle() const {
    return base::UserDefaults::standard()->boolForKey(kMessageUIStyleKey);
}

void DataEnvironment::setMessageUIStyle(bool isDefault) {
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(isDefault, kMessageUIStyleKey);
    defaults->synchronize();
}

std::string DataEnvironment::getAudioCategory() const {
    const auto category = base::UserDefaults::standard()->stringForKey(kAudioCategoryKey);
    return category && !category->empty() ? *category : base::kAudioSessionCategoryPlayback;
}

void DataEnvironment::setAudioCategory(const std::string& category) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(category, kAudioCategoryKey);
    defaults->synchronize();
}

// --- versions, hosts and the server clock ----------------------------------------------------

std::optional<std::string> DataEnvironment::getLatestVersionUrl() const {
    return base::UserDefaults::standard()->stringForKey("kUSER_DEFAULT_KEY_NEWESTVERURL");
}

std::optional<std::string> DataEnvironment::getLatestVersionDesc() const {
    return base::UserDefaults::standard()->stringForKey("kUSER_DEFAULT_KEY_NEWESTVERDESC");
}

void DataEnvironment::setWebServerHost(const std::string& host) {
    auto defaults = base::UserDefaults::standard();
    defaults->setString(host, kWebServerHostKey);
    defaults->synchronize();
}

std::string DataEnvironment::getServerUTCTimeString() const {
    return std::to_string(static_cast<int64_t>(getServerUTCTime()));
}

// --- the gateway token and the older version's flags -----------------------------------------

void DataEnvironment::setZOzeToken(const std::string& token, const std::string& userId) {
    if (token.empty() || userId.empty()) return;
    if (!base::Keychain::shared()->set(base::Bundle::identifier(), kZOzeTokenAccountPrefix + userId,
                                       base::Data(token.begin(), token.end())))
        base::appLogf("setZOzeToken error = %s", "keychain refused the item");
}

std::optional<std::string> DataEnvironment::getZOzeToken(const std::string& userId) const {
    if (userId.empty()) return std::nullopt;
    auto stored = base::Keychain::shared()->get(base::Bundle::identifier(), kZOzeTokenAccountPrefix + userId);
    if (!stored || stored->empty()) return std::nullopt;
    return std::string(stored->begin(), stored->end());
}

bool DataEnvironment::HasSyncOldVersionDoderedMsg(const std::string& userId) const {
    const auto done = base::UserDefaults::standard()->dictionaryForKey(kOldVersionDoderedMsgKey);
    return done && done->contains(userId);
}

void DataEnvironment::setSyncOldVersionDoderedMsgDone(const std::string& userId) {
    auto defaults = base::UserDefaults::standard();
    auto done = defaults->dictionaryForKey(kOldVersionDoderedMsgKey).value_or(base::Json::object());
    done[userId] = 1;
    defaults->setObject(done, kOldVersionDoderedMsgKey);
    defaults->synchronize();
}

}  // namespace messenger
