#include "SDK/Messenger/Core/BuddyBizLogic.h"

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/PackData.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "base/AppLog.h"
#include "base/Data.h"
#include "base/Date.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"

namespace messenger {

namespace {


template <class Packet>
std::string packed(Packet& packet) {
    std::string out;
    packet.PackData(out);
    return out;
}

void logUnpackFailure(const char* handler, int code) { base::appLogf("%s unpack failed: %d", handler, code); }

// Asks the profile service for one user, without a delegate.
void requestProfile(const std::string& uids) {
    QELBaseDataRequest::requestWithDelegate<GetDoderedUsersProfileDataRequest>(QELBaseDataRequest::Delegate(),
                                                                               base::Json{{"uids", uids}});
}

}  // namespace

// --- search hits -----------------------------------------------------------------------------

SearchFriendInfo SearchFriendInfo::initWithSLatentContact(const SLatentContact& contact) {
    return {contact.userId, contact.nickname, contact.phoneMD5, contact.reason,
            contact.distance, contact.gender, contact.avatar, contact.signature};
}

base::Json SearchFriendInfo::toJson() const {
    return {{"userId", userId},     {"nickname", nickname}, {"phoneMD5", phoneMD5}, {"reason", reason},
            {"distance", distance}, {"gender", gender},     {"avatar", avatar},     {"signature", signature}};
}

// --- replies ---------------------------------------------------------------------------------

int BuddyAsyncCallback::operationOf(unsigned cmdId) {
    switch (cmdId) {
    case CNT_REQ_GETCONTACT: return kBuddyOpGetContacts;
    case CNT_REQ_ADDCONTACT: return kBuddyOpAdd;
    case CNT_REQ_DELCONTACT: return kBuddyOpDelete;
    case CNT_REQ_CHGCONTACT: return kBuddyOpChange;
    case CNT_REQ_ACKCONTACT: return kBuddyOpAnswer;
    case IM_REQ_SEARCHLATENTCONTACT: return kBuddyOpSearch;
    case CNT_REQ_GETGROUP: return kBuddyOpGetGroups;
    case IM_REQ_GETCONTACTSFLAG: return kBuddyOpGetFlags;
    default: return kBuddyOpNone;
    }
}

void BuddyAsyncCallback::ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) {
    base::Json info = base::Json::object();
    const std::string request = base::stringFromData(reqParam), reply = base::stringFromData(rspData);
    int result = kBuddyOk;
    switch (cmdId) {
    case CNT_REQ_GETCONTACT: result = processGetDoderedContactsResult(request, reply); break;
    case CNT_REQ_GETGROUP: result = processGetPZGroupInfoResult(request, reply); break;
    case IM_REQ_GETCONTACTSFLAG: result = processGetContactFlagResult(request, reply); break;
    case CNT_REQ_ADDCONTACT: result = processAddContactResult(request, reply, info); break;
    case CNT_REQ_DELCONTACT: result = processDelContactResult(request, reply); break;
    case CNT_REQ_CHGCONTACT: result = processChgContactResult(request, reply); break;
    case CNT_REQ_ACKCONTACT: result = processAddContactAckResult(request, reply); break;
    case IM_REQ_SEARCHLATENTCONTACT: result = processSearchFriendResult(request, reply, info); break;
    default: break;
    }
    report(operationOf(cmdId), info, result);
}

void BuddyAsyncCallback::ResponseFail(unsigned cmdId, const base::Data&, const NetError&) {
    report(operationOf(cmdId), base::Json::object(), kBuddyTransportFailed);
}

void BuddyAsyncCallback::report(int operation, const base::Json& info, int result) {
    // The delegate hears this reply once, and is let go at once.
    auto delegate = std::exchange(deleGate, nullptr);
    if (!delegate) return;
    std::optional<NetError> error;
    if (result != kBuddyOk) error = NetError{kBuddyErrorDomain, result};
    delegate->onBuddyOpResult(operation, info, error);
}

int BuddyAsyncCallback::processGetDoderedContactsResult(const std::string& request, const std::string& reply) {
    CCntRspGetContact response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processGetDoderedContactsResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyOk;
    CCntReqGetContact sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processGetDoderedContactsResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.syncFlag == sent.syncFlag) {
        BuddyBizLogic::sharedInstance()->asyncGetPNFriendsFlag();
        return kBuddyOk;
    }
    base::Json list = base::Json::array();
    for (const auto& contact : response.contacts.get())
        list.push_back({{"cntid", contact.contactId},
                        {"nickname", contact.nickname},
                        {"groupid", static_cast<uint64_t>(contact.groupId)},
                        {"md5phone", contact.md5Phone}});
    Messenger::shared()->resetDoderedContactList({{"buddyList", list}, {"timeFlag", response.syncFlag}});
    return kBuddyOk;
}

int BuddyAsyncCallback::processGetPZGroupInfoResult(const std::string& request, const std::string& reply) {
    CCntRspGetGroup response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processGetPZGroupInfoResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyRefused;
    CCntReqGetGroup sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processGetPZGroupInfoResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.groupStamp != sent.groupStamp) {
        for (const auto& group : response.groups.get())
            BuddyBizHelper::insertPZGroup(static_cast<uint64_t>(group.groupId), group.name,
                                          static_cast<uint64_t>(group.parentId), false);
        DataEnvironment::sharedDataEnvironment().saveCoreData();
        BuddyBizHelper::setPZGroupStamp(static_cast<int32_t>(response.groupStamp));
        base::NotificationCenter::defaultCenter().postNotificationName(kGetPZGroupInfo);
    }
    return kBuddyOk;
}

int BuddyAsyncCallback::processGetContactFlagResult(const std::string& request, const std::string& reply) {
    CImRspGetContactsFlag response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processGetContactFlagResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyOk;
    // Which request this answers decides what it means: one user's flag, or all friends'
    // (only the latter is a full flag sync).
    CImReqGetContactsFlag sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processGetContactFlagResult", code);
        return kBuddyUnpackFailed;
    }
    if (sent.userIds.size() == 1) {
        for (const auto& id : response.contactIds) {
            if (id != sent.userIds.front()) continue;
            auto person = BuddyBizHelper::getDoderedPersonById(id);
            if (!person) person = BuddyBizHelper::addDoderedPerson(id, 0, "", true);
            if (!person) break;
            person->setValueForKey("pz_friend", 1);
            DataEnvironment::sharedDataEnvironment().saveCoreData();
        }
        return kBuddyOk;
    }
    const std::set<std::string> flagged(response.contactIds.begin(), response.contactIds.end());
    for (const auto& person : BuddyBizHelper::getAllDoderedFriends())
        if (flagged.count(person->stringForKey("kv_id"))) person->setValueForKey("pz_friend", 1);
    BuddyBizHelper::setLatestSyncFriendsFlag(static_cast<int32_t>(std::floor(base::Date::now().seconds)));
    return kBuddyOk;
}

int BuddyAsyncCallback::processAddContactResult(const std::string& request, const std::string& reply,
                                                base::Json& info) {
    CCntRspAddContact response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processAddContactResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) {
        info["contactId"] = response.contact.contactId;
        if (response.result == 34) info["question"] = response.question;
        return static_cast<int>(response.result);
    }
    if (response.addState == 1) return kBuddyOk;
    CCntReqAddContact sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processAddContactResult", code);
        return kBuddyUnpackFailed;
    }
    const auto& contact = sent.contact;
    BuddyBizDB::sharedInstance()->addBuddy(contact.contactId, contact.nickname, contact.md5Phone,
                                           static_cast<int32_t>(response.syncFlag));
    info["friendId"] = contact.contactId;
    if (contact.contactId.size() > 8) requestProfile(contact.contactId);
    return kBuddyOk;
}

int BuddyAsyncCallback::processDelContactResult(const std::string& request, const std::string& reply) {
    CCntRspDelContact response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processDelContactResult", code);
        return kBuddyUnpackFailed;
    }
    CCntReqDelContact sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processDelContactResult", code);
        return kBuddyUnpackFailed;
    }
    // A refused delete changes nothing here either.
    if (response.result != 0) return kBuddyRefused;
    if (!sent.contactIds.empty())
        BuddyBizDB::sharedInstance()->delBuddys(sent.contactIds, static_cast<int32_t>(response.syncFlag));
    return kBuddyOk;
}

int BuddyAsyncCallback::processChgContactResult(const std::string& request, const std::string& reply) {
    CCntRspChgContact response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processChgContactResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyRefused;
    CCntReqChgContact sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processChgContactResult", code);
        return kBuddyUnpackFailed;
    }
    const auto& changes = sent.changes.get();
    if (!changes.empty() && (changes.front().changeMask & 1))
        BuddyBizDB::sharedInstance()->modifyContactNickname(changes.front().contactId, changes.front().nickname,
                                                            static_cast<int32_t>(response.syncFlag));
    return kBuddyOk;
}

int BuddyAsyncCallback::processAddContactAckResult(const std::string& request, const std::string& reply) {
    CCntRspAddContact response;
    if (int code = response.UnpackData(reply); code != 0) {
        logUnpackFailure("processAddContactAckResult", code);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyRefused;
    CCntReqAckContact sent;
    if (int code = sent.UnpackData(request); code != 0) {
        logUnpackFailure("processAddContactAckResult", code);
        return kBuddyUnpackFailed;
    }
    // The answer carries no phone hash: the friend keeps whatever hash was stored for it.
    if (sent.ackType == 0)
        BuddyBizDB::sharedInstance()->addBuddy(sent.contactId, sent.displayName, "",
                                               static_cast<int32_t>(response.syncFlag));
    return kBuddyOk;
}

int BuddyAsyncCallback::processSearchFriendResult(const std::string& request, const std::string& reply,
                                                  base::Json& info) {
    CImReqSearchLatentContact sent;
    CImRspSearchLatentContact response;
    const int requestCode = sent.UnpackData(request);
    const int replyCode = requestCode == 0 ? response.UnpackData(reply) : 0;
    if (requestCode != 0 || replyCode != 0) {
        logUnpackFailure("processSearchFriendResult", requestCode != 0 ? requestCode : replyCode);
        return kBuddyUnpackFailed;
    }
    if (response.result != 0) return kBuddyRefused;
    base::Json friends = base::Json::array();
    for (const auto& contact : response.contacts.get())
        friends.push_back(SearchFriendInfo::initWithSLatentContact(contact).toJson());
    info["friends"] = friends;
    info["actionType"] = sent.searchType;
    return kBuddyOk;
}

// --- requests --------------------------------------------------------------------------------

std::shared_ptr<BuddyBizLogic> BuddyBizLogic::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<BuddyBizLogic> instance;
    std::call_once(once, [] { instance = std::make_shared<BuddyBizLogic>(); });
    return instance;
}

uint32_t BuddyBizLogic::send(unsigned cmdId, const std::string& body, unsigned timeout,
                             std::shared_ptr<BuddyUIDelegate> delegate) {
    auto callback = std::make_shared<BuddyAsyncCallback>();
    callback->deleGate = std::move(delegate);
    const base::Data bytes(body.begin(), body.end());
    return Messenger::shared()->transport().asyncCall(cmdId, &bytes, callback, timeout);
}

bool BuddyBizLogic::asyncUpdateDoderedContactListFromServer(std::shared_ptr<BuddyUIDelegate> delegate) {
    asyncGetDoderedGroupInfo(static_cast<uint32_t>(BuddyBizHelper::getPZGroupStamp()), nullptr);
    CCntReqGetContact request;
    request.syncFlag = BuddyBizHelper::getLatestSyncDoderedFriendsFlag();
    request.contactCount = 0;
    send(CNT_REQ_GETCONTACT, packed(request), kListTimeout, std::move(delegate));
    return true;
}

uint32_t BuddyBizLogic::asyncSyncBuddyListWithServer(std::shared_ptr<BuddyUIDelegate> delegate) {
    uint32_t count = 0;
    int32_t flag = 0;
    BuddyBizDB::sharedInstance()->loadSyncFlag(count, flag);
    CCntReqGetContact request;
    request.syncFlag = static_cast<uint32_t>(flag);
    request.contactCount = count;
    return send(CNT_REQ_GETCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncGetDoderedGroupInfo(uint32_t stamp, std::shared_ptr<BuddyUIDelegate> delegate) {
    CCntReqGetGroup request;
    request.groupStamp = stamp;
    return send(CNT_REQ_GETGROUP, packed(request), kGroupTimeout, std::move(delegate));
}

void BuddyBizLogic::asyncGetPNFriendsFlag() {
    const double last = BuddyBizHelper::getLatestSyncFriendsFlag();
    if (base::Date::now().seconds - last < kFlagSyncInterval) return;
    const auto ids = BuddyBizHelper::getAllDoderedFriendIds();
    if (ids.empty()) return;
    CImReqGetContactsFlag request;
    request.userIds = ids;
    send(IM_REQ_GETCONTACTSFLAG, packed(request), kFlagTimeout, nullptr);
}

uint32_t BuddyBizLogic::asyncGetPNFriendsFlagByUserId(const std::string& userId,
                                                      std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqGetContactsFlag request;
    request.userIds = {userId};
    return send(IM_REQ_GETCONTACTSFLAG, packed(request), kFlagTimeout, std::move(delegate));
}

void BuddyBizLogic::cancelAsyncRequest(uint32_t seqId) { Messenger::shared()->transport().cancelAsyncCall(seqId); }

uint32_t BuddyBizLogic::addBuddy(const std::string& userId, const std::optional<std::string>& name, uint8_t type,
                                 const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate) {
    CCntReqAddContact request;
    request.contact.contactId = userId;
    request.contact.nickname = name.value_or("");
    request.contact.groupId = 0;
    request.addType = type;
    request.message = message;
    request.opaqueNumber = 1;
    return send(CNT_REQ_ADDCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncAddBuddy(const std::string& userId, const std::optional<std::string>& name,
                                      std::shared_ptr<BuddyUIDelegate> delegate) {
    return addBuddy(userId, name, 0, "", std::move(delegate));
}

uint32_t BuddyBizLogic::asyncAddBuddyWithMsg(const std::string& userId, const std::optional<std::string>& name,
                                             const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate) {
    return addBuddy(userId, name, 1, message, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncAddBuddyWithChat(const std::string& userId, const std::optional<std::string>& name,
                                              std::shared_ptr<BuddyUIDelegate> delegate) {
    return addBuddy(userId, name, 2, "", std::move(delegate));
}

uint32_t BuddyBizLogic::asyncAddBuddyByQAWithUid(const std::string& userId, const std::optional<std::string>& name,
                                                 const std::string& answer,
                                                 std::shared_ptr<BuddyUIDelegate> delegate) {
    return addBuddy(userId, name, 16, answer, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncDelBuddys(const std::vector<std::string>& userIds,
                                       std::shared_ptr<BuddyUIDelegate> delegate) {
    CCntReqDelContact request;
    request.contactIds = userIds;
    return send(CNT_REQ_DELCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncModifyContactNickname(const std::string& userId, const std::optional<std::string>& name,
                                                   std::shared_ptr<BuddyUIDelegate> delegate) {
    CCntReqChgContact request;
    SChgContactInfo change;
    change.changeMask = 1;
    change.contactId = userId;
    change.nickname = name.value_or("");
    request.changes = VECTOR<SChgContactInfo>(std::vector<SChgContactInfo>{change});
    return send(CNT_REQ_CHGCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncAddBuddyAck(const std::string& userId, int answer, const std::optional<std::string>& message,
                                         const std::optional<std::string>& myName,
                                         std::shared_ptr<BuddyUIDelegate> delegate) {
    CCntReqAckContact request;
    request.ackType = answer == 0 ? 0 : 1;
    request.contactId = userId;
    request.opaqueNumber = 0;
    if (myName) request.displayName = *myName;
    if (message) request.message = *message;
    return send(CNT_REQ_ACKCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncSearchFriendsWithType(uint32_t type, double longitude, double latitude,
                                                   std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqSearchLatentContact request;
    request.searchType = type;
    request.longitude = longitude;
    request.latitude = latitude;
    return send(IM_REQ_SEARCHLATENTCONTACT, packed(request), kListTimeout, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncGetPotentialFriends(std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(8, 0, 0, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncGetNearbyPersons(double longitude, double latitude,
                                              std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(9, longitude, latitude, std::move(delegate));
}

uint32_t BuddyBizLogic::asyncGetPersonsByClick(double longitude, double latitude,
                                               std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(10, longitude, latitude, std::move(delegate));
}

void BuddyBizLogic::clearLocationInfoWithDelegate(std::shared_ptr<BuddyUIDelegate> delegate) {
    asyncSearchFriendsWithType(3, 0, 0, std::move(delegate));
}

namespace {

std::map<std::string, std::string> snapshotOf(const std::vector<base::Json>& entries) {
    std::map<std::string, std::string> map;
    for (const auto& entry : entries)
        map[base::jsonString(entry, "phone")] = base::jsonString(entry, "mail") + base::jsonString(entry, "name");
    return map;
}

}  // namespace

void BuddyBizLogic::saveLocalAddressbook(const std::vector<base::Json>& entries) {
    CPackData pack;
    std::string out;
    pack.ResetOutBuff(out);
    try {
        pack << uint8_t(1) << snapshotOf(entries);
    } catch (...) {
        return;  // more people than one map field holds: no snapshot
    }
    DataEnvironment::sharedDataEnvironment().saveAddressbooks(base::Data(out.begin(), out.end()));
}

bool BuddyBizLogic::isSameWithSavedAddressbook(const std::vector<base::Json>& entries) {
    if (entries.empty()) return true;
    auto saved = DataEnvironment::sharedDataEnvironment().getSavedAddressbooks();
    if (!saved) return false;
    const std::string bytes(saved->begin(), saved->end());  // the reader keeps a pointer to it
    CPackData pack;
    pack.ResetInBuff(bytes);
    std::map<std::string, std::string> stored;
    try {
        pack.readFieldCount(1);
        pack >> stored;
    } catch (...) {
        return false;
    }
    return stored == snapshotOf(entries);
}

std::string BuddyBizLogic::getBuddyBizLogicErrorInfoString(int code) {
    switch (code) {
    case 1: return "不能重复发送验证消息";
    case 3: return "添加好友人数已达上限！";
    case 4: return "今日添加好友人数已达上限，请明天再试。";
    case 5: return "对方需要验证";
    case 9: return "对方拒绝任何人加为好友";
    case 32: return "问题回答错误";
    case 34: return "对方需要回答验证问题";
    case -2: return "操作超时";
    case -1: return "无网络连接，请联网后重试";
    default: return "发生未知错误(" + std::to_string(code) + ")";
    }
}

void BuddyBizLogic::showBuddyBizLogicErrorInfoByAlert(int code) {
    ui::AlertView::create(code == 1 ? "" : "操作失败", getBuddyBizLogicErrorInfoString(code), nullptr, "确定")->show();
}

// --- the list's writer -----------------------------------------------------------------------

std::shared_ptr<BuddyBizDB> BuddyBizDB::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<BuddyBizDB> instance;
    std::call_once(once, [] { instance = std::make_shared<BuddyBizDB>(); });
    return instance;
}

void BuddyBizDB::loadSyncFlag(uint32_t& count, int32_t& flag) {
    count = static_cast<uint32_t>(BuddyBizHelper::getDoderedFriendCount());
    flag = BuddyBizHelper::getLatestSyncFriendsFlag();
}

void BuddyBizDB::loadSyncDoderedFlag(uint32_t& count, uint32_t& flag) {
    count = static_cast<uint32_t>(BuddyBizHelper::getDoderedFriendCount());
    flag = BuddyBizHelper::getLatestSyncDoderedFriendsFlag();
}

std::vector<std::string> BuddyBizDB::resetDoderedContactList(uint32_t, const base::Json& entries) {
    std::map<uint64_t, ManagedObjectPtr> groups;
    for (const auto& group : BuddyBizHelper::getAllDoderedGroups())
        if (!group->valueForKey("gid").isNull()) groups[static_cast<uint64_t>(group->integerForKey("gid"))] = group;
    std::map<std::string, ManagedObjectPtr> persons;
    for (const auto& person : BuddyBizHelper::getAllDoderedPersons()) {
        person->setValueForKey("isFriend", false);
        persons[person->stringForKey("kv_id")] = person;
    }
    std::vector<std::string> applied;
    if (entries.is_array())
        for (const auto& entry : entries) {
            const std::string id = base::jsonString(entry, "cntid");
            if (id.size() <= 8) continue;
            std::string nick = base::jsonString(entry, "nickname");
            if (nick.empty()) nick = id.substr(8);
            const auto group = entry.contains("groupid") && entry["groupid"].is_number()
                                   ? entry["groupid"].get<uint64_t>() : 0;
            auto known = persons.find(id);
            BuddyBizHelper::addDoderedFriend(id, nick, group, base::jsonString(entry, "md5phone"), false,
                                             known == persons.end() ? nullptr : known->second, groups);
            applied.push_back(id);
        }
    DataEnvironment::sharedDataEnvironment().saveCoreData();
    BuddyBizLogic::sharedInstance()->asyncGetPNFriendsFlag();
    return applied;
}

void BuddyBizDB::addBuddy(const std::string& userId, const std::string& name, const std::string& md5Phone,
                          int32_t flag) {
    BuddyBizHelper::addFriendWithFlag(userId, name, md5Phone, flag);
}

void BuddyBizDB::delBuddys(const std::vector<std::string>& userIds, int32_t) {
    for (const auto& id : userIds) BuddyBizHelper::deleteFriend(id);
}

void BuddyBizDB::modifyContactNickname(const std::string& userId, const std::string& name, int32_t flag) {
    BuddyBizHelper::modifyFriendNicknameWithFlag(userId, name, flag);
}

}  // namespace messenger
