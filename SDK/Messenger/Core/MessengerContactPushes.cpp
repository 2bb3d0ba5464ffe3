// The messenger core's contact pushes: contact operations and friend recommendations (as
// operation tips, or as offline entries), and users' profiles stored from the profile service.
#include "SDK/Messenger/Core/Messenger.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "SDK/Messenger/MessagePackets.h"
#include "base/Date.h"
#include "base/Exception.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"

namespace messenger {

namespace {

constexpr int64_t kOfflineContactOperation = 1, kOfflineFriendRecommend = 5;
constexpr char kProfileSitePrefix[] = "rorivoru";

// Tip texts, each with the other user's nickname in front.
constexpr char kAcceptedText[] = " \u540C\u610F\u4E86\u4F60\u52A0\u597D\u53CB\u7684\u8BF7\u6C42\uFF0C\u73B0\u5728\u53EF\u4EE5\u6C9F\u901A\u4E86";
constexpr char kAddedYouText[] = " \u628A\u4F60\u52A0\u4E3A\u4E86\u597D\u53CB\uFF0C\u73B0\u5728\u53EF\u4EE5\u6C9F\u901A\u4E86";
constexpr char kBecameFriendsText[] = " \u548C\u4F60\u6210\u4E3A\u4E86\u597D\u53CB\uFF0C\u73B0\u5728\u53EF\u4EE5\u6C9F\u901A\u4E86";

uint32_t serverNow() {
    return static_cast<uint32_t>(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
}

bool saveStore() { return DataEnvironment::sharedDataEnvironment().saveCoreData(); }

// The system session's status for a new message, raising its unread count unless it is open.
int systemMessageStatus(Messenger& core, const ManagedObjectPtr& session) {
    if (core.curDoderedSessionId() == std::optional<std::string>(kSystemSessionId)) return kMsgRead;
    session->setValueForKey("unreadCount", session->integerForKey("unreadCount") + 1);
    return kMsgUnread;
}

// Removes a user's earlier messages of `types` from the system session (only the first when
// `firstOnly`), lowering the unread count for unread ones (never below 0).
void removeEarlier(const ManagedObjectPtr& session, const std::string& uid, std::set<int64_t> types, bool firstOnly) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return;
    for (const auto& message : session->objectsForKey("messages")) {
        if (message->stringForKey("senderId") != uid || !types.count(message->integerForKey("type"))) continue;
        if (message->boolForKey("unread"))
            session->setValueForKey("unreadCount", std::max<int64_t>(0, session->integerForKey("unreadCount") - 1));
        if (session->objectForKey("latestMessage") == message) session->setObjectForKey("latestMessage", nullptr);
        context->deleteObject(message);
        if (firstOnly) return;
    }
}

ManagedObjectPtr oneToOneSession(const std::string& uid, const std::string& nick, bool* created = nullptr) {
    auto& util = MessengerUtil::shareInstance();
    if (auto session = util.getDoderedSessionById(uid)) return session;
    if (created) *created = true;
    return util.insertDoderedSession(kSessionTypeChat, uid, nick, false);
}

void insertTip(const ManagedObjectPtr& session, const std::string& uid, const std::string& text) {
    if (!session) return;
    MessengerUtil::Insert tip;
    tip.type = kMsgTypeNotice;
    tip.content = text;
    tip.status = kMsgRead;
    tip.time = base::Date(serverNow());
    tip.senderId = uid;
    MessengerUtil::shareInstance().insertDoderedMessage(tip, session, true);
}

void requestProfiles(const std::string& uids) {
    QELBaseDataRequest::requestWithDelegate<GetDoderedUsersProfileDataRequest>(QELBaseDataRequest::Delegate(),
                                                                               base::Json{{"uids", uids}});
}

}  // namespace

void Messenger::doIMNotifyCmdOperationTipForContact(const std::string& tipData) {
    SNotifyContactOperate notice;
    if (unpackNested(tipData, notice) == 0) processNotifyContactOperation(notice, serverNow(), true);
}

void Messenger::doIMNotifyCmdOperationTipForFriendRecommend(const std::string& tipData) {
    SFriendRecommendList list;
    if (unpackNested(tipData, list) == 0) processNotifyFriendRecommend(list, serverNow(), true);
}

bool Messenger::processOfflineContactEntry(int64_t type, const std::string& data, uint32_t sendTime) {
    if (type == kOfflineContactOperation) {
        SNotifyContactOperate notice;
        if (unpackNested(data, notice) == 0) processNotifyContactOperation(notice, sendTime, false);
        return true;
    }
    if (type == kOfflineFriendRecommend) {
        SFriendRecommendList list;
        if (unpackNested(data, list) == 0) processNotifyFriendRecommend(list, sendTime, false);
        return true;
    }
    return false;
}

void Messenger::processNotifyContactOperation(const SNotifyContactOperate& notice, uint32_t sendTime, bool live) {
    const std::string& uid = notice.contactId;
    const std::string& nick = notice.nickname;
    auto self = shared_from_this();
    auto& logic = *BuddyBizLogic::sharedInstance();
    auto& util = MessengerUtil::shareInstance();
    switch (notice.operation) {
    case 1: {  // an add request
        if (!BuddyBizHelper::getDoderedPersonById(uid)) {
            BuddyBizHelper::addDoderedPerson(uid, 0, nick, false);
            logic.asyncGetPNFriendsFlagByUserId(uid, self);
        }
        auto session = util.getSystemSessionById(kSystemSessionId);
        if (!session) return;
        const int status = systemMessageStatus(*this, session);
        removeEarlier(session, uid, {kMsgTypeFriendRequest, kMsgTypeNotice}, false);
        MessengerUtil::Insert request;
        request.type = kMsgTypeFriendRequest;
        request.content = notice.detail;
        request.status = status;
        request.time = base::Date(sendTime);
        request.senderId = uid;
        bool inserted = false;
        auto message = util.insertDoderedMessage(request, session, live, &inserted);
        if (!message) return;
        message->setValueForKey("reserve", BuddyBizHelper::isPZFriend(uid) ? "2" : "0");
        session->setObjectForKey("latestMessage", message);
        if (live) saveStore();
        if (inserted && live) util.playMessageSoundAndVibrate();
        return;
    }
    case 2: {  // the other user accepted the user's request
        auto person = BuddyBizHelper::getDoderedPersonById(uid);
        if (!person) {
            person = BuddyBizHelper::addDoderedPerson(uid, 1, nick, false);
            logic.asyncGetPNFriendsFlagByUserId(uid, self);
        }
        if (!person) return;
        person->setValueForKey("kvnick", nick);
        person->setValueForKey("isFriend", true);
        person->setValueForKey("pz_friend", 1);
        if (auto group = BuddyBizHelper::getPZGroup(0)) person->setObjectForKey("group", group);
        insertTip(oneToOneSession(uid, nick), uid, nick + kAcceptedText);
        base::NotificationCenter::defaultCenter().postNotificationName(kNotificationAcceptAddRequest, person);
        return;
    }
    case 4: {  // the other user added the user
        bool created = false;
        auto session = oneToOneSession(uid, nick, &created);
        if (created) {
            auto person = BuddyBizHelper::getDoderedPersonById(uid);
            if (!person || person->valueForKey("pz_friend").isNull()) logic.asyncGetPNFriendsFlagByUserId(uid, self);
        }
        insertTip(session, uid, nick + kAddedYouText);
        saveStore();
        return;
    }
    case 5: {  // the two became friends
        SContactAddNotify added;
        SContactInfo entry;
        if (unpackNested(notice.detail, added) != 0 || unpackNested(added.contactRecord, entry) != 0) return;
        BuddyBizHelper::addFriend(uid, nick, entry.md5Phone);
        insertTip(oneToOneSession(uid, nick), uid, nick + kBecameFriendsText);
        uint32_t count = 0;
        int32_t flag = 0;
        BuddyBizDB::sharedInstance()->loadSyncFlag(count, flag);
        if (flag != -1) logic.asyncUpdateDoderedContactListFromServer(nullptr);
        return;
    }
    case 7:  // the list changed
        logic.asyncUpdateDoderedContactListFromServer(nullptr);
        return;
    default:
        return;
    }
}

void Messenger::processNotifyFriendRecommend(const SFriendRecommendList& list, uint32_t sendTime, bool live) {
    auto self = shared_from_this();
    auto& util = MessengerUtil::shareInstance();
    std::string newIds;
    for (const auto& item : list.items.get()) {
        auto person = BuddyBizHelper::getDoderedPersonById(item.userId);
        if (!person) {
            person = BuddyBizHelper::addDoderedPerson(item.userId, 0, item.nickname, false, false);
            BuddyBizLogic::sharedInstance()->asyncGetPNFriendsFlagByUserId(item.userId, self);
            newIds += item.userId + ",";
        }
        if (person) {
            person->setValueForKey("avatar", item.avatar);
            person->setValueForKey("md5_phone", item.md5Phone);
            if (item.relation == 0) person->setValueForKey("isFriend", true);
        }
        auto session = util.getSystemSessionById(kSystemSessionId);
        if (!session) continue;
        const int status = systemMessageStatus(*this, session);
        removeEarlier(session, item.userId, {kMsgTypeFriendRecommend}, true);
        MessengerUtil::Insert recommendation;
        recommendation.type = kMsgTypeFriendRecommend;
        recommendation.content = item.message;
        recommendation.status = status;
        recommendation.time = base::Date(sendTime);
        recommendation.senderId = item.userId;
        auto message = util.insertDoderedMessage(recommendation, session, live);
        if (!message) continue;
        message->setValueForKey("reserve", BuddyBizHelper::isPZFriend(item.userId) ? "2" : "0");
        session->setObjectForKey("latestMessage", message);
        if (live) saveStore();
    }
    if (!newIds.empty()) requestProfiles(newIds);
    if (live) util.playMessageSoundAndVibrate();
}

void Messenger::updateLocalPZPersonsInfosInBackground(const base::Json& reply) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto& stack = PNManagedObjectContextManager::sharePNManagedObjectContextManager();
    PNManagedObjectContextManager::DealBracket bracket;
    try {
        const auto& users = base::jsonArray(base::jsonObject(reply, "data"), "users");
        if (users.is_array())
            for (const auto& user : users) {
                if (needAbandonBackGroundTask()) {
                    // Stopped: nothing of this reply reaches the store.
                    stack.discardManagedObjectContextForOtherThread();
                    return;
                }
                if (!user.is_object()) continue;
                base::Json entry = user;
                std::string id = base::jsonString(user, "kv_id");
                if (id.empty()) continue;
                // Profile ids come without the site prefix; one that has it already keeps it.
                if (id.rfind(kProfileSitePrefix, 0) != 0) id = kProfileSitePrefix + id;
                entry["kv_id"] = id;
                auto person = BuddyBizHelper::getDoderedPersonById(id);
                if (!person) person = BuddyBizHelper::addDoderedPerson(id, 0, "", false);
                if (!person) continue;
                entry.erase("kvnick");  // the nickname is not the profile's to change
                setValuesForKeysWithJSONDictionary(*person, entry, &personReplyAttributes());
                person->setValueForKey("profileLatestUpdate", static_cast<int64_t>(std::floor(base::Date::now().seconds)));
                person->setValueForKey("profileHasUpdated", true);
                if (const auto md5 = person->stringForKey("md5_phone"); !md5.empty())
                    if (auto name = environment.getNameByPhoneFromAddrbook(md5)) person->setValueForKey("comments", *name);
                BuddyBizHelper::setPZPersonSectionAndSortKey(person);
            }
    } catch (const base::Exception& exception) {
        Utils::debugErroInfo("updateLocalPZPersonsInfosInBackground processed exception:" + exception.reason());
        stack.discardManagedObjectContextForOtherThread();
        return;
    }
    environment.saveCoreData();
}

void Messenger::updateLocalPZPersonsInfosWithData(const base::Json& reply) {
    if (!reply.is_object() || reply.empty()) return;
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, reply] {
        if (auto core = weak.lock()) core->updateLocalPZPersonsInfosInBackground(reply);
    });
}

}  // namespace messenger
