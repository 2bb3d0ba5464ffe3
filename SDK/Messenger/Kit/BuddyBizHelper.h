// The messenger kit's contacts in the messenger store: contact persons ("PZPerson"), contact
// groups ("PZGroup") and the own user info's contact synchronisation marks, and how a contact
// is shown and sorted.
//
// Contract:
// - Class operations on the calling thread's store context (DataEnvironment); writes are saved
//   only where an operation is asked to save. No locking: callers keep a batch on one thread.
// - Display name: `comments`, else `kvnick`, else the id without its 8-character site prefix
//   (ids of 8 characters or fewer whole).
// - Index letter: the pinyin initial of the name's first character when it is A to Z, else "^".
//   Sort key: a prefix, the index letter and the name; the prefix is U+F900 for a name starting
//   in U+F900..U+FA2D, U+4E00 for one starting in U+4E00..U+9FA5, else the index letter. Keys so
//   sort Latin initials first, then "^" (digits, symbols), then Chinese names by initial.
// - Marks: the getters answer 0 (the contact-list time flag: 0xFFFFFFFF, also for a stored 0)
//   without a user-info record; the setters then do nothing.
// - A new person with profile fetch on asks the profile service for it (no delegate).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "store/ManagedObject.h"

namespace messenger {

using ManagedObjectPtr = std::shared_ptr<store::ManagedObject>;

class BuddyBizHelper final {
public:
    static constexpr char kDefaultGroupName[] = "未分组联系人";
    static constexpr uint32_t kNoContactListFlag = 0xFFFFFFFF;

    static std::shared_ptr<BuddyBizHelper> shareInstance();

    // --- persons -----------------------------------------------------------------------------
    static ManagedObjectPtr getDoderedPersonById(const std::string& userId);
    static ManagedObjectPtr getDoderedPersonByPhone(const std::string& md5Phone);
    static ManagedObjectPtr getFriendById(const std::string& userId);
    static bool isPZFriend(const std::string& userId);
    static std::vector<ManagedObjectPtr> getAllDoderedPersons();
    static std::vector<ManagedObjectPtr> getAllDoderedFriends();  // by sort key
    static std::vector<std::string> getAllDoderedFriendIds();     // by index letter
    static size_t getDoderedFriendCount();
    // Always inserts (callers look the person up first); `save` saves and answers nullptr when
    // the save failed; `getProfile` asks the profile service for the person.
    static ManagedObjectPtr addDoderedPerson(const std::string& userId, int type, const std::string& name,
                                             bool save, bool getProfile = true);
    static ManagedObjectPtr addFriend(const std::string& userId, const std::string& nickname,
                                      const std::string& md5Phone, bool save = true);
    static ManagedObjectPtr addFriendWithFlag(const std::string& userId, const std::string& nickname,
                                              const std::string& md5Phone, int32_t latestSyncFriendsFlag);
    // One entry of a contact list; `groups` (group id -> group) is the caller's and grows here.
    static ManagedObjectPtr addDoderedFriend(const std::string& userId, const std::string& nickname, uint64_t groupId,
                                             const std::string& md5Phone, bool save, ManagedObjectPtr person,
                                             std::map<uint64_t, ManagedObjectPtr>& groups);
    static void deleteFriend(const std::string& userId);
    static void modifyFriendNickname(const std::string& userId, const std::string& name);
    static void modifyFriendNicknameWithFlag(const std::string& userId, const std::string& name,
                                             int32_t latestSyncFriendsFlag);
    static void setPZPersonSectionAndSortKey(const ManagedObjectPtr& person);
    static std::string getPZPersonDisplayName(const ManagedObjectPtr& person);
    static std::string getPZPersonDisplayNameInPhone(const ManagedObjectPtr& person);
    static std::string getPZPersonDisplayNameById(const std::string& userId);
    static ManagedObjectPtr getPZSessionById(const std::string& sessionId);

    // The index letter of a name, and the sort key of a name with that letter.
    static std::string indexLetter(const std::string& name);
    static std::string sortKeyOf(const std::string& name);
    // The search field, index letter and sort key of a person from `name` (`rebuild`: the
    // search field is made anew rather than extended).
    static void updateIndexFields(store::ManagedObject& person, const std::string& name, bool withSortKey = true,
                                  bool rebuild = false);

    // --- groups ------------------------------------------------------------------------------
    static ManagedObjectPtr getPZGroup(uint64_t groupId);
    static std::optional<std::string> getPZGroupName(uint64_t groupId);
    static int64_t getParentGroupId(uint64_t groupId);  // -1 when not stored
    static std::vector<ManagedObjectPtr> getAllDoderedGroups();
    static ManagedObjectPtr insertPZGroup(uint64_t groupId, const std::optional<std::string>& name, uint64_t parentId,
                                          bool save);

    // --- marks -------------------------------------------------------------------------------
    static int32_t getPZGroupStamp();
    static void setPZGroupStamp(int32_t stamp);
    static int32_t getLatestSyncFriendsFlag();
    static void setLatestSyncFriendsFlag(int32_t flag);
    static uint32_t getLatestSyncDoderedFriendsFlag();
    static void setLatestSyncDoderedFriendsFlag(uint32_t flag);

    // --- the older model's persons -----------------------------------------------------------
    static std::vector<std::string> getAllBlackListIds();
    static std::vector<std::string> getBlacklistIds() { return getAllBlackListIds(); }
    static size_t getContactsCount();
};

// The first UTF-16 unit of a text (0 for an empty one).
char16_t firstUtf16Unit(const std::string& text);

}  // namespace messenger
