#include "SDK/Messenger/Kit/BuddyBizHelper.h"

#include "SDK/Messenger/Core/Messenger.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

constexpr size_t kSitePrefixLength = 8;

std::shared_ptr<store::ManagedObjectContext> contactContext() {
    return DataEnvironment::sharedDataEnvironment().managedObjectContext();
}

std::vector<ManagedObjectPtr> contactFetchAll(const char* entity, std::shared_ptr<const store::Predicate> predicate,
                                       std::optional<store::SortDescriptor> sort = std::nullopt, size_t limit = 0) {
    auto context = contactContext();
    if (!context) return {};
    auto found = getObjectsWithEntityName(*context, entity, std::move(predicate), std::move(sort), 0, 0, limit);
    return found ? *found : std::vector<ManagedObjectPtr>{};
}

ManagedObjectPtr contactFetchFirst(const char* entity, const std::string& format, store::Value argument) {
    auto found = contactFetchAll(entity, store::Predicate::predicateWithFormat(format, {std::move(argument)}), std::nullopt, 1);
    return found.empty() ? nullptr : found.front();
}

bool saveContactStore() {
    return DataEnvironment::sharedDataEnvironment().saveCoreData();
}

std::string contactIdWithoutSite(const std::string& id) {
    return id.size() > kSitePrefixLength ? id.substr(kSitePrefixLength) : id;
}

// The prefix of a sort key: U+F900 or U+4E00 before names starting with those blocks.
std::optional<std::string> sortPrefixOf(const std::string& name) {
    const char16_t first = firstUtf16Unit(name);
    if (first >= 0xF900 && first <= 0xFA2D) return std::string("\uF900");
    if (first >= 0x4E00 && first <= 0x9FA5) return std::string("\u4E00");
    return std::nullopt;
}

}  // namespace

char16_t firstUtf16Unit(const std::string& text) {
    const auto units = base::utf8ToUtf16(text);
    return units.empty() ? 0 : units.front();
}

std::shared_ptr<BuddyBizHelper> BuddyBizHelper::shareInstance() {
    static std::once_flag once;
    static std::shared_ptr<BuddyBizHelper> instance;
    std::call_once(once, [] { instance = std::make_shared<BuddyBizHelper>(); });
    return instance;
}

// --- persons ---------------------------------------------------------------------------------

ManagedObjectPtr BuddyBizHelper::getDoderedPersonById(const std::string& userId) {
    if (userId.empty()) return nullptr;
    return contactFetchFirst(kPersonEntity, "(kv_id == %@)", userId);
}

ManagedObjectPtr BuddyBizHelper::getDoderedPersonByPhone(const std::string& md5Phone) {
    if (md5Phone.empty()) return nullptr;
    return contactFetchFirst(kPersonEntity, "(md5_phone == %@)", md5Phone);
}

ManagedObjectPtr BuddyBizHelper::getFriendById(const std::string& userId) {
    if (userId.empty()) return nullptr;
    return contactFetchFirst(kPersonEntity, "(kv_id == %@) && (isFriend == YES)", userId);
}

bool BuddyBizHelper::isPZFriend(const std::string& userId) {
    auto person = getDoderedPersonById(userId);
    return person && person->boolForKey("isFriend");
}

std::vector<ManagedObjectPtr> BuddyBizHelper::getAllDoderedPersons() { return contactFetchAll(kPersonEntity, nullptr); }

std::vector<ManagedObjectPtr> BuddyBizHelper::getAllDoderedFriends() {
    return contactFetchAll(kPersonEntity, store::Predicate::predicateWithFormat("(isFriend == YES)"),
                    store::SortDescriptor{"sortKey", true});
}

std::vector<std::string> BuddyBizHelper::getAllDoderedFriendIds() {
    std::vector<std::string> ids;
    for (const auto& person : contactFetchAll(kPersonEntity, store::Predicate::predicateWithFormat("(isFriend == YES)"),
                                       store::SortDescriptor{"sectionName", true}))
        ids.push_back(person->stringForKey("kv_id"));
    return ids;
}

size_t BuddyBizHelper::getDoderedFriendCount() {
    auto context = contactContext();
    if (!context) return 0;
    const size_t count = getCountWithEntityName(*context, kPersonEntity,
                                                store::Predicate::predicateWithFormat("(isFriend == YES)"));
    return count == store::kNotFound ? 0 : count;
}

ManagedObjectPtr BuddyBizHelper::addDoderedPerson(const std::string& userId, int type, const std::string& name,
                                                  bool save, bool getProfile) {
    auto context = contactContext();
    if (!context || userId.empty()) return nullptr;
    auto person = insertNewObjectForEntityForNameEx(kPersonEntity, *context);
    if (!person) return nullptr;
    person->setValueForKey("kv_id", userId);
    if (!name.empty()) person->setValueForKey("kvnick", name);
    person->setValueForKey("isFriend", type != 0);
    if (getProfile)
        QELBaseDataRequest::requestWithDelegate<GetDoderedUsersProfileDataRequest>(
            QELBaseDataRequest::Delegate(), base::Json{{"uids", userId.size() > 7 ? userId + "," : std::string()}});
    if (save && !saveContactStore()) return nullptr;
    return person;
}

ManagedObjectPtr BuddyBizHelper::addFriend(const std::string& userId, const std::string& nickname,
                                           const std::string& md5Phone, bool save) {
    auto group = getPZGroup(0) ? insertPZGroup(0, std::nullopt, 0, false) : nullptr;
    auto person = getDoderedPersonById(userId);
    if (!person) person = addDoderedPerson(userId, 1, nickname, save, false);
    if (!person) return nullptr;
    if (group) person->setObjectForKey("group", group);
    if (!nickname.empty()) person->setValueForKey("kvnick", nickname);
    if (!md5Phone.empty()) person->setValueForKey("md5_phone", md5Phone);
    person->setValueForKey("isFriend", true);
    person->setValueForKey("pz_friend", 1);
    if (save) saveContactStore();
    return person;
}

ManagedObjectPtr BuddyBizHelper::addFriendWithFlag(const std::string& userId, const std::string& nickname,
                                                   const std::string& md5Phone, int32_t latestSyncFriendsFlag) {
    auto person = addFriend(userId, nickname, md5Phone, true);
    setLatestSyncFriendsFlag(latestSyncFriendsFlag);
    return person;
}

ManagedObjectPtr BuddyBizHelper::addDoderedFriend(const std::string& userId, const std::string& nickname,
                                                  uint64_t groupId, const std::string& md5Phone, bool save,
                                                  ManagedObjectPtr person,
                                                  std::map<uint64_t, ManagedObjectPtr>& groups) {
    // The map is keyed by the id's low 32 bits, as the list's numbers are.
    const uint64_t key = groupId & 0xFFFFFFFFu;
    ManagedObjectPtr group;
    if (auto it = groups.find(key); it != groups.end()) {
        group = it->second;
    } else {
        group = insertPZGroup(groupId, std::nullopt, 0, false);
        if (group) groups[static_cast<uint64_t>(group->integerForKey("gid"))] = group;
    }
    if (!person) person = addDoderedPerson(userId, 1, nickname, save, false);
    if (!person) return nullptr;
    if (group) person->setObjectForKey("group", group);
    person->setValueForKey("md5_phone", md5Phone);
    person->setValueForKey("isFriend", true);
    person->setValueForKey("kvnick", nickname);
    updateIndexFields(*person, nickname, true, true);
    if (save) saveContactStore();
    return person;
}

void BuddyBizHelper::deleteFriend(const std::string& userId) {
    auto person = getFriendById(userId);
    if (!person) return;
    person->setValueForKey("isFriend", false);
    saveContactStore();
}

void BuddyBizHelper::modifyFriendNickname(const std::string& userId, const std::string& name) {
    auto person = getFriendById(userId);
    if (!person) return;
    person->setValueForKey("comments", name);
    setPZPersonSectionAndSortKey(person);
    saveContactStore();
}

void BuddyBizHelper::modifyFriendNicknameWithFlag(const std::string& userId, const std::string& name,
                                                  int32_t latestSyncFriendsFlag) {
    modifyFriendNickname(userId, name);
    setLatestSyncFriendsFlag(latestSyncFriendsFlag);
}

std::string BuddyBizHelper::indexLetter(const std::string& name) {
    std::string letter = Utils::getPinyinCapChar(name).value_or("");
    if (letter.empty() || letter[0] < 'A' || letter[0] > 'Z') return "^";
    return letter.substr(0, 1);
}

std::string BuddyBizHelper::sortKeyOf(const std::string& name) {
    const std::string letter = indexLetter(name);
    return sortPrefixOf(name).value_or(letter) + letter + name;
}

void BuddyBizHelper::updateIndexFields(store::ManagedObject& person, const std::string& name, bool withSortKey,
                                       bool rebuild) {
    const auto field = person.valueForKey("full_name");
    person.setValueForKey("full_name",
                          Utils::genNewSearchField(rebuild || field.isNull() ? std::nullopt
                                                                             : std::optional(field.toString()),
                                                   name));
    person.setValueForKey("sectionName", indexLetter(name));
    if (withSortKey) person.setValueForKey("sortKey", sortKeyOf(name));
}

void BuddyBizHelper::setPZPersonSectionAndSortKey(const ManagedObjectPtr& person) {
    if (person) updateIndexFields(*person, getPZPersonDisplayName(person));
}

std::string BuddyBizHelper::getPZPersonDisplayName(const ManagedObjectPtr& person) {
    if (!person) return "";
    if (auto comments = person->stringForKey("comments"); !comments.empty()) return comments;
    return getPZPersonDisplayNameInPhone(person);
}

std::string BuddyBizHelper::getPZPersonDisplayNameInPhone(const ManagedObjectPtr& person) {
    if (!person) return "";
    if (auto nick = person->stringForKey("kvnick"); !nick.empty()) return nick;
    return contactIdWithoutSite(person->stringForKey("kv_id"));
}

std::string BuddyBizHelper::getPZPersonDisplayNameById(const std::string& userId) {
    if (auto person = getDoderedPersonById(userId)) {
        if (auto comments = person->stringForKey("comments"); !comments.empty()) return comments;
        if (auto nick = person->stringForKey("kvnick"); !nick.empty()) return nick;
    }
    if (userId.rfind(Messenger::kAutoLoginSite, 0) == 0 || userId.size() > kSitePrefixLength)
        return userId.size() >= kSitePrefixLength ? userId.substr(kSitePrefixLength) : userId;
    return userId;
}

ManagedObjectPtr BuddyBizHelper::getPZSessionById(const std::string& sessionId) {
    if (sessionId.empty()) return nullptr;
    return contactFetchFirst(kSessionEntity, "(sessionId == %@)", sessionId);
}

// --- groups ----------------------------------------------------------------------------------

ManagedObjectPtr BuddyBizHelper::getPZGroup(uint64_t groupId) {
    return contactFetchFirst(kGroupEntity, "(gid == %@)", static_cast<int64_t>(groupId));
}

std::optional<std::string> BuddyBizHelper::getPZGroupName(uint64_t groupId) {
    auto group = getPZGroup(groupId);
    if (!group) return std::nullopt;
    return group->stringForKey("name");
}

int64_t BuddyBizHelper::getParentGroupId(uint64_t groupId) {
    auto group = getPZGroup(groupId);
    return group ? group->integerForKey("parent") : -1;
}

std::vector<ManagedObjectPtr> BuddyBizHelper::getAllDoderedGroups() { return contactFetchAll(kGroupEntity, nullptr); }

ManagedObjectPtr BuddyBizHelper::insertPZGroup(uint64_t groupId, const std::optional<std::string>& name,
                                               uint64_t parentId, bool save) {
    auto group = getPZGroup(groupId);
    const bool named = name && !name->empty();
    if (group && !named) return group;
    if (!group) {
        auto context = contactContext();
        if (!context) return nullptr;
        group = insertNewObjectForEntityForNameEx(kGroupEntity, *context);
        if (!group) return nullptr;
        group->setValueForKey("gid", static_cast<int64_t>(groupId));
    }
    const std::string groupName = named ? *name : kDefaultGroupName;
    group->setValueForKey("name", groupName);
    group->setValueForKey("parent", static_cast<int64_t>(parentId));
    if (auto prefix = sortPrefixOf(groupName))
        group->setValueForKey("sectionName", *prefix + indexLetter(groupName) + groupName);
    else
        group->setValueForKey("sectionName", groupName);
    if (save) saveContactStore();
    return group;
}

// --- marks -----------------------------------------------------------------------------------

int32_t BuddyBizHelper::getPZGroupStamp() {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    return info ? static_cast<int32_t>(info->integerForKey("pz_group_stamp")) : 0;
}

void BuddyBizHelper::setPZGroupStamp(int32_t stamp) {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    if (!info) return;
    info->setValueForKey("pz_group_stamp", stamp);
    saveContactStore();
}

int32_t BuddyBizHelper::getLatestSyncFriendsFlag() {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    return info ? static_cast<int32_t>(info->integerForKey("latestSyncFriendsFlag")) : 0;
}

void BuddyBizHelper::setLatestSyncFriendsFlag(int32_t flag) {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    if (!info) return;
    info->setValueForKey("latestSyncFriendsFlag", flag);
    saveContactStore();
}

uint32_t BuddyBizHelper::getLatestSyncDoderedFriendsFlag() {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    const auto flag = info ? static_cast<uint32_t>(info->integerForKey("latestSyncPZFriendsFlag")) : 0u;
    return flag == 0 ? kNoContactListFlag : flag;
}

void BuddyBizHelper::setLatestSyncDoderedFriendsFlag(uint32_t flag) {
    auto info = DataEnvironment::sharedDataEnvironment().getUserInfo();
    if (!info) return;
    info->setValueForKey("latestSyncPZFriendsFlag", static_cast<int64_t>(flag));
    saveContactStore();
}

// --- the older model's persons ---------------------------------------------------------------

std::vector<std::string> BuddyBizHelper::getAllBlackListIds() {
    std::vector<std::string> ids;
    for (const auto& person : contactFetchAll("Person", store::Predicate::predicateWithFormat("(isBlacklist == YES)")))
        ids.push_back(person->stringForKey("user_id"));
    return ids;
}

size_t BuddyBizHelper::getContactsCount() {
    auto context = contactContext();
    if (!context) return 0;
    const size_t count =
        getCountWithEntityName(*context, "Person", store::Predicate::predicateWithFormat("(isContacts == YES)"));
    return count == store::kNotFound ? 0 : count;
}

}  // namespace messenger
