#include "SDK/Messenger/Core/Transmitter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/RoomPackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/AppLog.h"
#include "base/DispatchQueue.h"

namespace messenger {

namespace {

using Object = Transmitter::Object;

std::mutex transmitterMutex;
std::shared_ptr<Transmitter> sharedTransmitter;

// "%f,%f,%@" of a place: six decimals each, the name as it is.
std::string sentLocationContent(double longitude, double latitude, const std::string& name) {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%f,%f,", longitude, latitude);
    return numbers + name;
}

// The one item a stored message goes out as.
SMsgItem sentItemOf(const Object& message) {
    SMsgItem item;
    item.type = static_cast<uint8_t>(message->integerForKey("type"));
    if (item.type == kMsgTypeLocation) {
        auto place = message->objectForKey("location");
        if (place)
            item.content = sentLocationContent(place->doubleForKey("longitude"), place->doubleForKey("latitude"),
                                           place->stringForKey("name"));
        return item;
    }
    const auto content = message->valueForKey("content");
    item.content = content.isString() ? content.toString() : "";
    item.previewUrl = message->stringForKey("imagePreviewURL");
    item.fileSize = static_cast<uint32_t>(message->integerForKey("fileSize"));
    item.duration = static_cast<uint32_t>(message->integerForKey("duration"));
    return item;
}

std::string sentBodyOf(const Object& message) {
    return packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{sentItemOf(message)})));
}

std::vector<int64_t> pendingEntryOf(const Object& message) {
    const int64_t id = message->valueForKey("messageId").toInt64();
    auto session = message->objectForKey("session");
    const int type = session ? int(session->integerForKey("type")) : -1;
    if (type == kSessionTypeChat) return {id, 0};
    if (type == kSessionTypeRoom) return {id, 1};
    return {id};
}

}  // namespace

Transmitter& Transmitter::shareInstance() { return *shared(); }

std::shared_ptr<Transmitter> Transmitter::shared() {
    std::lock_guard lock(transmitterMutex);
    if (!sharedTransmitter) {
        sharedTransmitter.reset(new Transmitter());
        sharedTransmitter->setup();
    }
    return sharedTransmitter;
}

Transmitter::Transmitter() : workQueue_(base::DispatchQueue::create(kWorkQueueLabel)) {}

void Transmitter::setup() {
    std::weak_ptr<Transmitter> weak = weak_from_this();
    logoutObserver_ = base::NotificationCenter::defaultCenter().addObserverForName(
        kPNNotificationLogout, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->onUserManualLogout();
        });
}

Transmitter::~Transmitter() { base::NotificationCenter::defaultCenter().removeObserver(logoutObserver_); }

void Transmitter::performOnWorkQueue(std::function<void()> work) { workQueue_->async(std::move(work)); }

// --- store and send ---------------------------------------------------------------------------

Object Transmitter::storeOutgoing(int type, const std::string& content, const Object& session, const double* place,
                                  const std::string& placeName) {
    if (!session) return nullptr;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    MessengerUtil::Insert insert;
    insert.type = type;
    insert.content = content;
    insert.status = kMsgSending;
    insert.outgoing = true;
    insert.time = base::Date(environment.getServerUTCTime());
    insert.senderId = environment.getUserId();
    insert.imagePreviewURL = "";
    auto& util = MessengerUtil::shareInstance();
    if (place) return util.insertDoderedLocationMessage(insert, session, place[1], place[0], placeName, true);
    return util.insertDoderedMessage(insert, session, true);
}

void Transmitter::sendBySessionType(const Object& message, const Object& session) {
    if (!message || !session) return;
    const int type = int(session->integerForKey("type"));
    if (type == kSessionTypeChat)
        sendDoderedMessage(message);
    else if (type == kSessionTypeRoom)
        sendMpcsDoderedMessage(message);
}

void Transmitter::sendDoderedText(const std::string& text, const Object& session) {
    updateSessionInfo(session);
    auto message = storeOutgoing(kMsgTypeText, text, session);
    sendBySessionType(message, session);
}

void Transmitter::sendDoderedGifEmoticon(const std::string& emoticon, const Object& session) {
    if (!session) return;
    const std::string sessionId = session->stringForKey("sessionId");
    const int type = int(session->integerForKey("type"));
    updateSessionInfo(session);
    // The session is found again in the queue thread's own context.
    performOnWorkQueue([this, self = shared_from_this(), emoticon, sessionId, type] {
        PNManagedObjectContextManager::DealBracket bracket;
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        if (!context) return;
        auto found = MessengerUtil::shareInstance().getDoderedSessionById(sessionId);
        if (found && int(found->integerForKey("type")) != type) found = nullptr;
        auto message = storeOutgoing(kMsgTypeGif, emoticon, found);
        if (found && message && !found->isFault() && !message->isFault()) sendBySessionType(message, found);
    });
}

void Transmitter::sendDoderedLocation(double latitude, double longitude, const std::string& name,
                                      const Object& session) {
    const double place[2] = {latitude, longitude};
    updateSessionInfo(session);
    auto message = storeOutgoing(kMsgTypeLocation, "", session, place, name);
    sendBySessionType(message, session);
}

void Transmitter::sendDoderedKVItemInfo(const std::string& item, const Object& session) {
    updateSessionInfo(session);
    auto message = storeOutgoing(kMsgTypeItemCard, item, session);
    sendDoderedMessage(message);
}

void Transmitter::sendDoderedTradeInfo(const std::string& trade, const Object& session) {
    updateSessionInfo(session);
    auto message = storeOutgoing(kMsgTypeTradeCard, trade, session);
    sendDoderedMessage(message);
}

// --- stored messages --------------------------------------------------------------------------

uint32_t Transmitter::call(unsigned cmdId, const std::string& packed) {
    if (packed.empty()) return 0;
    auto core = Messenger::shared();
    if (!core) return 0;
    const base::Data body(packed.begin(), packed.end());
    return core->transport().asyncCall(cmdId, &body, shared_from_this(), kSendTimeout);
}

void Transmitter::failAtOnce(const Object& message) {
    // A packet that never left is settled as a failed send at once, not left "sending".
    settle(message, false);
}

void Transmitter::sendDoderedMessage(const Object& message) {
    if (!message) return;
    addIntoResentMsgListIfNeed(message);
    CImReqSendimmessage request;
    request.receiverId = DataEnvironment::getPZIdFromPNId(message->stringForKey("receiverId"));
    request.chatFlag = 1;
    request.messageKind = 0;
    request.messageId = message->valueForKey("messageId").toInt64();
    request.body = sentBodyOf(message);
    request.appIdType = static_cast<uint32_t>(ZividorKitConfig::appIdType());
    std::string packed;
    if (request.tooLong().empty()) request.PackData(packed);
    if (call(IM_REQ_SENDIMMESSAGE, packed) == 0) failAtOnce(message);
}

void Transmitter::sendMpcsDoderedMessage(const Object& message) {
    if (!message) return;
    addIntoResentMsgListIfNeed(message);
    auto session = message->objectForKey("session");
    CMpcsReqSendMsg request;
    request.roomId = session ? session->stringForKey("sessionId") : "";
    request.body = sentBodyOf(message);
    request.receiverId = message->stringForKey("receiverId");
    request.messageId = message->valueForKey("messageId").toInt64();
    std::string packed;
    request.PackData(packed);
    if (call(MPCS_REQ_SENDMSG, packed) == 0) failAtOnce(message);
}

void Transmitter::sendDoderedMessage(const Object& message, int /*status*/) {
    if (!message) return;
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgSending, true);
    sendDoderedMessage(message);
}

void Transmitter::sendMpcsDoderedMessage(const Object& message, int /*status*/) {
    if (!message) return;
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgSending, true);
    sendMpcsDoderedMessage(message);
}

// --- control packets --------------------------------------------------------------------------

uint32_t Transmitter::sendInputStatusMessage(const std::string& receiverId, uint8_t status) {
    CImReqSendimmessage request;
    request.receiverId = receiverId;
    request.chatFlag = 0;
    request.messageKind = 1;
    request.messageId = 0;
    request.body = packNested(SInputstatus{status});
    request.appIdType = static_cast<uint32_t>(ZividorKitConfig::appIdType());
    if (!request.tooLong().empty()) return 0;
    std::string packed;
    request.PackData(packed);
    return call(IM_REQ_SENDIMMESSAGE, packed);
}

uint32_t Transmitter::sendConfirmMessage_raw(int64_t messageId, const std::string& receiverId, uint32_t status) {
    CImReqSendimmessage request;
    request.receiverId = receiverId;
    request.chatFlag = 0;
    request.messageKind = 2;
    request.messageId = messageId;
    request.appIdType = static_cast<uint32_t>(ZividorKitConfig::appIdType());
    request.body = packNested(SMsgStatus{status});
    if (!request.tooLong().empty()) return 0;
    std::string packed;
    request.PackData(packed);
    return call(IM_REQ_SENDIMMESSAGE, packed);
}

uint32_t Transmitter::sendConfirmDoderedMessage(const Object& message, uint32_t status) {
    if (!message) return 0;
    return sendConfirmMessage_raw(message->valueForKey("messageId").toInt64(), message->stringForKey("senderId"),
                                  status);
}

void Transmitter::updateSessionInfo(const Object& session) {
    if (!session) return;
    const int type = int(session->integerForKey("type"));
    if (type == kSessionTypeTribe || type == kSessionTypeTribeSystem) return;
    if (session->integerForKey("flag") == 1) session->setValueForKey("flag", 0);
}

bool Transmitter::sendOperaPreConditionMeet(const Object& session) {
    if (!session || session->integerForKey("type") != kSessionTypeChat) return true;
    auto person = BuddyBizHelper::getDoderedPersonById(session->stringForKey("sessionId"));
    if (person && (person->boolForKey("isFriend") || person->integerForKey("pz_friend") == 1)) return true;
    MessengerUtil::Insert note;
    note.type = kMsgTypeNotice;
    note.content = kNotFriendYetText;
    note.status = kMsgRead;
    note.time = base::Date(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
    note.senderId = person ? person->stringForKey("kv_id") : session->stringForKey("sessionId");
    MessengerUtil::shareInstance().insertDoderedMessage(note, session, true);
    return false;
}

// --- the pending lists ------------------------------------------------------------------------

void Transmitter::addIntoResentMsgListIfNeed(const Object& message) {
    if (!message) return;
    auto entry = pendingEntryOf(message);
    std::lock_guard lock(listMutex_);
    if (std::find(reSendMsgInfoList_.begin(), reSendMsgInfoList_.end(), entry) == reSendMsgInfoList_.end())
        reSendMsgInfoList_.push_back(std::move(entry));
}

void Transmitter::removeResentMsgWithId(int64_t messageId) {
    std::lock_guard lock(listMutex_);
    auto found = std::find_if(reSendMsgInfoList_.begin(), reSendMsgInfoList_.end(),
                              [messageId](const auto& entry) { return !entry.empty() && entry[0] == messageId; });
    if (found != reSendMsgInfoList_.end()) reSendMsgInfoList_.erase(found);
}

void Transmitter::reSendMsgLater() {
    std::lock_guard lock(listMutex_);
    reSendMsgInfoList_.clear();
}

void Transmitter::deleteResendMsg(const Object& message) {
    int64_t id = 0;
    int type = -1;
    if (message && message->entity().name() == kTribeMessageEntity) {
        id = message->valueForKey("msgId").toInt64();
        type = int(message->integerForKey("contentType"));
    } else if (message && message->entity().name() == kMessageEntity) {
        id = message->valueForKey("messageId").toInt64();
        type = int(message->integerForKey("type"));
    }
    if (type == kMsgTypeImage || type == kMsgTypeVoice) {
        std::lock_guard lock(listMutex_);
        const std::string key = std::to_string(id);
        auto found = std::find_if(uploadDataParamList_.begin(), uploadDataParamList_.end(), [&key](const auto& p) {
            return p.contains("message_id") && p["message_id"].is_string() && p["message_id"] == key;
        });
        if (found != uploadDataParamList_.end()) uploadDataParamList_.erase(found);
    }
    removeResentMsgWithId(id);
}

void Transmitter::timerResendMsg() {
    std::vector<int64_t> entry;
    {
        std::lock_guard lock(listMutex_);
        if (reSendMsgInfoList_.empty()) return;
        entry = reSendMsgInfoList_.front();
    }
    auto message = MessengerUtil::shareInstance().getDoderedMessageById(
        entry[0], DataEnvironment::sharedDataEnvironment().getUserId());
    if (!message || entry.size() < 2) {
        removeResentMsgWithId(entry[0]);
        return;
    }
    if (entry[1] == 0)
        sendDoderedMessage(message, kMsgSending);
    else
        sendMpcsDoderedMessage(message, kMsgSending);
}

std::vector<std::vector<int64_t>> Transmitter::reSendMsgInfoList() const {
    std::lock_guard lock(listMutex_);
    return reSendMsgInfoList_;
}

std::vector<base::Json> Transmitter::uploadDataParamList() const {
    std::lock_guard lock(listMutex_);
    return uploadDataParamList_;
}

void Transmitter::onUserManualLogout() {
    std::lock_guard lock(listMutex_);
    reSendMsgInfoList_.clear();
    uploadDataParamList_.clear();
    tribeImageCache_.clear();
    pendingTribeSends_.clear();
}

// --- transport results ------------------------------------------------------------------------

void Transmitter::ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& /*rspData*/) {
    if (cmdId != IM_REQ_SENDIMMESSAGE && cmdId != MPCS_REQ_SENDMSG) return;
    performOnWorkQueue([self = shared_from_this(), cmdId, reqParam] {
        if (cmdId == IM_REQ_SENDIMMESSAGE)
            self->doResponseImReqSendImMessage(true, reqParam);
        else
            self->doResponseMPCSReqSendMessage(true, reqParam);
    });
}

void Transmitter::ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError& /*error*/) {
    if (cmdId == IM_REQ_SENDIMMESSAGE)
        doResponseImReqSendImMessage(false, reqParam);
    else if (cmdId == MPCS_REQ_SENDMSG)
        doResponseMPCSReqSendMessage(false, reqParam);
}

void Transmitter::doResponseImReqSendImMessage(bool success, const base::Data& reqParam) {
    CImReqSendimmessage request;
    if (request.UnpackData(std::string(reqParam.begin(), reqParam.end())) != PACK_RIGHT) return;
    // Input statuses and confirmations name no stored message: nothing changes for them.
    if (request.chatFlag != 1) return;
    auto message = MessengerUtil::shareInstance().getDoderedMessageByIdAndReceiverId(
        request.messageId, DataEnvironment::getPNIdFromPZId(request.receiverId));
    settle(message, success);
}

void Transmitter::doResponseMPCSReqSendMessage(bool success, const base::Data& reqParam) {
    CMpcsReqSendMsg request;
    if (request.UnpackData(std::string(reqParam.begin(), reqParam.end())) != PACK_RIGHT) return;
    auto message = MessengerUtil::shareInstance().getDoderedMessageById(
        request.messageId, DataEnvironment::sharedDataEnvironment().getUserId());
    settle(message, success);
}

void Transmitter::settle(const Object& message, bool success) {
    if (!message) return;
    const int64_t id = message->valueForKey("messageId").toInt64();
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, success ? kMsgSent : kMsgFailed, true);
    if (success) {
        removeResentMsgWithId(id);
        std::lock_guard lock(listMutex_);
        reSendMsgTimerInterval_ = 0;
        reSendMsgInfoList_.clear();
    } else {
        reSendMsgLater();
        removeResentMsgWithId(id);
    }
}

}  // namespace messenger

void resetTransmitterForTesting() {
    std::lock_guard lock(messenger::transmitterMutex);
    messenger::sharedTransmitter.reset();
}
