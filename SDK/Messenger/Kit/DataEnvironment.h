// The messenger environment: where the kit's HTTP requests take the login token, the user id,
// the services' addresses and the messenger store from.
//
// Contract:
// - One process-wide environment (sharedDataEnvironment); any thread unless said.
// - The raw login token lives only in the device keychain (service: the app's bundle
//   identifier, account "kUserDefaultKeyLoginToken"), never in the user-defaults store.
// - getSelfHashToken: hex MD5 of the hex MD5 of the token, followed by "_v1"; computed once
//   per token and cached; nullopt without a token.
// - getUserId: the user-defaults string "kUserDefaultKeyUserId" (with its 8-character site
//   prefix), "" when none.
// - Services: each messenger web service has a base URL (serviceURL), and the web host its
//   own (urlRequestHost). One set explicitly wins; otherwise a host that runs the app against
//   its own servers names one address for all of them in the package settings
//   ("sandboxEndpoints"."messengerWeb", read at each use, the operations server at that
//   address + "/ops"); otherwise the placeholders.
// - The messenger store: the store stack's (PNManagedObjectContextManager): the current
//   user's store, or the file openStore names until the next reset; one context per thread
//   (managedObjectContext). saveCoreData saves the calling thread's context.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"
#include "base/Json.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistentStoreCoordinator.h"

namespace messenger {

enum class MessengerService {
    Profile,        // profile service: profiles, settings, client information
    Plugin,         // plug-in server (also logistics details)
    Operations,     // operations server (its base ends in "/ops")
    OnlineStatus,   // online-status service
    RecentContact,  // recent-contact sync service
    ChatMessage,    // chat-message service
    CloudHistory,   // cloud-history server
    MediaUpload,    // upload host of chat images and voice clips
    GroupFileProxy, // upload host of group pictures and emoticons
};

inline constexpr char kNotificationUserInfoDidUpdate[] = "kNotificationUserInfoDidUpdate";

class DataEnvironment final {
public:
    static constexpr char kLoginTokenKey[] = "kUserDefaultKeyLoginToken";
    static constexpr char kUserIdKey[] = "kUserDefaultKeyUserId";
    // The saved login users: a list of (user id, login name, user URL).
    static constexpr char kLoginUsersKey[] = "kUserDefaultKeyLoginUsers";
    // The profile service's base URL, the web host until one is set (a placeholder; the app
    // sets the real one).
    static constexpr char kDefaultWebHost[] = "https://profile.messenger.invalid";
    // The avatar a contact without one gets (a 120 by 120 PNG).
    static constexpr char kDefaultAvatarURL[] = "https://img.messenger.invalid/avatar/default_120x120.png";

    static DataEnvironment& sharedDataEnvironment();

    std::optional<std::string> getToken();
    // Keeps the raw token in the keychain (nullopt removes it) and forgets the cached hash.
    void setToken(const std::optional<std::string>& token);
    std::optional<std::string> getSelfHashToken();
    std::string getUserId() const;
    std::string getUserIdWithoutSite() const;

    std::string urlRequestHost() const;
    void setUrlRequestHost(const std::string& host);
    std::string serviceURL(MessengerService service) const;
    void setServiceURL(MessengerService service, const std::string& url);
    // Every service (and the web host) at one address; the operations server at base + "/ops".
    void useServicesAt(const std::string& base);
    // The profile service's base URL (settings, client information).
    std::string profileServiceURL() const { return serviceURL(MessengerService::Profile); }
    void setProfileServiceURL(const std::string& url) { setServiceURL(MessengerService::Profile, url); }

    // --- the messenger store --------------------------------------------------------------
    // Opens (or creates) the store at `path` in place of the user's; false when it cannot.
    // Contexts made before go.
    bool openStore(const std::string& path);
    // The calling thread's context, made on first use; nullptr when no store opens.
    std::shared_ptr<store::ManagedObjectContext> managedObjectContext();
    bool saveCoreData();
    // The own user-info record of the current user id, or nullptr.
    std::shared_ptr<store::ManagedObject> getUserInfo();
    // Copies the profile fields of the own user info into the own contact person, when there
    // is one.
    void syncUserInfoToPerson(const std::shared_ptr<store::ManagedObject>& userInfo);
    // Replaces the avatar URL of a saved login user.
    void updateLoginUser(const std::string& userId, const std::string& userUrl);

    // --- the phone's address book and online states --------------------------------------
    // Names of the address book by phone digest (the contacts' "md5_phone").
    void setAddressBookNames(std::map<std::string, std::string> names);
    std::optional<std::string> getNameByPhoneFromAddrbook(const std::string& md5Phone) const;
    // The map made from the address book; then, once per user ("kUserDefaultUpdateFriendCommentFromAb"
    // + user id) and only when the user allows matching and has bound a phone number, the
    // friends' remark names are filled from it by the messenger core.
    void reloadAddressbookWithData(std::map<std::string, std::string> names);
    void reloadAddressbookAfterAddressBookDidUpload();
    void reloadAddressbook() {}
    void cleanAddressbookInMemory() { setAddressBookNames({}); }
    // Whether the own user info has a phone number.
    bool isUserBindedPhoneNumber();
    // The address-book snapshot ("kUserDefaultKeyAddressBook"), kept in the keychain.
    void saveAddressbooks(const base::Data& snapshot);
    std::optional<base::Data> getSavedAddressbooks() const;
    // The phone's contacts with a number, each {"name", "md5phone", "rawphone"} and, when a
    // stored person has that number, "user_id" (and "isFriend" true for a friend): matched
    // non-friends first, then the unmatched, then friends, each in address-book order.
    base::Json getAllAddressbookFriendsInfo();
    // How many contacts with a number the phone's address book has.
    size_t getAllAddressbookFriendsNumber() const;
    // Reads an online-status reply: ";"-separated entries, one per asked user in the order of
    // the request's "uids" (comma-separated), each ending in its status digit.
    void analysisDoderedOnlineRequest(const std::string& resultString, const std::string& uids);
    std::map<std::string, int> onlineStates() const;

    // --- requests made once a day or once per installation (no delegate) ---------------------
    // Each answers whether it started its request.
    // "UserSettingSyncFlag" (false when absent).
    bool hasSyncUserSetting() const;
    // The own profile, unless not forced and the last sync (own id + "kUserDefaultKeySyncProfile")
    // is less than 86401 seconds old.
    bool syncUserProfileInfoIfNeed(bool force);
    // The zone menu / the reward types, when their stored time (else 1 January 2001) is more
    // than 86400 seconds in the past.
    bool updateKivZoneItemUseableStatuIfNeed();
    bool updatePrizeTreeRewardTypeListIfNeed();
    // The client's channel id and device id, until a reply marked them submitted.
    bool submitClientInfoToPNServerIfNeed();
    // All the user's settings, until they are synchronised.
    bool syncUserSettingInfoIfNeed();

    // --- the login user (kept in the user defaults; the tokens only in the keychain) -------
    static constexpr char kLoginedKey[] = "kUserDefaultKeyLogined";
    static constexpr char kLoginIdKey[] = "kUserDefaultKeyLoginId";
    static constexpr char kNicknameKey[] = "kUserDefaultKeyNickname";
    static constexpr char kLoginServerKey[] = "kUserDefaultKeyLoginServer";
    static constexpr char kAllotServerKey[] = "kUserDefaultKeyAllotServer";
    static constexpr char kWebServerHostKey[] = "kUserDefaultKeyWebServerHost";
    static constexpr char kClientUUIDKey[] = "kUserDefaultKeyClientUUID";
    static constexpr char kServerTimeIntervalKey[] = "kUserDefaultKeyServerTimeInterval";
    static constexpr char kDatabaseIdKey[] = "kUserDefaultKeyDatabaseID";

    // Marks the user logged in: the token goes to the keychain (current and per user), the
    // login id, user id, nick and servers to the user defaults.
    void saveLoginedUserInfo(const std::string& loginId, const std::string& userId,
                             const std::string& nickname, const std::string& token,
                             const std::vector<std::string>& loginSrvs);
    // Clears the login state: the current token and the user's own login and gateway tokens
    // leave the keychain, the login keys and the per-login settings leave the user defaults,
    // the object cache empties and the store closes. The saved login list, other users'
    // tokens, the store files and the UUID stay.
    void manualLogout();
    bool hasLastLogined() const;
    bool isLogined() const;
    std::optional<std::string> getLoginId() const;
    std::optional<std::string> getNickname() const;
    std::vector<std::string> getLastLoginSrvs() const;
    bool isSelf(const std::string& userId) const { return userId == getUserId(); }
    // A user's own token (keychain account: the user id); nullopt for an empty id or none.
    void setTokenForUser(const std::string& token, const std::string& userId);
    std::optional<std::string> getTokenForUser(const std::string& userId) const;

    // The saved login list: at most 5 entries (user id, login name, user URL), newest first.
    base::Json getLoginUsers() const;
    void insertLoginUser(const std::string& userId, const std::string& loginName,
                         const std::optional<std::string>& userUrl);
    void deleteLoginUserWithUserID(const std::string& userId);

    // The older version's data merge: needed while bit 0 of "kUserDefaultUpdateDataBaseFlag"
    // is clear; migrateDataBase merges every account of the saved login list (on a thread of
    // its own) and sets the bit once the last one is done.
    static constexpr char kUpdateDataBaseFlagKey[] = "kUserDefaultUpdateDataBaseFlag";
    bool isNeedMigrateDataBase() const;
    void setMigrateFlag(bool done);
    void migrateDataBase();

    std::optional<std::string> getAllotSrv() const;
    void setAllotSrv(const std::string& server);
    std::optional<std::string> getWebServerHost() const;
    // A random UUID made and kept on first read.
    std::string getClientUUID();
    // The override when one was set, else the kit configuration's default client version.
    std::string getCurrentAppVer() const;
    void setCurrentAppVer(const std::optional<std::string>& version);
    void saveVersionInfo(const std::string& version, const std::string& url, const std::string& desc);
    std::optional<std::string> getLatestVersion() const;
    std::optional<std::string> getLatestVersionUrl() const;
    std::optional<std::string> getLatestVersionDesc() const;
    void setWebServerHost(const std::string& host);
    // A user's gateway token (keychain account "zOzeToken" + user id); an empty token or id
    // is not stored and reads nothing.
    void setZOzeToken(const std::string& token, const std::string& userId);
    std::optional<std::string> getZOzeToken(const std::string& userId) const;
    // Whether the older version's chat messages of the user were taken over
    // ("kUserDefaultKeyOldVersionDoderedMsg", user id -> 1).
    bool HasSyncOldVersionDoderedMsg(const std::string& userId) const;
    void setSyncOldVersionDoderedMsgDone(const std::string& userId);

    // Device seconds minus server seconds, stored at login.
    void setServerTimeInterval(int64_t seconds);
    int64_t serverTimeInterval() const;
    // The device's whole-second time minus the stored offset.
    double getServerUTCTime() const;
    base::Date getServerTime() const { return base::Date(getServerUTCTime()); }
    // Those seconds as decimal digits.
    std::string getServerUTCTimeString() const;

    std::optional<std::string> deviceToken() const;
    void setDeviceToken(const std::optional<std::string>& token);
    // A launch by URL: its parameters, kept until cleared.
    bool isOpenUrlLaunch() const;
    void setOpenUrlLaunch(const base::Json& params);
    base::Json openUrlParam() const;
    void clearOpenUrlLauch();

    // --- the user's settings ---------------------------------------------------------------
    // The own user info's switches (apns_status, useTTS, messageSound, messageVibration);
    // false without a user info.
    bool needPushMessage();
    bool needPlayTTS();
    bool needPlayMessageSound();
    bool needPlayMessageVibrate();
    // A setting the server keeps for the user ("UserSettingInfo"); null when there is none.
    base::Json getUserSettingByKey(const std::string& key) const;
    // The own user info's name, else its nick, else the user id without its site prefix.
    std::string getUserDisplayName();
    // "kUserDefaultKeyMessageUIStyle" (false when absent).
    bool IsDefaultMessageUIStyle() const;
    void setMessageUIStyle(bool isDefault);
    // The audio-session category voice playback uses ("kUserDefaultKeyAudioCategory"; the
    // playback category when none is stored).
    std::string getAudioCategory() const;
    void setAudioCategory(const std::string& category);

    // Site prefixes: the kit keeps ids with "rorivoru", the marketplace's form is "derodizu".
    static std::string getPNIdFromPZId(const std::string& id);
    static std::string getPZIdFromPNId(const std::string& id);

    // Whether the store was last opened for this user (true when no owner is recorded).
    bool IsSameDatabaseUserId(const std::string& userId) const;
    void setDatabaseUserId(const std::string& userId);
    // Deletes the objects on the messenger core's work thread, in its context, then saves;
    // a stop request of the core (needAbandonBackGroundTask) ends the work at once, unsaved.
    // Nothing without ids or without a core.
    void deleteManagedObjectWithId(const store::ManagedObjectID& id);
    void deleteManagedObjectsWithIds(std::vector<store::ManagedObjectID> ids);
    // Forgets both token caches and closes the store (its contexts go with it).
    void resetCoreDataObjects();
    // The own user-info record at login: made when missing, with user id, login id, the nick
    // as its name when it has none, and the token; saved.
    void updateUserInfo();

    // Back to the state of a fresh launch: no cached token, no address set, no store.
    void reset();

private:
    DataEnvironment() = default;
    // The address the package settings name for the messenger's web services, "" when none.
    static std::string settingsAddress();

    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<std::string> hashToken_;
    std::optional<std::string> host_;
    std::map<MessengerService, std::string> services_;  // set explicitly
    std::map<std::string, std::string> addressBook_;
    std::map<std::string, int> online_;
    bool logined_ = false;
    std::optional<std::string> appVer_;
    std::optional<std::string> deviceToken_;
    base::Json openUrlParam_;
};

}  // namespace messenger
