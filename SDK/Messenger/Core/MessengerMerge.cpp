// The older version's data merge: for every account, the older `Person`, `Session` and
// `KVMessage` records are carried into the current entities, the ids already stored are
// rewritten into the messenger's site form and the messages are numbered by time.
#include <memory>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

using Objects = std::vector<std::shared_ptr<store::ManagedObject>>;

constexpr char kMergeQueueLabel[] = "messenger.merge";

Objects allOf(const char* entity, std::shared_ptr<const store::Predicate> predicate = nullptr,
              std::optional<store::SortDescriptor> sort = std::nullopt) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return {};
    return getObjectsWithEntityName(*context, entity, std::move(predicate), std::move(sort)).value_or(Objects{});
}

// Tells the merge's progress on the main queue.
void postMergeStep(int step, double progress, const std::optional<std::string>& userId = std::nullopt) {
    auto info = std::make_shared<base::Json>(
        base::Json{{kQueryKeyUpdateDBStatus, step}, {kQueryKeyCurStatusProgress, progress}});
    if (userId) (*info)[kQueryKeyCurUserId] = *userId;
    base::DispatchQueue::main()->async([info] {
        base::NotificationCenter::defaultCenter().postNotificationName(kNotificationUpdateDBStatus, info);
    });
}

double share(size_t position, size_t total) { return total ? double(position) / double(total) : 0; }

void copyText(store::ManagedObject& to, store::ManagedObject& from, const char* key) {
    const auto text = from.stringForKey(key);
    to.setValueForKey(key, text.empty() ? store::Value() : store::Value(text));
}

}  // namespace

// --- DataEnvironment's entry points -------------------------------------------------------------

bool DataEnvironment::isNeedMigrateDataBase() const {
    return (base::UserDefaults::standard()->integerForKey(kUpdateDataBaseFlagKey) & 1) == 0;
}

void DataEnvironment::setMigrateFlag(bool done) {
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(done ? (defaults->integerForKey(kUpdateDataBaseFlagKey) | 1) : 0, kUpdateDataBaseFlagKey);
    defaults->synchronize();
}

void DataEnvironment::migrateDataBase() {
    const auto users = getLoginUsers();
    std::vector<std::string> ids;
    for (const auto& entry : users)
        if (entry.is_array() && !entry.empty() && entry[0].is_string() && !entry[0].get<std::string>().empty())
            ids.push_back(entry[0].get<std::string>());
    if (ids.empty()) {
        setMigrateFlag(true);
        return;
    }
    MessengerUtil::shareInstance().mergePNDataAndPZDataWithUsersId(ids);
}

// --- MessengerUtil ------------------------------------------------------------------------------

void MessengerUtil::mergePNDataAndPZDataWithUsersId(const std::vector<std::string>& userIds) {
    if (userIds.empty()) return;
    static const auto queue = base::DispatchQueue::create(kMergeQueueLabel);
    queue->async([userIds] { MessengerUtil::shareInstance().mergePNDataAndPZDataInBackground(userIds); });
}

void MessengerUtil::mergePNDataAndPZDataInBackground(const std::vector<std::string>& userIds) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto defaults = base::UserDefaults::standard();
    const auto before = defaults->stringForKey(DataEnvironment::kUserIdKey);
    for (const auto& userId : userIds) {
        postMergeStep(0, 0, userId);
        defaults->setString(userId, DataEnvironment::kUserIdKey);
        defaults->synchronize();
        environment.resetCoreDataObjects();
        {
            PNManagedObjectContextManager::DealBracket bracket;
            auto context = environment.managedObjectContext();
            if (!context) continue;
            // The account's own store decides its index base and how many indexes its older
            // messages take.
            const size_t olderMessages = getCountWithEntityName(*context, kOldMessageEntity);
            const int32_t base = getNextDoderedMessageIndex();
            reserveDoderedMessageIndexes(int32_t(olderMessages));
            // The next login fetches the whole contact list again.
            if (auto info = environment.getUserInfo()) info->setValueForKey("latestSyncPZFriendsFlag", 0);
            mergePNPersonsAndPZPersons();
            mergePNSessionAndPZSessions();
            mergePNMessagesAndPZMessagesWithBaseIndex(base);
        }
        postMergeStep(7, 1);
    }
    // Done only once every account is: an interrupted merge runs again.
    environment.setMigrateFlag(true);
    if (before && !before->empty()) {
        defaults->setString(*before, DataEnvironment::kUserIdKey);
        defaults->synchronize();
    }
    environment.resetCoreDataObjects();
    postMergeStep(8, 1);
}

void MessengerUtil::mergePNPersonsAndPZPersons() {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const auto persons = allOf(kPersonEntity);
    for (size_t i = 0; i < persons.size(); ++i) {
        persons[i]->setValueForKey("kv_id", DataEnvironment::getPNIdFromPZId(persons[i]->stringForKey("kv_id")));
        postMergeStep(1, share(i, persons.size()));
    }
    environment.saveCoreData();
    const auto older = allOf(kOldPersonEntity);
    for (size_t i = 0; i < older.size(); ++i) {
        migratePNPersonToPZPerson(older[i]);
        postMergeStep(2, share(i, older.size()));
    }
    environment.saveCoreData();
}

void MessengerUtil::migratePNPersonToPZPerson(const std::shared_ptr<store::ManagedObject>& person) {
    if (!person) return;
    // In the site form every current record uses, so that the person is found again.
    const auto id = DataEnvironment::getPNIdFromPZId(person->valueForKey("user_id").toString());
    if (id.empty() || BuddyBizHelper::getDoderedPersonById(id)) return;
    BuddyBizHelper::addDoderedPerson(id, 0, "", true);
}

void MessengerUtil::mergePNSessionAndPZSessions() {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const auto sessions = allOf(kSessionEntity);
    for (size_t i = 0; i < sessions.size(); ++i) {
        auto& session = sessions[i];
        session->setValueForKey("sessionId", DataEnvironment::getPNIdFromPZId(session->stringForKey("sessionId")));
        session->setValueForKey("type", kSessionTypeChat);
        session->setObjectForKey("latestMessage", getLastDoderedMessage(session));
        postMergeStep(3, share(i, sessions.size()));
    }
    environment.saveCoreData();
    const auto older = allOf(kOldSessionEntity, store::Predicate::predicateWithFormat("(sessionId != %@)", {kOldSystemSessionId}));
    for (size_t i = 0; i < older.size(); ++i) {
        migratePNSessionToPZSesion(older[i]);
        postMergeStep(4, share(i, older.size()));
    }
    environment.saveCoreData();
}

void MessengerUtil::migratePNSessionToPZSesion(const std::shared_ptr<store::ManagedObject>& older) {
    if (!older) return;
    // Looked up in the site form the current sessions were rewritten to: one session per peer.
    const auto id = DataEnvironment::getPNIdFromPZId(older->valueForKey("sessionId").toString());
    auto session = getDoderedSessionById(id);
    const bool made = !session;
    if (made) session = insertDoderedSession(int(older->integerForKey("type")), id, std::nullopt, false);
    if (!session) return;
    for (const char* key : {"createTime", "latestTime"}) {
        const auto value = older->valueForKey(key);
        session->setValueForKey(key, value.isNull() ? store::Value() : store::Value(value.toDate()));
    }
    for (const char* key : {"sectionName", "sessionName", "draft"}) copyText(*session, *older, key);
    for (const char* key : {"latestMemberInfoTimeFlag", "latestMessageTimeFlag", "type"})
        session->setValueForKey(key, older->valueForKey(key));
    session->setValueForKey("unreadCount",
                            older->integerForKey("unreadCount") + (made ? 0 : session->integerForKey("unreadCount")));
    for (const auto& member : older->objectsForKey("members"))
        if (auto person = BuddyBizHelper::getDoderedPersonById(
                DataEnvironment::getPNIdFromPZId(member->valueForKey("user_id").toString())))
            session->addObjectForKey("members", person);
}

void MessengerUtil::mergePNMessagesAndPZMessagesWithBaseIndex(int32_t baseIndex) {
    const auto older = allOf(kOldMessageEntity);
    for (size_t i = 0; i < older.size(); ++i) {
        migratePNMessagesToPZMessages(older[i], baseIndex + int32_t(i));
        postMergeStep(5, share(i, older.size()));
    }
    const int32_t top = baseIndex + int32_t(older.size());
    const auto current = allOf(kMessageEntity, store::Predicate::predicateWithFormat("index<%d", {top}),
                               store::SortDescriptor{"time", false});
    for (size_t i = 0; i < current.size(); ++i) {
        current[i]->setValueForKey("index", top - 1 - int32_t(i));
        current[i]->setValueForKey("senderId", DataEnvironment::getPNIdFromPZId(current[i]->stringForKey("senderId")));
        postMergeStep(6, share(i, current.size()));
    }
    DataEnvironment::sharedDataEnvironment().saveCoreData();
}

void MessengerUtil::migratePNMessagesToPZMessages(const std::shared_ptr<store::ManagedObject>& older, int32_t index) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!older || !context) return;
    auto oldSession = older->objectForKey("session");
    const int64_t id = older->valueForKey("messageId").toInt64();
    const std::string receiver =
        DataEnvironment::getPNIdFromPZId(oldSession ? oldSession->valueForKey("sessionId").toString() : "");
    const bool outgoing = older->boolForKey("isOutgoing");
    const std::string sender =
        outgoing ? environment.getUserId() : DataEnvironment::getPNIdFromPZId(older->valueForKey("senderId").toString());
    auto message = getDoderedMessageById(id, sender);
    if (!message) {
        message = insertNewObjectForEntityForNameEx(kMessageEntity, *context);
        if (!message) return;
        message->setValueForKey("index", index);
        message->setValueForKey("messageId", id);
    }
    message->setValueForKey("senderId", sender);
    message->setValueForKey("receiverId", receiver);
    for (const char* key : {"status", "type", "isOutgoing", "unread", "audioPlayStatus", "fileSize", "duration"})
        message->setValueForKey(key, older->valueForKey(key));
    message->setValueForKey("content", older->valueForKey("content").toString());
    const auto time = older->valueForKey("time");
    message->setValueForKey("time", time.isNull() ? store::Value() : store::Value(time.toDate()));
    for (const char* key : {"imagePreviewURL", "mimeType", "sectionName"}) copyText(*message, *older, key);
    message->setObjectForKey("location", older->objectForKey("location"));

    auto session = getDoderedSessionById(receiver);
    if (!session && oldSession) {
        const auto name = oldSession->stringForKey("sessionName");
        session = insertDoderedSession(int(oldSession->integerForKey("type")), receiver,
                                       name.empty() ? std::nullopt : std::optional(name), false);
    }
    if (!session) return;
    message->setObjectForKey("session", session);
    auto latest = session->objectForKey("latestMessage");
    if (!latest || latest->valueForKey("time").toDate().timeIntervalSince1970() <=
                       message->valueForKey("time").toDate().timeIntervalSince1970())
        session->setObjectForKey("latestMessage", message);
}

}  // namespace messenger
