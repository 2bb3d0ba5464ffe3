// The messenger core's receipt of one-to-one messages pushed by the server: each storable item
// of a chat message becomes a message of the peer's session, counted unread unless the chat
// screen shows that session, confirmed to the sender once stored, and announced.
#include <string>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/MessagePackets.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"

namespace messenger {

namespace {

bool blankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void Messenger::doIMNotifyCmdIMMessage(const base::Data& body) {
    CImNtfImmessage probe;
    std::string bytes(body.begin(), body.end());
    if (probe.UnpackData(bytes) != 0) return;
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, bytes = std::move(bytes)] {
        if (auto core = weak.lock()) core->receiveDoderedMessagesInBackground(ReceiptJob{bytes, true, true});
    });
}

int Messenger::receiveDoderedMessagesInBackground(const ReceiptJob& job) {
    CImNtfImmessage packet;
    if (packet.UnpackData(job.msgData) != 0) return 0;
    PNManagedObjectContextManager::DealBracket bracket;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto& util = MessengerUtil::shareInstance();
    const std::string senderText = packet.senderId;
    const std::string messengerId = DataEnvironment::getPNIdFromPZId(senderText);
    if (packet.messageKind != 0) {
        if (job.needSave) environment.saveCoreData();
        return 0;
    }
    if (packet.messageId != 0 && util.getDoderedMessageById(packet.messageId, messengerId)) {
        if (job.needSave) environment.saveCoreData();
        return 0;  // already stored and confirmed
    }
    auto session = util.getDoderedSessionById(messengerId);
    const bool open = session && curDoderedSessionId() == messengerId;
    if (!session) session = util.insertDoderedSession(0, messengerId, std::nullopt, false);
    if (!session) return 0;
    const int status = open ? kMsgRead : kMsgUnread;

    SMessageBody content;
    if (unpackNested(packet.body, content) != 0) {
        if (job.needSave) environment.saveCoreData();
        return 0;
    }
    int stored = 0;
    int64_t workingId = packet.messageId;
    bool lastInserted = false;
    for (const auto& item : content.items.get()) {
        // A manual logout stops the job where it is, without saving or confirming.
        if (needAbandonBackGroundTask()) return stored;
        if (item.type == 0 && blankText(item.content)) continue;
        if (stored > 0) workingId = 0;  // only the first stored message keeps the server's id
        MessengerUtil::Insert insert;
        insert.type = item.type;
        insert.content = item.content;
        insert.status = status;
        insert.time = base::Date(double(packet.sendTime));
        insert.messageId = workingId;
        insert.senderId = senderText;
        insert.fileSize = item.fileSize;
        insert.duration = item.duration;
        insert.imagePreviewURL = item.previewUrl;
        if (util.insertDoderedMessage(insert, session, false, &lastInserted)) ++stored;
    }
    if (!open) session->setValueForKey("unreadCount", store::Value(session->valueForKey("unreadCount").toInt64() + stored));

    // A message is confirmed only once it is kept: a failed save leaves it on the server.
    if (!job.needSave || environment.saveCoreData()) {
        Transmitter::shareInstance().sendConfirmMessage_raw(packet.messageId, senderText, 2);
        if (job.needPlaySound && lastInserted && stored > 0) {
            auto payload = std::make_shared<base::Json>(
                base::Json{{"messageId", workingId}, {"senderId", messengerId}, {"sessionId", messengerId}});
            base::DispatchQueue::main()->async([payload] {
                base::NotificationCenter::defaultCenter().postNotificationName(kNotificationNewMessage, payload);
            });
        }
    }
    return stored;
}

}  // namespace messenger
