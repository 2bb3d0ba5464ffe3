#include "SDK/Messenger/Core/MessengerUtil.h"

#include <cmath>
#include <ctime>
#include <random>

#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "store/FetchRequest.h"
#include "store/Predicate.h"

namespace messenger {

MessengerUtil& MessengerUtil::shareInstance() {
    static MessengerUtil util;
    return util;
}

MessengerUtil::MessengerUtil() : sequence_(static_cast<uint16_t>(std::random_device{}())) {}

int64_t MessengerUtil::createMessageId() {
    const auto seconds = static_cast<uint32_t>(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
    uint16_t sequence;
    {
        std::lock_guard lock(mutex_);
        sequence = ++sequence_;
    }
    return static_cast<int64_t>((uint64_t(0x57) << 56) | (uint64_t(seconds) << 16) | sequence);
}

int32_t MessengerUtil::getNextDoderedMessageIndex() {
    const auto owner = DataEnvironment::sharedDataEnvironment().getUserId();
    const auto generation = PNManagedObjectContextManager::sharePNManagedObjectContextManager().storeGeneration();
    std::lock_guard lock(mutex_);
    if (indexBase_ == 0 || owner != indexOwner_ || generation != indexGeneration_) {
        indexBase_ = 0;
        indexOwner_ = owner;
        indexGeneration_ = generation;
        if (auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext()) {
            auto newest = getObjectsWithEntityName(*context, kMessageEntity, nullptr,
                                                   store::SortDescriptor{"index", false}, 0, 0, 1);
            if (newest && !newest->empty()) indexBase_ = int32_t(newest->front()->valueForKey("index").toInt64());
        }
    }
    return ++indexBase_;
}

void MessengerUtil::resetIndexCounters() {
    std::lock_guard lock(mutex_);
    indexBase_ = 0;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedMessageById(int64_t messageId, const std::string& senderId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return nullptr;
    auto found = getObjectsWithEntityName(
        *context, kMessageEntity,
        store::Predicate::predicateWithFormat("(messageId == %@) AND (senderId == %@)", {messageId, senderId}));
    return found && !found->empty() ? found->front() : nullptr;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedSessionById(const std::string& sessionId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return nullptr;
    auto found = getObjectsWithEntityName(*context, kSessionEntity,
                                          store::Predicate::predicateWithFormat("(sessionId == %@)", {sessionId}));
    return found && !found->empty() ? found->front() : nullptr;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::insertDoderedSession(int type, const std::string& sessionId,
                                                                          const std::optional<std::string>& name,
                                                                          bool withTx) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!context) return nullptr;
    auto session = insertNewObjectForEntityForNameEx(kSessionEntity, *context);
    if (!session) return nullptr;
    const auto now = base::Date::now();
    session->setValueForKey("sessionId", store::Value(DataEnvironment::getPNIdFromPZId(sessionId)));
    session->setValueForKey("unreadCount", store::Value(0));
    session->setValueForKey("createTime", store::Value(now));
    session->setValueForKey("latestTime", store::Value(now));
    session->setValueForKey("flag", store::Value(0));
    session->setValueForKey("type", store::Value(type));
    if (name) session->setValueForKey("sessionName", store::Value(*name));
    if (withTx) environment.saveCoreData();
    return session;
}

std::string MessengerUtil::sectionNameOf(base::Date time) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(time.timeIntervalSince1970()));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::insertDoderedMessage(
    const Insert& message, const std::shared_ptr<store::ManagedObject>& session, bool withTx, bool* inserted) {
    if (inserted) *inserted = false;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!context || !session) return nullptr;
    const int64_t id = message.messageId != 0 ? message.messageId : createMessageId();
    const std::string own = environment.getUserId();
    const std::string sender = message.outgoing ? own : DataEnvironment::getPNIdFromPZId(message.senderId);
    if (auto existing = getDoderedMessageById(id, sender)) return existing;

    auto row = insertNewObjectForEntityForNameEx(kMessageEntity, *context);
    if (!row) return nullptr;
    if (inserted) *inserted = true;
    const int type = int(session->valueForKey("type").toInt64());
    const std::string sessionId = session->stringForKey("sessionId");
    row->setValueForKey("index", store::Value(getNextDoderedMessageIndex()));
    row->setValueForKey("messageId", store::Value(id));
    if (type == 0) {
        row->setValueForKey("senderId", store::Value(sender));
        row->setValueForKey("receiverId", store::Value(message.outgoing ? sessionId : own));
    } else if (type == 1) {
        row->setValueForKey("senderId", store::Value(sender));
        row->setValueForKey("receiverId", store::Value(sessionId));
    } else if (type == 2) {
        row->setValueForKey("senderId", store::Value(sender));
        row->setValueForKey("receiverId", store::Value(own));
    }
    row->setValueForKey("type", store::Value(message.type));
    row->setValueForKey("content", store::Value(message.content));
    row->setValueForKey("isOutgoing", store::Value(message.outgoing));
    row->setValueForKey("time", store::Value(message.time));
    row->setValueForKey("unread", store::Value(message.status != kMsgRead));
    row->setValueForKey("audioPlayStatus", store::Value(0));
    row->setValueForKey("status", store::Value(message.status));
    row->setValueForKey("sectionName", store::Value(sectionNameOf(message.time)));
    row->setValueForKey("fileSize", store::Value(int64_t(message.fileSize)));
    row->setValueForKey("duration", store::Value(int64_t(message.duration)));
    if (message.imagePreviewURL) row->setValueForKey("imagePreviewURL", store::Value(*message.imagePreviewURL));
    row->setValueForKey("mimeType", store::Value(message.mimeType));
    row->setObjectForKey("session", session);

    // A message that arrives late does not replace a newer latest message.
    auto latest = session->objectForKey("latestMessage");
    if (!latest || latest->valueForKey("time").toDate().timeIntervalSince1970() <= message.time.timeIntervalSince1970()) {
        session->setValueForKey("latestTime", store::Value(message.time));
        session->setObjectForKey("latestMessage", row);
    }
    if (withTx) environment.saveCoreData();
    return row;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::insertDoderedLocationMessage(
    const Insert& message, const std::shared_ptr<store::ManagedObject>& session, double longitude, double latitude,
    const std::string& name, bool withTx, bool* inserted) {
    auto row = insertDoderedMessage(message, session, false, inserted);
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!row || !context) return row;
    if (auto place = insertNewObjectForEntityForNameEx(kLocationEntity, *context)) {
        place->setValueForKey("longitude", store::Value(longitude));
        place->setValueForKey("latitude", store::Value(latitude));
        place->setValueForKey("name", store::Value(name));
        row->setObjectForKey("location", place);
    }
    if (withTx) DataEnvironment::sharedDataEnvironment().saveCoreData();
    return row;
}

}  // namespace messenger
