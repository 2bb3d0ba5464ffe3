#include "SDK/Messenger/Core/TribeDBProcess.h"

#include <algorithm>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppLog.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

std::shared_ptr<store::ManagedObjectContext> tribeContext() {
    return DataEnvironment::sharedDataEnvironment().managedObjectContext();
}

std::vector<ManagedObjectPtr> tribeFetch(const char* entity, const std::string& format, std::vector<store::Value> args,
                                         std::optional<store::SortDescriptor> sort = std::nullopt, size_t limit = 0) {
    auto context = tribeContext();
    if (!context) return {};
    auto predicate = format.empty() ? nullptr : store::Predicate::predicateWithFormat(format, std::move(args));
    auto found = getObjectsWithEntityName(*context, entity, predicate, std::move(sort), 0, 0, limit);
    return found.value_or(std::vector<ManagedObjectPtr>{});
}

ManagedObjectPtr tribeFirst(const char* entity, const std::string& format, std::vector<store::Value> args) {
    auto found = tribeFetch(entity, format, std::move(args), std::nullopt, 1);
    return found.empty() ? nullptr : found.front();
}

ManagedObjectPtr tribeInsert(const char* entity) {
    auto context = tribeContext();
    return context ? insertNewObjectForEntityForNameEx(entity, *context) : nullptr;
}

bool tribeSave() { return DataEnvironment::sharedDataEnvironment().saveCoreData(); }

void internalError() { base::appLog("error"); }

}  // namespace

TribeDBProcess& TribeDBProcess::shareInstance() {
    static TribeDBProcess instance;
    return instance;
}

int32_t TribeDBProcess::makeMessageIndexBase() {
    auto last = tribeFetch(kTribeMessageEntity, "", {}, store::SortDescriptor{"index", false}, 1);
    return last.empty() ? 0 : static_cast<int32_t>(last.front()->integerForKey("index"));
}

int32_t TribeDBProcess::getNextMessageIndex() {
    const uint64_t generation = PNManagedObjectContextManager::sharePNManagedObjectContextManager().storeGeneration();
    std::lock_guard lock(indexMutex_);
    if (messageIndex_ == 0 || generation != indexGeneration_) {
        messageIndex_ = makeMessageIndexBase();
        indexGeneration_ = generation;
    }
    return ++messageIndex_;
}

std::optional<std::string> TribeDBProcess::sortKeyOf(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return BuddyBizHelper::sortKeyOf(name);
}

// --- converters ------------------------------------------------------------------------------

void TribeDBProcess::TribeListToDBTribeList(const TribeList* model, const ManagedObjectPtr& record) {
    if (!model || !record) return;
    record->setValueForKey("avatar", model->avatar);
    record->setValueForKey("tribeId", model->tribeId);
    record->setValueForKey("tribeName", model->tribeName);
    if (model->tribeSign) record->setValueForKey("tribeSign", *model->tribeSign);
    if (model->bulletin) record->setValueForKey("bulletin", *model->bulletin);
    record->setValueForKey("recvFlag", model->recvFlag ? 1 : 0);
    if (auto key = sortKeyOf(model->tribeName)) record->setValueForKey("sortKey", *key);
}

void TribeDBProcess::TribeMemberToTribeMember(const TribeMember* model, const ManagedObjectPtr& record) {
    if (!model || !record) return;
    record->setValueForKey("tribeId", model->tribeId);
    record->setValueForKey("uid", model->uid);
    record->setValueForKey("userNick", model->userNick);
    record->setValueForKey("flag", model->flag);
    const std::string name = model->uid.empty() ? model->userNick : Utils::clipSiteNameOfUid(model->uid);
    if (auto key = sortKeyOf(name)) record->setValueForKey("sortKey", *key);
}

void TribeDBProcess::TribeMsgToDBTribeMsg(const TribeMessage* model, const ManagedObjectPtr& record) {
    if (!model || !record) return;
    record->setValueForKey("msgType", model->msgType);
    record->setValueForKey("msgId", model->msgId);
    record->setValueForKey("tribeId", model->tribeId);
    record->setValueForKey("fromUid", model->fromUid);
    record->setValueForKey("dtime", model->dtime);
    record->setValueForKey("content", model->content);
    record->setValueForKey("contentType", model->contentType);
    record->setValueForKey("flag", model->flag);
    record->setValueForKey("msgstate", model->msgstate);
    record->setValueForKey("index", model->index);
}

void TribeDBProcess::TribeSysListToDBTribeSysList(const TribeSysList* model, const ManagedObjectPtr& record) {
    if (!model || !record) return;
    record->setValueForKey("avatar", model->avatar);
    record->setValueForKey("tribeId", model->tribeId);
    record->setValueForKey("content", model->content);
    record->setValueForKey("fromUid", model->fromUid);
    record->setValueForKey("dtime", model->dtime);
    record->setValueForKey("msgType", model->msgType);
    record->setValueForKey("status", model->status);
}

void TribeDBProcess::DBTribeListToTribeList(const ManagedObjectPtr& record, TribeList* model) {
    if (!record || !model) return;
    model->avatar = record->stringForKey("avatar");
    model->recvFlag = record->integerForKey("recvFlag") != 0;
    model->tribeId = record->stringForKey("tribeId");
    model->tribeName = record->stringForKey("tribeName");
    if (!record->valueForKey("tribeSign").isNull()) model->tribeSign = record->stringForKey("tribeSign");
    if (!record->valueForKey("bulletin").isNull()) model->bulletin = record->stringForKey("bulletin");
    model->sortKey = record->stringForKey("sortKey");
}

void TribeDBProcess::DBTribeMemberToTribeMember(const ManagedObjectPtr& record, TribeMember* model) {
    if (!record || !model) return;
    model->tribeId = record->stringForKey("tribeId");
    model->uid = record->stringForKey("uid");
    model->userNick = record->stringForKey("userNick");
    model->sortKey = record->stringForKey("sortKey");
    model->flag = static_cast<int>(record->integerForKey("flag"));
}

void TribeDBProcess::DBTribeMsgToTribeMsg(const ManagedObjectPtr& record, TribeMessage* model) {
    if (!record || !model) return;
    model->msgId = record->integerForKey("msgId");
    model->msgType = static_cast<int>(record->integerForKey("msgType"));
    model->tribeId = record->stringForKey("tribeId");
    model->fromUid = record->stringForKey("fromUid");
    model->dtime = record->valueForKey("dtime").toDate();
    model->content = record->stringForKey("content");
    model->contentType = static_cast<int>(record->integerForKey("contentType"));
    model->flag = static_cast<int>(record->integerForKey("flag"));
    model->msgstate = static_cast<int>(record->integerForKey("msgstate"));
    model->index = static_cast<int>(record->integerForKey("index"));
}

void TribeDBProcess::DBTribeSysListToTribeSysList(const ManagedObjectPtr& record, TribeSysList* model) {
    if (!record || !model) return;
    model->avatar = record->stringForKey("avatar");
    model->tribeId = record->stringForKey("tribeId");
    model->content = record->stringForKey("content");
    model->fromUid = record->stringForKey("fromUid");
    model->dtime = record->valueForKey("dtime").toDate();
    model->msgType = static_cast<int>(record->integerForKey("msgType"));
    model->status = static_cast<int>(record->integerForKey("status"));
}

// --- the list --------------------------------------------------------------------------------

ManagedObjectPtr TribeDBProcess::getPZTribeListObj(const std::string& tribeId) {
    return tribeFirst(kTribeListEntity, "tribeId == %@", {tribeId});
}

bool TribeDBProcess::appendTribeList(const TribeList& list, bool saveFlag) {
    auto record = getPZTribeListObj(list.tribeId);
    const bool created = !record;
    if (created) record = tribeInsert(kTribeListEntity);
    if (!record) return false;
    TribeListToDBTribeList(&list, record);
    if (saveFlag) tribeSave();
    return created;
}

void TribeDBProcess::updateTribeList(const std::string& tribeId, const std::string& key, const store::Value& value,
                                     bool save) {
    auto record = getPZTribeListObj(tribeId);
    if (!record) return;
    if (key == "tribeName" || key == "tribeSign" || key == "bulletin" || key == "avatar")
        record->setValueForKey(key, value);
    else if (key == "recvFlag")
        record->setValueForKey("recvFlag", value.toBool() ? 1 : 0);
    if (save) tribeSave();
}

std::optional<TribeList> TribeDBProcess::getTribeListObj(const std::string& tribeId) {
    auto record = getPZTribeListObj(tribeId);
    if (!record) return std::nullopt;
    TribeList list;
    DBTribeListToTribeList(record, &list);
    return list;
}

std::optional<std::vector<TribeList>> TribeDBProcess::getTribeListAllObj() {
    auto records = tribeFetch(kTribeListEntity, "", {}, store::SortDescriptor{"sortKey", true});
    if (records.empty()) return std::nullopt;
    std::vector<TribeList> lists(records.size());
    for (size_t i = 0; i < records.size(); ++i) DBTribeListToTribeList(records[i], &lists[i]);
    return lists;
}

void TribeDBProcess::deleteAllTribeLists(bool save) {
    auto context = tribeContext();
    if (!context) return;
    for (const auto& record : tribeFetch(kTribeListEntity, "", {})) deleteObjectEx(*context, record);
    if (save) tribeSave();
}

// --- members ---------------------------------------------------------------------------------

ManagedObjectPtr TribeDBProcess::insertTribeMemberList(const std::string& tribeId, const std::string& uid,
                                                       const std::string& nick, int flag, bool save) {
    auto record = tribeInsert(kTribeMemberEntity);
    if (!record) return nullptr;
    record->setValueForKey("tribeId", tribeId);
    record->setValueForKey("uid", uid);
    record->setValueForKey("userNick", nick);
    record->setValueForKey("flag", flag);
    const std::string name = !nick.empty() ? nick : uid.empty() ? "" : Utils::clipSiteNameOfUid(uid);
    if (auto key = sortKeyOf(name)) record->setValueForKey("sortKey", *key);
    if (save && !tribeSave()) return nullptr;
    return record;
}

bool TribeDBProcess::updateTribeMember(const std::string& tribeId, const std::string& uid, const std::string& key,
                                       const store::Value& value, bool save) {
    auto record = tribeFirst(kTribeMemberEntity, "tribeId == %@ AND uid == %@", {tribeId, uid});
    if (!record) return false;
    bool changed = false;
    if (key == "userNick") {
        record->setValueForKey("userNick", value);
    } else if (key == "flag") {
        const int64_t wanted = value.toInt64();
        const int64_t flag = record->integerForKey("flag");
        if ((wanted == 0 || wanted == 1) && (flag & 1) != wanted) {
            record->setValueForKey("flag", wanted ? (flag | 1) : (flag & ~int64_t(1)));
            changed = true;
        }
    }
    if (save) tribeSave();
    return changed;
}

std::optional<std::string> TribeDBProcess::getTribeMemberDispName(const std::string& tribeId, const std::string& uid) {
    auto record = tribeFirst(kTribeMemberEntity, "tribeId == %@ AND uid == %@", {tribeId, uid});
    if (!record) return std::nullopt;
    if (auto nick = record->stringForKey("userNick"); !nick.empty()) return nick;
    const auto id = record->stringForKey("uid");
    if (id.size() > 8) return id.substr(8);
    return std::nullopt;
}

std::optional<std::vector<TribeMember>> TribeDBProcess::getTribeMemberAllObj(const std::string& tribeId) {
    auto records = tribeFetch(kTribeMemberEntity, "tribeId == %@", {tribeId});
    if (records.empty()) return std::nullopt;
    std::vector<TribeMember> members(records.size());
    for (size_t i = 0; i < records.size(); ++i) DBTribeMemberToTribeMember(records[i], &members[i]);
    std::stable_sort(members.begin(), members.end(), [](const TribeMember& a, const TribeMember& b) {
        return a.flag != b.flag ? a.flag > b.flag : a.sortKey < b.sortKey;
    });
    return members;
}

void TribeDBProcess::deleteTribeMembers(const std::string& tribeId, bool save) {
    auto context = tribeContext();
    if (!context) return;
    for (const auto& record : tribeFetch(kTribeMemberEntity, "tribeId == %@", {tribeId})) deleteObjectEx(*context, record);
    if (save) tribeSave();
}

// --- messages --------------------------------------------------------------------------------

ManagedObjectPtr TribeDBProcess::findMessage(const std::string& tribeId, int64_t msgId,
                                             const std::optional<std::string>& sender, int msgType) {
    std::string format = "tribeId == %@ AND msgId == %@";
    std::vector<store::Value> args{tribeId, msgId};
    if (sender) {
        format += " AND fromUid == %@";
        args.emplace_back(*sender);
    }
    if (msgType) {
        format += " AND msgType == %@";
        args.emplace_back(msgType);
    }
    return tribeFirst(kTribeMessageEntity, format, std::move(args));
}

ManagedObjectPtr TribeDBProcess::findMessageByTime(const std::string& tribeId, base::Date time,
                                                   const std::string& sender, int msgType) {
    std::string format = "tribeId == %@ AND dtime == %@ AND fromUid == %@";
    std::vector<store::Value> args{tribeId, time, sender};
    if (msgType) {
        format += " AND msgType == %@";
        args.emplace_back(msgType);
    }
    return tribeFirst(kTribeMessageEntity, format, std::move(args));
}

void TribeDBProcess::touchSession(const std::string& sessionId, int type, base::Date time, bool unread,
                                  bool atMostOne) {
    auto session = MessengerUtil::shareInstance().getDoderedSessionById(sessionId);
    if (!session) {
        session = MessengerUtil::shareInstance().insertDoderedSession(type, sessionId, std::nullopt, false);
        if (!session) return;
        session->setValueForKey("latestTime", time);
        session->setValueForKey("unreadCount", unread ? 1 : 0);
        return;
    }
    if (session->valueForKey("latestTime").isNull() || session->valueForKey("latestTime").toDate() < time)
        session->setValueForKey("latestTime", time);
    const int64_t count = session->integerForKey("unreadCount");
    if (atMostOne) {
        if (count == 0) session->setValueForKey("unreadCount", unread ? 1 : 0);
    } else if (unread) {
        session->setValueForKey("unreadCount", count + 1);
    }
}

bool TribeDBProcess::appendTribeMsg(TribeMessage message, bool unread, bool save) {
    if (message.msgType == kTribeMsgChat) {
        const bool madeHere = message.flag == 4 || message.flag == 8;
        if (madeHere ? findMessageByTime(message.tribeId, message.dtime, message.fromUid, kTribeMsgChat) != nullptr
                     : findMessage(message.tribeId, message.msgId, message.fromUid, kTribeMsgChat) != nullptr)
            return false;
        auto record = tribeInsert(kTribeMessageEntity);
        if (!record) return false;
        TribeMsgToDBTribeMsg(&message, record);
        const int type = message.contentType;
        if (type == 0 || type == 1 || type == 4 || type == 8)
            touchSession(message.tribeId, kSessionTypeTribe, message.dtime, unread, false);
        else
            internalError();
        if (save) tribeSave();
        return true;
    }
    if (message.msgType != kTribeMsgNotice) {
        internalError();
        return false;
    }
    if (findMessageByTime(message.tribeId, message.dtime, message.fromUid, kTribeMsgNotice)) return false;
    // The whole 64-bit id decides whether the notice has one.
    if (message.msgId == 0) message.msgId = MessengerUtil::shareInstance().createMessageId();
    auto record = tribeInsert(kTribeMessageEntity);
    if (!record) return false;
    TribeMsgToDBTribeMsg(&message, record);
    const int type = message.contentType;
    if (type == 32 || type == 35 || type == 36) {
        const auto content = base::parseJson(message.content);
        if (!content || !content->is_object()) {
            if (save) tribeSave();
            return true;
        }
        const std::string userId = base::jsonString(*content, "userId");
        const bool aboutMe =
            type == 36 || (!userId.empty() && userId == DataEnvironment::sharedDataEnvironment().getUserId());
        if (aboutMe) {
            const bool known = tribeFirst(kTribeSysListEntity, "tribeId == %@ AND fromUid == %@ AND msgType == %@ AND dtime == %@",
                                          {message.tribeId, message.fromUid, type, message.dtime}) != nullptr;
            if (!known) {
                auto group = getPZTribeListObj(message.tribeId);
                TribeSysList notice{group ? group->stringForKey("avatar") : "", message.tribeId, message.content,
                                    message.fromUid, message.dtime, type, 0};
                TribeSysListToDBTribeSysList(&notice, tribeInsert(kTribeSysListEntity));
            }
            if (auto session = getTribeSession(message.tribeId))
                if (auto context = tribeContext()) deleteObjectEx(*context, session);
            touchSession(kTribeSystemSessionId, kSessionTypeTribeSystem, message.dtime, unread, false);
            if (save) tribeSave();
            return true;
        }
    }
    touchSession(message.tribeId, kSessionTypeTribe, message.dtime, unread, false);
    if (save) tribeSave();
    return true;
}

bool TribeDBProcess::isExistsMsgId(const std::string& tribeId, int64_t msgId, const std::string& sender) {
    return findMessage(tribeId, msgId, sender) != nullptr;
}

std::optional<TribeMessage> TribeDBProcess::getTribeMessageObj(const std::string& tribeId, int64_t msgId,
                                                               const std::optional<std::string>& sender) {
    auto record = findMessage(tribeId, msgId, sender);
    if (!record) return std::nullopt;
    TribeMessage message;
    DBTribeMsgToTribeMsg(record, &message);
    return message;
}

std::optional<TribeMessage> TribeDBProcess::getTribeMessageObjByTime(const std::string& tribeId, base::Date time,
                                                                     const std::string& sender) {
    auto record = findMessageByTime(tribeId, time, sender);
    if (!record) return std::nullopt;
    TribeMessage message;
    DBTribeMsgToTribeMsg(record, &message);
    return message;
}

std::optional<TribeMessage> TribeDBProcess::getLastTribeMessage(int msgType, const std::string& tribeId) {
    auto records = msgType == kTribeMsgNotice ? tribeFetch(kTribeMessageEntity, "msgType == %@", {kTribeMsgNotice})
                                              : tribeFetch(kTribeMessageEntity, "tribeId == %@", {tribeId});
    if (records.empty()) return std::nullopt;
    auto newest = *std::max_element(records.begin(), records.end(), [](const auto& a, const auto& b) {
        const auto ta = a->valueForKey("dtime").toDate(), tb = b->valueForKey("dtime").toDate();
        return ta != tb ? ta < tb : a->integerForKey("index") < b->integerForKey("index");
    });
    TribeMessage message;
    DBTribeMsgToTribeMsg(newest, &message);
    return message;
}

void TribeDBProcess::updateTribeMsg(const std::string& tribeId, int64_t msgId, const std::optional<std::string>& previewUrl,
                                    const std::optional<std::string>& url) {
    auto record = findMessage(tribeId, msgId, std::nullopt);
    if (!record) return;
    const auto content = record->stringForKey("content");
    if (content.find('{') == std::string::npos) return;
    auto object = base::parseJson(content);
    if (!object || !object->is_object()) return;
    if (previewUrl) (*object)["previewUrl"] = *previewUrl;
    if (url) (*object)["url"] = *url;
    record->setValueForKey("content", base::dumpJson(*object));
    tribeSave();
}

void TribeDBProcess::updateTribeMsgState(const std::string& tribeId, int64_t msgId, int state) {
    auto record = findMessage(tribeId, msgId, std::nullopt);
    if (!record || record->integerForKey("msgstate") == state) return;
    record->setValueForKey("msgstate", state);
    tribeSave();
}

void TribeDBProcess::updateTribeMsgContent(TribeMessage& message) {
    ManagedObjectPtr record;
    if (message.msgId == 0) {
        record = findMessageByTime(message.tribeId, message.dtime, message.fromUid, message.msgType);
        message.msgId = MessengerUtil::shareInstance().createMessageId();
    } else {
        record = findMessage(message.tribeId, message.msgId, message.fromUid, message.msgType);
    }
    if (!record) return;
    record->setValueForKey("content", message.content);
    tribeSave();
}

// --- notices ---------------------------------------------------------------------------------

void TribeDBProcess::appendTribeSysList(const TribeSysList& notice, bool unread, bool save) {
    std::string format = "tribeId == %@ AND msgType == %@ AND fromUid == %@";
    std::vector<store::Value> args{notice.tribeId, notice.msgType, notice.fromUid};
    if (notice.msgType == 32) {
        format += " AND status == %@";
        args.emplace_back(notice.status);
    }
    auto record = tribeFirst(kTribeSysListEntity, format, std::move(args));
    const bool found = record != nullptr;
    if (!record) record = tribeInsert(kTribeSysListEntity);
    TribeSysListToDBTribeSysList(&notice, record);
    // A notice that replaces an earlier one counts as unread at most once.
    touchSession(kTribeSystemSessionId, kSessionTypeTribeSystem, notice.dtime, unread, found);
    if (save) tribeSave();
}

std::optional<TribeSysList> TribeDBProcess::getLastTribeSysList() {
    auto records = tribeFetch(kTribeSysListEntity, "", {}, store::SortDescriptor{"dtime", false}, 1);
    if (records.empty()) return std::nullopt;
    TribeSysList notice;
    DBTribeSysListToTribeSysList(records.front(), &notice);
    return notice;
}

// --- sessions --------------------------------------------------------------------------------

ManagedObjectPtr TribeDBProcess::getTribeSession(const std::string& tribeId) {
    return tribeFirst(kSessionEntity, "sessionId == %@ AND type == %@", {tribeId, kSessionTypeTribe});
}

std::optional<std::vector<std::string>> TribeDBProcess::getAllTribeSessionIds() {
    auto records = tribeFetch(kSessionEntity, "type == %@", {kSessionTypeTribe});
    if (records.empty()) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record->stringForKey("sessionId"));
    return ids;
}

void TribeDBProcess::updateTribeSessionUnread(int type, const std::optional<std::string>& sessionId) {
    if (!sessionId) return;
    auto session = tribeFirst(kSessionEntity, "sessionId == %@ AND type == %@", {*sessionId, type});
    if (!session) return;
    session->setValueForKey("unreadCount", 0);
    tribeSave();
}

void TribeDBProcess::deleteTribeSession(const std::vector<std::string>& tribeIds) {
    auto context = tribeContext();
    for (const auto& id : tribeIds)
        if (auto session = getTribeSession(id); session && context) deleteObjectEx(*context, session);
    tribeSave();
}

}  // namespace messenger
