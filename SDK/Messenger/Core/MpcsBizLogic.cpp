#include "SDK/Messenger/Core/MpcsBizLogic.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/RoomPackets.h"
#include "base/Data.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace messenger {

namespace {

constexpr unsigned kRoomInfoTimeout = 30, kRoomTimeout = 5;
constexpr char kLeftText[] = " \u79BB\u5F00\u4E86\u7FA4\u804A";
constexpr char kInvitedText[] = " \u9080\u8BF7 ";
constexpr char kJoinedText[] = " \u52A0\u5165\u4E86\u7FA4\u804A";


uint32_t sendRoom(unsigned cmd, const std::string& body, unsigned timeout, std::shared_ptr<AsyncCallbackBase> callback) {
    const base::Data bytes(body.begin(), body.end());
    return Messenger::shared()->transport().asyncCall(cmd, &bytes, std::move(callback), timeout);
}

std::shared_ptr<MpcsAsyncCallback> callbackFor(std::shared_ptr<UIMpcsDelegate> delegate) {
    auto callback = std::make_shared<MpcsAsyncCallback>();
    callback->deleGate = std::move(delegate);
    return callback;
}

ManagedObjectPtr roomSession(const std::string& roomId) {
    auto core = Messenger::shared();
    if (core->curDoderedSessionId() == std::optional<std::string>(roomId) && core->currentDoderedSession())
        return core->currentDoderedSession();
    return MessengerUtil::shareInstance().getDoderedSessionById(roomId);
}

void postMembersChanged(const ManagedObjectPtr& session) {
    base::NotificationCenter::defaultCenter().postNotificationName(kMultiChatMemberChanged, session);
}

void requestProfiles(const std::vector<std::string>& ids) {
    std::string uids;
    for (const auto& id : ids) uids += id + ",";
    QELBaseDataRequest::requestWithDelegate<GetDoderedUsersProfileDataRequest>(QELBaseDataRequest::Delegate(),
                                                                               base::Json{{"uids", uids}, {"lite_flag", 1}});
}

base::Json membersOf(const VECTOR<SRoomUserInfo>& members) {
    base::Json map = base::Json::object();
    for (const auto& member : members.get()) map[member.userId] = member.nickname;
    return map;
}

VECTOR<SRoomUserInfo> usersOf(const std::map<std::string, std::string>& users) {
    std::vector<SRoomUserInfo> list;
    for (const auto& [id, nick] : users) list.push_back({id, nick});
    return VECTOR<SRoomUserInfo>(list);
}

// Whether the room already holds this message: the server's room messages carry no id of
// their own, so sender, send time and text name them.
bool roomHolds(const ManagedObjectPtr& session, const std::string& sender, double time, const std::string& content) {
    const std::string senderId = DataEnvironment::getPNIdFromPZId(sender);
    for (const auto& message : session->objectsForKey("messages"))
        if (message->stringForKey("senderId") == senderId && message->stringForKey("content") == content &&
            std::fabs(message->valueForKey("time").toDate().seconds - time) < 0.5)
            return true;
    return false;
}

}  // namespace

// --- requests --------------------------------------------------------------------------------

std::shared_ptr<MpcsBizLogic> MpcsBizLogic::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<MpcsBizLogic> instance;
    std::call_once(once, [] { instance = std::make_shared<MpcsBizLogic>(); });
    return instance;
}

std::shared_ptr<MpcsBizDB> MpcsBizDB::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<MpcsBizDB> instance;
    std::call_once(once, [] { instance = std::make_shared<MpcsBizDB>(); });
    return instance;
}

void MpcsBizLogic::asyncCreateMpcsRoom(const std::map<std::string, std::string>& members,
                                       const std::optional<std::string>& name, std::shared_ptr<UIMpcsDelegate> delegate) {
    CMpcsReqCreateroom request;
    request.roomName = name.value_or("");
    request.members = usersOf(members);
    std::string body;
    request.PackData(body);
    sendRoom(MPCS_REQ_CREATEROOM, body, kRoomTimeout, callbackFor(std::move(delegate)));
}

void MpcsBizLogic::asyncInviteJoinMpcsRoot(const std::string& roomId, const std::map<std::string, std::string>& users,
                                           std::shared_ptr<UIMpcsDelegate> delegate) {
    CMpcsReqInviteroom request;
    request.roomId = roomId;
    request.members = usersOf(users);
    std::string body;
    request.PackData(body);
    sendRoom(MPCS_REQ_INVITEROOM, body, kRoomTimeout, callbackFor(std::move(delegate)));
}

void MpcsBizLogic::asyncExitMpcsRoot(const std::string& roomId, std::shared_ptr<UIMpcsDelegate> delegate) {
    CMpcsReqExitroom request;
    request.roomId = roomId;
    std::string body;
    request.PackData(body);
    sendRoom(MPCS_REQ_EXITROOM, body, kRoomTimeout, callbackFor(std::move(delegate)));
}

void MpcsBizLogic::asyncGetMpcsRoomInfo(const std::string& roomId, int64_t memFlag, int64_t msgFlag,
                                        std::shared_ptr<UIMpcsDelegate> delegate) {
    CMpcsReqGetroominfo request;
    request.roomId = roomId;
    request.memberTimeFlag = memFlag;
    request.messageTimeFlag = msgFlag;
    std::string body;
    request.PackData(body);
    sendRoom(MPCS_REQ_GETROOMINFO, body, kRoomInfoTimeout, callbackFor(std::move(delegate)));
}

// --- replies ---------------------------------------------------------------------------------

void MpcsAsyncCallback::report(int type, int result, const ManagedObjectPtr& session, const base::Json& info) {
    auto delegate = std::exchange(deleGate, nullptr);
    if (!delegate) return;
    std::optional<NetError> error;
    if (result != 0) error = NetError{kBuddyErrorDomain, result};
    delegate->onMpcsOpResult(session, type, error, info);
}

void MpcsAsyncCallback::ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) {
    const std::string request = base::stringFromData(reqParam), reply = base::stringFromData(rspData);
    ManagedObjectPtr session;
    switch (cmdId) {
    case MPCS_REQ_CREATEROOM: {
        const auto info = processCreateMpcsResult(request, reply, session);
        return report(0, info.value("result", 0), session, info);
    }
    case MPCS_REQ_EXITROOM: return report(1, processExitMpcsResult(request, reply), nullptr, base::Json::object());
    case MPCS_REQ_GETROOMINFO: {
        const int result = processGetMpcsRoomInfo(request, reply);
        return report(2, result, nullptr, base::Json::object());
    }
    case MPCS_REQ_INVITEROOM: {
        const auto info = processInviteMpcsResult(request, reply, session);
        return report(3, info.value("result", 0), session, info);
    }
    default: return;
    }
}

void MpcsAsyncCallback::ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError&) {
    if (cmdId == MPCS_REQ_GETROOMINFO && retries_ < kRoomInfoRetries) {
        // Sent again after a pause that doubles each time, a bounded number of times.
        ++retries_;
        const double pause = 0.5 * double(1 << (retries_ - 1));
        auto self = shared_from_this();
        const std::string body = base::stringFromData(reqParam);
        base::RunLoop::main().postDelayed(pause, [self, body] { sendRoom(MPCS_REQ_GETROOMINFO, body, kRoomInfoTimeout, self); });
        return;
    }
    const int type = cmdId == MPCS_REQ_CREATEROOM ? 0 : cmdId == MPCS_REQ_EXITROOM ? 1 : cmdId == MPCS_REQ_GETROOMINFO ? 2
                     : cmdId == MPCS_REQ_INVITEROOM ? 3 : -1;
    if (type >= 0) report(type, -1, nullptr, base::Json::object());
}

base::Json MpcsAsyncCallback::processCreateMpcsResult(const std::string&, const std::string& reply, ManagedObjectPtr& session) {
    base::Json info = {{"result", 0}};
    CMpcsRspCreateroom response;
    if (response.UnpackData(reply) != 0) {
        info["result"] = -3;
        return info;
    }
    if (response.result != 0) {
        info["result"] = response.result;
        info["retMsg"] = response.retMsg;
        return info;
    }
    std::vector<std::string> added;
    session = MessengerUtil::shareInstance().createMpcsSession(
        response.roomId, response.room.roomName, kSessionTypeRoom, membersOf(response.room.members),
        response.room.memberTimeFlag, true, &added);
    if (!session) {
        info["result"] = -3;
        return info;
    }
    if (!added.empty()) requestProfiles(added);
    return info;
}

base::Json MpcsAsyncCallback::processInviteMpcsResult(const std::string& request, const std::string& reply,
                                                      ManagedObjectPtr& session) {
    base::Json info = {{"result", 0}};
    CMpcsRspInviteroom response;
    if (response.UnpackData(reply) != 0) {
        info["result"] = -3;
        return info;
    }
    if (response.result != 0) {
        info["result"] = response.result;
        info["retMsg"] = response.retMsg;
        return info;
    }
    CMpcsReqInviteroom sent;
    if (sent.UnpackData(request) != 0) return info;
    session = MessengerUtil::shareInstance().getDoderedSessionById(sent.roomId);
    if (!session) return info;
    MessengerUtil::shareInstance().updateMpcsSessionMember(session, membersOf(sent.members), response.memberTimeFlag);
    postMembersChanged(session);
    return info;
}

int MpcsAsyncCallback::processExitMpcsResult(const std::string& request, const std::string& reply) {
    CMpcsRspExitroom response;
    if (response.UnpackData(reply) != 0) return -3;
    if (response.result != 0) return -4;
    CMpcsReqExitroom sent;
    if (sent.UnpackData(request) == 0) MessengerUtil::shareInstance().removePZSessionById(sent.roomId);
    return 0;
}

int MpcsAsyncCallback::processGetMpcsRoomInfo(const std::string&, const std::string& reply) {
    CMpcsRspGetroominfo response;
    if (response.UnpackData(reply) != 0) return -3;
    if (response.result != 0) return -4;
    auto& util = MessengerUtil::shareInstance();
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto core = Messenger::shared();
    const std::string roomId = response.roomId;
    const auto& room = response.room;
    auto session = roomSession(roomId);
    std::vector<std::string> added;
    const auto& members = room.members.get();
    if (session && !members.empty()) {
        for (const auto& member : session->objectsForKey("members")) session->removeObjectForKey("members", member);
        for (const auto& member : members) {
            auto person = BuddyBizHelper::getDoderedPersonById(member.userId);
            if (person) {
                person->setValueForKey("kvnick", member.nickname);
            } else {
                person = BuddyBizHelper::addDoderedPerson(member.userId, 0, member.nickname, false, false);
                added.push_back(member.userId);
            }
            if (person) session->addObjectForKey("members", person);
        }
        postMembersChanged(session);
    } else if (!session) {
        session = util.createMpcsSession(roomId, room.roomName, kSessionTypeRoom, membersOf(room.members),
                                         room.memberTimeFlag, false, &added);
        if (!session) return -3;
    }
    int unread = 0;
    bool sound = false, anyMessage = false;
    int64_t latestId = 0;
    std::string latestSender;
    const std::string own = environment.getUserId();
    for (const auto& message : room.messages.get()) {
        if (message.kind != 0) continue;
        anyMessage = true;
        latestId = util.createMessageId();
        latestSender = message.senderId;
        if (DataEnvironment::getPNIdFromPZId(message.senderId) == own || message.senderId == own) continue;
        SMessageBody body;
        if (unpackNested(message.body, body) != 0 || body.items.get().empty()) continue;
        const auto& item = body.items.get().front();
        const double time = static_cast<double>(message.sendTime);
        if (roomHolds(session, message.senderId, time, item.content)) continue;
        MessengerUtil::Insert insert;
        insert.type = item.type;
        insert.content = item.content;
        insert.status = kMsgUnread;
        insert.time = base::Date(time);
        insert.messageId = latestId;
        insert.senderId = message.senderId;
        insert.fileSize = item.fileSize;
        insert.duration = item.duration;
        insert.imagePreviewURL = item.previewUrl;
        bool inserted = false;
        if (item.type == kMsgTypeLocation) {
            std::vector<std::string> parts;
            size_t start = 0;
            for (size_t comma; (comma = item.content.find(',', start)) != std::string::npos; start = comma + 1)
                parts.push_back(item.content.substr(start, comma - start));
            parts.push_back(item.content.substr(start));
            // A place needs longitude, latitude and name; without them nothing is stored or counted.
            if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) continue;
            insert.content = "";
            util.insertDoderedLocationMessage(insert, session, std::atof(parts[0].c_str()), std::atof(parts[1].c_str()),
                                              parts[2], false, &inserted);
        } else {
            util.insertDoderedMessage(insert, session, false, &inserted);
        }
        if (inserted) {
            sound = true;
            ++unread;
        }
    }
    if (sound) util.playMessageSoundAndVibrate();
    if (core->curDoderedSessionId() != std::optional<std::string>(roomId))
        session->setValueForKey("unreadCount", session->integerForKey("unreadCount") + unread);
    if (!members.empty() || anyMessage) {
        // A reply without a message mark keeps the stored one, so the history is not fetched again.
        if (room.messageTimeFlag != 0) session->setValueForKey("latestMessageTimeFlag", room.messageTimeFlag);
        session->setValueForKey("latestMemberInfoTimeFlag", room.memberTimeFlag);
        environment.saveCoreData();
        auto notice = std::make_shared<base::Json>(
            base::Json{{"messageId", latestId}, {"senderId", latestSender}, {"sessionId", roomId}});
        if (!anyMessage) *notice = base::Json{{"messageId", 0}};
        base::DispatchQueue::main()->async([notice] {
            base::NotificationCenter::defaultCenter().postNotificationName(kNotificationNewMessage, notice);
        });
    }
    requestProfiles(added);
    postMembersChanged(session);
    return 0;
}

// --- the core's room pushes ------------------------------------------------------------------

void Messenger::asyncGetMpcsRoomInfo(const std::string& roomId) {
    auto session = roomSession(roomId);
    const int64_t memberFlag = session ? session->integerForKey("latestMemberInfoTimeFlag") : 0;
    const int64_t messageFlag = session ? session->integerForKey("latestMessageTimeFlag") : 0;
    MpcsBizLogic::sharedInstance()->asyncGetMpcsRoomInfo(roomId, memberFlag, messageFlag, nullptr);
}

void Messenger::doMPCSNotifyCmdCreateRoom(const base::Data& body) {
    CMpcsNtfCreateroom push;
    if (push.UnpackData(base::stringFromData(body)) == 0) asyncGetMpcsRoomInfo(push.roomId);
}

void Messenger::doMPCSNotifyCmdMessage(const base::Data& body) {
    CMpcsNtfMessage push;
    if (push.UnpackData(base::stringFromData(body)) == 0 && push.kind == 0) asyncGetMpcsRoomInfo(push.roomId);
}

void Messenger::doMPCSNotifyCmdUsersts(const base::Data& body) {
    CMpcsNtfUsersts push;
    if (push.UnpackData(base::stringFromData(body)) != 0) return;
    if (auto session = MessengerUtil::shareInstance().getDoderedSessionById(push.roomId)) {
        session->setValueForKey("latestMemberInfoTimeFlag", push.memberTimeFlag);
        auto person = BuddyBizHelper::getDoderedPersonById(push.userId);
        if (!person) {
            person = BuddyBizHelper::addDoderedPerson(push.userId, 0, "", false);
            if (person) person->setValueForKey("kvnick", push.nickname);
        }
        std::string text;
        if (push.left != 0) {
            text = BuddyBizHelper::getPZPersonDisplayName(person) + kLeftText;
            if (person) session->removeObjectForKey("members", person);
        } else {
            const std::string nick = push.nickname.empty() ? BuddyBizHelper::getPZPersonDisplayName(person) : push.nickname;
            text = BuddyBizHelper::getPZPersonDisplayNameById(push.operatorId) + kInvitedText + nick + kJoinedText;
            if (person) session->addObjectForKey("members", person);
        }
        MessengerUtil::Insert notice;
        notice.type = kMsgTypeNotice;
        notice.content = text;
        notice.status = kMsgRead;
        notice.time = base::Date(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
        notice.senderId = push.roomId;
        MessengerUtil::shareInstance().insertDoderedMessage(notice, session, false);
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    }
    asyncGetMpcsRoomInfo(push.roomId);
}

}  // namespace messenger
