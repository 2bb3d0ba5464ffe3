#include "SDK/Messenger/Core/MessengerUtil.h"

#include <cmath>
#include <ctime>
#include <algorithm>
#include <random>

#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "store/FetchRequest.h"
#include "store/Predicate.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/GlobalSoundPlayer.h"
#include "base/AppLog.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Utf16.h"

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

namespace {

int32_t highestIndex(const char* entity) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return 0;
    auto newest = getObjectsWithEntityName(*context, entity, nullptr, store::SortDescriptor{"index", false}, 0, 0, 1);
    return newest && !newest->empty() ? int32_t(newest->front()->valueForKey("index").toInt64()) : 0;
}

std::shared_ptr<store::ManagedObject> firstMessage(const std::string& format, std::vector<store::Value> arguments) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return nullptr;
    auto found = getObjectsWithEntityName(*context, kMessageEntity,
                                          store::Predicate::predicateWithFormat(format, std::move(arguments)), std::nullopt,
                                          0, 0, 1);
    return found && !found->empty() ? found->front() : nullptr;
}

}  // namespace

int32_t MessengerUtil::makePZMessageIndexBase() { return highestIndex(kMessageEntity); }
int32_t MessengerUtil::makeMessageIndexBase() { return highestIndex(kOldMessageEntity); }

int32_t MessengerUtil::nextIndex(const char* entity, int32_t& base, uint64_t& generation) {
    const auto owner = DataEnvironment::sharedDataEnvironment().getUserId();
    const auto current = PNManagedObjectContextManager::sharePNManagedObjectContextManager().storeGeneration();
    std::lock_guard lock(mutex_);
    // Another owner or a reset store: its count is its own.
    if (owner != indexOwner_) {
        indexBase_ = oldIndexBase_ = 0;
        indexOwner_ = owner;
    }
    if (base == 0 || generation != current) {
        generation = current;
        base = highestIndex(entity);
    }
    return ++base;
}

int32_t MessengerUtil::getNextDoderedMessageIndex() { return nextIndex(kMessageEntity, indexBase_, indexGeneration_); }

int32_t MessengerUtil::getNextMessageIndex() { return nextIndex(kOldMessageEntity, oldIndexBase_, oldIndexGeneration_); }

void MessengerUtil::reserveDoderedMessageIndexes(int32_t count) {
    std::lock_guard lock(mutex_);
    indexBase_ += count;
}

void MessengerUtil::resetIndexCounters() {
    std::lock_guard lock(mutex_);
    indexBase_ = 0;
    oldIndexBase_ = 0;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedMessageById(int64_t messageId, const std::string& senderId) {
    return firstMessage("(messageId == %@) AND (senderId == %@)", {messageId, senderId});
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedMessageByIdAndReceiverId(int64_t messageId,
                                                                                        const std::string& receiverId) {
    return firstMessage("(messageId == %@) AND (receiverId == %@)", {messageId, receiverId});
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedMessageByIdAndSenderIdAndReceiverId(
    int64_t messageId, const std::string& senderId, const std::string& receiverId) {
    return firstMessage("(messageId == %@) AND (senderId == %@) AND (receiverId == %@)",
                        {messageId, senderId, receiverId});
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getDoderedMessageBySenderIdAndReceiverIdAndTime(
    const std::string& senderId, const std::string& receiverId, base::Date time) {
    return firstMessage("(senderId == %@) AND (receiverId == %@) AND (time == %@)", {senderId, receiverId, time});
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getLastDoderedMessage(
    const std::shared_ptr<store::ManagedObject>& session) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || !session) return nullptr;
    const auto request = fetchRequestWithEntityName(
        *context, kMessageEntity,
        store::Predicate::predicateWithFormat("session.sessionId == %@", {session->stringForKey("sessionId")}),
        std::optional<std::vector<store::SortDescriptor>>(
            std::vector<store::SortDescriptor>{{"time", false}, {"index", false}}),
        0, 0, 1);
    if (!request) return nullptr;
    auto found = executeFetchRequestEx(*context, *request);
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
    if (type == kSessionTypeChat) {
        // The peer is kept by the same save as the session: the caller's, or the one below.
        auto peer = BuddyBizHelper::getDoderedPersonById(sessionId);
        if (!peer) peer = BuddyBizHelper::addDoderedPerson(sessionId, 0, "", false);
        if (peer) session->addObjectForKey("members", peer);
    }
    session->setValueForKey("unreadCount", store::Value(0));
    session->setValueForKey("createTime", store::Value(now));
    session->setValueForKey("latestTime", store::Value(now));
    session->setValueForKey("flag", store::Value(0));
    session->setValueForKey("type", store::Value(type));
    if (name) session->setValueForKey("sessionName", store::Value(*name));
    if (withTx) environment.saveCoreData();
    return session;
}

std::shared_ptr<store::ManagedObject> MessengerUtil::getSystemSessionById(const std::string& sessionId) {
    if (auto session = getDoderedSessionById(sessionId)) return session;
    if (sessionId != kSystemSessionId) return nullptr;
    return insertDoderedSession(kSessionTypeSystem, sessionId, std::string(kSystemSessionName), true);
}

void MessengerUtil::removePZSession(const std::shared_ptr<store::ManagedObject>& session) {
    if (!session) return;
    DataEnvironment::sharedDataEnvironment().deleteManagedObjectWithId(session->objectID());
}

void MessengerUtil::removePZSessionById(const std::string& sessionId) { removePZSession(getDoderedSessionById(sessionId)); }

std::shared_ptr<store::ManagedObject> MessengerUtil::createMpcsSession(const std::string& roomId, const std::string& name,
                                                                       int type, const base::Json& memberInfo,
                                                                       int64_t memberFlag, bool withTx,
                                                                       std::vector<std::string>* addedUids) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (addedUids) addedUids->clear();
    if (!context) return nullptr;
    auto session = insertNewObjectForEntityForNameEx(kSessionEntity, *context);
    if (!session) return nullptr;
    const auto now = base::Date::now();
    session->setValueForKey("sessionId", store::Value(roomId));
    session->setValueForKey("type", store::Value(type));
    session->setValueForKey("unreadCount", store::Value(0));
    session->setValueForKey("createTime", store::Value(now));
    session->setValueForKey("sessionName", store::Value(name));
    session->setValueForKey("latestTime", store::Value(now));
    session->setValueForKey("latestMemberInfoTimeFlag", store::Value(memberFlag));
    if (memberInfo.is_object()) {
        for (const auto& [uid, nick] : memberInfo.items()) {
            auto person = BuddyBizHelper::getDoderedPersonById(uid);
            if (!person) {
                person = insertNewObjectForEntityForNameEx(kPersonEntity, *context);
                if (!person) continue;
                person->setValueForKey("kv_id", store::Value(uid));
                if (nick.is_string()) person->setValueForKey("name", store::Value(nick.get<std::string>()));
                if (addedUids) addedUids->push_back(uid);
            }
            session->addObjectForKey("members", person);
        }
    }
    if (withTx) {
        if (auto error = PNManagedObjectContextManager::sharePNManagedObjectContextManager().saveCoreData()) {
            base::appLogf("Unresolved error %s, %s", error->message.c_str(), std::to_string(error->code).c_str());
            return nullptr;
        }
    }
    return session;
}

void MessengerUtil::updateMpcsSessionMember(const std::shared_ptr<store::ManagedObject>& session,
                                            const base::Json& memberInfo, int64_t memberFlag) {
    if (!session) return;
    if (memberInfo.is_object()) {
        auto members = session->objectsForKey("members");
        for (const auto& [uid, nick] : memberInfo.items()) {
            auto person = BuddyBizHelper::getDoderedPersonById(uid);
            if (!person) person = BuddyBizHelper::addDoderedPerson(uid, 0, nick.is_string() ? nick.get<std::string>() : "", true);
            if (!person) continue;
            if (std::find(members.begin(), members.end(), person) == members.end()) {
                session->addObjectForKey("members", person);
                members.push_back(person);
            }
        }
    }
    session->setValueForKey("latestMemberInfoTimeFlag", store::Value(memberFlag));
    DataEnvironment::sharedDataEnvironment().saveCoreData();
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
    if (auto existing = message.knownNew && message.messageId != 0 ? nullptr : getDoderedMessageById(id, sender)) {
        if (message.fileFields) {
            existing->setValueForKey("fileSize", store::Value(int64_t(message.fileSize)));
            existing->setValueForKey("duration", store::Value(int64_t(message.duration)));
            if (message.imagePreviewURL) existing->setValueForKey("imagePreviewURL", store::Value(*message.imagePreviewURL));
            existing->setValueForKey("mimeType", store::Value(message.mimeType));
            if (withTx) environment.saveCoreData();
        }
        return existing;
    }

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

    // A message that arrives late does not replace a newer latest message. Of two of the same
    // time from one sender, the one the server numbered later is the latest, whichever arrived
    // first (a greeting and an answer sent in one second arrive in either order); otherwise
    // the later arrival is.
    auto latest = session->objectForKey("latestMessage");
    bool newest = !latest;
    if (latest) {
        const double latestTime = latest->valueForKey("time").toDate().timeIntervalSince1970();
        const double time = message.time.timeIntervalSince1970();
        newest = latestTime < time ||
                 (latestTime == time && (message.messageId == 0 || latest->stringForKey("senderId") != sender ||
                                         latest->valueForKey("messageId").toInt64() < id));
    }
    if (newest) {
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
    // A message stored before keeps its one place record.
    auto place = row->objectForKey("location");
    if (!place) place = insertNewObjectForEntityForNameEx(kLocationEntity, *context);
    if (place) {
        place->setValueForKey("longitude", store::Value(longitude));
        place->setValueForKey("latitude", store::Value(latitude));
        place->setValueForKey("name", store::Value(name));
        row->setObjectForKey("location", place);
    }
    if (withTx) DataEnvironment::sharedDataEnvironment().saveCoreData();
    return row;
}

}  // namespace messenger

namespace messenger {

void MessengerUtil::updateDoderedMessageStatusToDB(const std::shared_ptr<store::ManagedObject>& message, int status,
                                                   bool withSave) {
    if (!message) return;
    message->setValueForKey("status", store::Value(status));
    message->setValueForKey("unread", store::Value(status != kMsgRead));
    if (withSave) DataEnvironment::sharedDataEnvironment().saveCoreData();
}

void MessengerUtil::updateDoderedMessageStatus(const std::shared_ptr<store::ManagedObject>& message, int status) {
    updateDoderedMessageStatusToDB(message, status, true);
}

void MessengerUtil::updateAllDoderedMessagesStatus(int status, const std::shared_ptr<store::ManagedObject>& session) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || !session) return;
    auto found = getObjectsWithEntityName(
        *context, kMessageEntity,
        store::Predicate::predicateWithFormat("(session.sessionId == %@) AND (status != %d) AND (isOutgoing == NO)",
                                              {session->stringForKey("sessionId"), status}));
    if (!found) return;
    for (const auto& message : *found) updateDoderedMessageStatusToDB(message, status, false);
}

std::string MessengerUtil::getNotifyBodyWithMessage(const std::shared_ptr<store::ManagedObject>& message) {
    if (!message) return "";
    const auto& entity = message->entity().name();
    if (entity == kPluginMessagesEntity) {
        auto plugin = message->objectForKey("plugin_id");
        const auto name = plugin ? plugin->stringForKey("name") : "";
        return name.empty() ? "你有1条新消息。" : "你有1条（" + name + "）消息。";
    }
    if (entity != kMessageEntity) return "";
    std::string body = "（奥如帕乐）";
    const auto sender = BuddyBizHelper::getPZPersonDisplayName(BuddyBizHelper::getDoderedPersonById(message->stringForKey("senderId")));
    if (!sender.empty()) body += sender + ":";
    switch (message->integerForKey("type")) {
        case kMsgTypeImage:
        case kMsgTypeGif:
        case kMsgTypeImagePending: return body + "【图片】";
        case kMsgTypeVoice: return body + "【语音】";
        case kMsgTypeLocation: return body + "【地理位置】";
        case kMsgTypeItemCard: return "";
        default: break;
    }
    const auto content = message->stringForKey("content");
    if (base::utf16Length(content) > 120) return body + base::utf16Substring(content, 0, 120) + "...";
    return body + content;
}

base::Json MessengerUtil::getNotifyUserInfoWithMessage(const std::shared_ptr<store::ManagedObject>& message) {
    if (!message) return nullptr;
    const auto& entity = message->entity().name();
    if (entity == kMessageEntity) {
        auto session = message->objectForKey("session");
        return {{"source", 2}, {"session_id", session ? session->stringForKey("sessionId") : ""}};
    }
    if (entity == kOldMessageEntity) {
        auto session = message->objectForKey("session");
        base::Json info = base::Json::object();
        const int type = session ? int(session->integerForKey("type")) : -1;
        if (type == 0 || type == 1) info["source"] = type;
        info["session_id"] = session ? session->stringForKey("sessionId") : "";
        return info;
    }
    if (entity == kPluginMessagesEntity) {
        auto plugin = message->objectForKey("plugin_id");
        return {{"source", 4}, {"plugin_id", plugin ? plugin->valueForKey("pid").toString() : ""}};
    }
    return nullptr;
}

void MessengerUtil::playSound(const char* file) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const bool sound = environment.needPlayMessageSound();
    const bool vibrate = environment.needPlayMessageVibrate();
    if (!sound && !vibrate) return;
    // Made for each alert: a system sound's number does not outlive the sounds' registry.
    auto effect = SoundEffect::soundEffectWithContentsOfFile(base::Bundle::pathForResource(file));
    if (!effect) return;
    if (sound) effect->play();
    if (vibrate) effect->vibration();
}

void MessengerUtil::scheduleLocalMessageNotificationWhenAppIsNotActive(
    const std::shared_ptr<store::ManagedObject>& message) {
    if (!message) return;
    auto application = base::Application::shared();
    const uint32_t types = application->requestedRemoteNotificationTypes();
    base::appTracef("UIRemoteNotificationType:%d", int(types));
    if (application->applicationState() == base::ApplicationState::Active || types == 0) return;
    const auto body = getNotifyBodyWithMessage(message);
    if (body.empty()) return;
    const bool plugin = message->entity().name() == kPluginMessagesEntity;
    base::Json notification = {{base::kLocalNotificationFireDateKey, base::Date::now().timeIntervalSince1970()},
                               {base::kLocalNotificationAlertBodyKey, body},
                               {base::kLocalNotificationBadgeNumberKey, application->applicationIconBadgeNumber + 1},
                               {base::kLocalNotificationSoundNameKey, plugin ? "sendplugin.caf" : "sent.caf"}};
    if (auto info = getNotifyUserInfoWithMessage(message); !info.is_null())
        notification[base::kLocalNotificationUserInfoKey] = info;
    application->scheduleLocalNotification(notification);
}

void MessengerUtil::playMessageSoundAndVibrate() { playSound("sent.caf"); }

void MessengerUtil::playPluginMsgSoundAndVibrate() { playSound("sendplugin.caf"); }

}  // namespace messenger
