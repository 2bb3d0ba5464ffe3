// The messenger core's receipt of one-to-one messages pushed by the server: each storable item
// of a chat message becomes a message of the peer's session, counted unread unless the chat
// screen shows that session, confirmed to the sender once stored, and announced.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/Base64.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/TextEncoding.h"
#include "base/NotificationCenter.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistentStoreCoordinator.h"

namespace messenger {

namespace {

bool blankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Whether a file is an animated picture ("suffix=gif" or ".gif", any case).
bool isGif(std::string file) {
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return file.find("suffix=gif") != std::string::npos || file.find(".gif") != std::string::npos;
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
    if (packet.messageKind == 1) {
        // The peer is typing: nothing stored or confirmed. Posted on the main thread, where
        // every other notice of the core arrives.
        SInputstatus input;
        if (unpackNested(packet.body, input) == 0) {
            const base::Json info{{"contactId", senderText}, {"inputstatus", input.m_status}};
            base::DispatchQueue::main()->async([info] {
                base::NotificationCenter::defaultCenter().postNotificationName(kMsgStatusInputType, {}, info);
            });
        }
        return 0;
    }
    if (packet.messageKind == 4) {
        // A plug-in notice: kept in its plug-in's records, then confirmed.
        SNotifyPlugin notice;
        if (unpackNested(packet.body, notice) == 0) processPluginNotify(notice, job.needSave);
        if (job.deferredConfirmations)
            job.deferredConfirmations->emplace_back(packet.messageId, senderText);
        else
            Transmitter::shareInstance().sendConfirmMessage_raw(packet.messageId, senderText, 2);
        return 1;
    }
    if (packet.messageKind != 0) {
        if (job.needSave) environment.saveCoreData();
        return 0;
    }
    if (packet.messageId != 0 && util.getDoderedMessageById(packet.messageId, messengerId)) {
        // Already stored: the server sends a message again when our confirmation was lost, so
        // it is confirmed again (stored and announced only once), or it would come back at
        // every login.
        if (!job.needSave || environment.saveCoreData()) {
            if (job.deferredConfirmations)
                job.deferredConfirmations->emplace_back(packet.messageId, senderText);
            else
                Transmitter::shareInstance().sendConfirmMessage_raw(packet.messageId, senderText, 2);
        }
        return 0;
    }
    auto session = util.getDoderedSessionById(messengerId);
    const bool open = session && curDoderedSessionId() == messengerId;
    if (!session) {
        session = util.insertDoderedSession(0, messengerId, std::nullopt, false);
        if (!session) return 0;
        // A new sender: whether they are a friend is asked of the server unless known (a
        // stored "no" is known).
        auto person = BuddyBizHelper::getDoderedPersonById(messengerId);
        if (!person || person->valueForKey("pz_friend").isNull())
            BuddyBizLogic::sharedInstance()->asyncGetPNFriendsFlagByUserId(messengerId, shared_from_this());
    }
    const int status = open ? kMsgRead : kMsgUnread;

    SMessageBody content;
    if (unpackNested(packet.body, content) != 0) {
        if (job.needSave) environment.saveCoreData();
        return 0;
    }
    int stored = 0;
    int64_t workingId = packet.messageId;
    bool lastInserted = false;
    bool hadFileDetails = false;
    for (const auto& item : content.items.get()) {
        // A manual logout stops the job where it is, without saving or confirming.
        if (needAbandonBackGroundTask()) return stored;
        if (item.type == 7) {
            hadFileDetails = true;
            const auto details = base::parseJson(item.content);
            if (!details || !details->is_object() || !(*details)["md5"].is_string()) continue;
            const std::string digest = (*details)["md5"].get<std::string>();
            std::string file;
            if ((*details)["origfile"].is_string())
                file = base::percentDecode((*details)["origfile"].get<std::string>()).value_or("");
            auto waiting = md5ToMsgIds_.find(digest);
            if (waiting != md5ToMsgIds_.end()) {
                std::vector<int64_t> left;
                for (const int64_t id : waiting->second) {
                    auto message = util.getDoderedMessageById(id, session->stringForKey("sessionId"));
                    if (!message) {
                        left.push_back(id);
                        continue;
                    }
                    message->setValueForKey("content", store::Value(file));
                    message->setValueForKey("type", store::Value(isGif(file) ? 4 : 1));
                    message->setValueForKey("imagePreviewURL", store::Value(item.previewUrl));
                    message->setValueForKey("fileSize", store::Value(int64_t(item.fileSize)));
                    message->setValueForKey("duration", store::Value(int64_t(item.duration)));
                }
                if (left.empty()) md5ToMsgIds_.erase(waiting);
                else waiting->second = left;
            }
            md5ToDownFileInfo_[digest] = DownFileInfoCache{file, item.previewUrl, item.fileSize, item.duration};
            continue;
        }
        if (item.type == 0 && blankText(item.content)) continue;
        if (stored > 0) workingId = 0;  // only the first stored message keeps the server's id
        MessengerUtil::Insert insert;
        insert.type = item.type;
        insert.content = item.content;
        insert.status = status;
        insert.time = base::Date(double(packet.sendTime));
        insert.messageId = workingId;
        // The server's id was looked up above and is not stored yet: the first stored item
        // keeps it.
        insert.knownNew = workingId != 0 && stored == 0;
        insert.senderId = senderText;
        insert.fileSize = item.fileSize;
        insert.duration = item.duration;
        insert.imagePreviewURL = item.previewUrl;
        if (item.type == 8) {
            // "longitude,latitude,name": fewer parts store nothing, further parts are dropped.
            std::vector<std::string> parts;
            size_t start = 0;
            while (true) {
                const auto comma = item.content.find(',', start);
                parts.push_back(item.content.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (parts.size() < 3) continue;
            insert.content.clear();
            insert.fileSize = insert.duration = 0;
            insert.imagePreviewURL.reset();
            if (util.insertDoderedLocationMessage(insert, session, std::strtod(parts[0].c_str(), nullptr),
                                                  std::strtod(parts[1].c_str(), nullptr), parts[2], false, &lastInserted))
                ++stored;
            continue;
        }
        if (item.type == 6) insert.imagePreviewURL.reset();
        auto row = util.insertDoderedMessage(insert, session, false, &lastInserted);
        if (!row) continue;
        ++stored;
        if (item.type == 6) {
            // The file's details may have come first; otherwise the message waits for them.
            const auto known = md5ToDownFileInfo_.find(item.content);
            if (known != md5ToDownFileInfo_.end()) {
                const auto& info = known->second;
                row->setValueForKey("content", store::Value(info.strContent));
                if (isGif(info.strContent)) row->setValueForKey("type", store::Value(4));
                row->setValueForKey("imagePreviewURL", store::Value(info.strPreViewUrl));
                row->setValueForKey("fileSize", store::Value(int64_t(info.numFileSize)));
                row->setValueForKey("duration", store::Value(int64_t(info.numDuation)));
            } else {
                md5ToMsgIds_[item.content].push_back(row->valueForKey("messageId").toInt64());
            }
        }
    }
    if (!open) session->setValueForKey("unreadCount", store::Value(session->valueForKey("unreadCount").toInt64() + stored));

    // A message is confirmed only once it is kept: a failed save leaves it on the server.
    if (!job.needSave || environment.saveCoreData()) {
        if (job.deferredConfirmations)
            job.deferredConfirmations->emplace_back(packet.messageId, senderText);
        else
            Transmitter::shareInstance().sendConfirmMessage_raw(packet.messageId, senderText, 2);
        if (job.needPlaySound && !hadFileDetails && lastInserted && stored > 0) {
            util.playMessageSoundAndVibrate();
            auto payload = std::make_shared<base::Json>(
                base::Json{{"messageId", workingId}, {"senderId", messengerId}, {"sessionId", messengerId}});
            base::DispatchQueue::main()->async([payload] {
                base::NotificationCenter::defaultCenter().postNotificationName(kNotificationNewMessage, payload);
            });
        }
    }
    return stored;
}

void Messenger::getOfflineMessageWithLastTime(int64_t lastTime, uint32_t count) {
    CImReqOfflinemsg request;
    request.m_operation = "get";
    request.m_params = base::dumpJson(base::Json{{"lastMsgTime", std::to_string(lastTime)}, {"count", std::to_string(count)}});
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    transport_->asyncCall(IM_REQ_OFFLINEMSG, &body, shared_from_this(), kOfflineTimeout);
}

void Messenger::sendGetOfflineMessageAckWithLastTime(int64_t lastTime) {
    CImReqOfflinemsg request;
    request.m_operation = "ackGet";
    request.m_params = base::dumpJson(base::Json{{"lastMsgTime", std::to_string(lastTime)}});
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    transport_->asyncCall(IM_REQ_OFFLINEMSG, &body, shared_from_this(), kOfflineTimeout);
}

void Messenger::doResponseReqOfflineMessages(bool success, const base::Data& rspData) {
    if (!success) return;  // a failed page ends the fetch until the next login
    CImRspOfflinemsg reply;
    if (reply.UnpackData(std::string(rspData.begin(), rspData.end())) != 0) return;
    if (reply.m_operation.find("get") == std::string::npos || reply.m_retcode != 0) return;
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, data = reply.m_messages] {
        if (auto core = weak.lock()) core->dealOfflineMessagesForTcpRspDataInBackground(data);
    });
}

void Messenger::dealOfflineMessagesForTcpRspDataInBackground(const std::string& data) {
    const auto page = base::parseJson(data);
    if (!page || !page->is_object()) return;
    auto integer = [](const base::Json& object, const char* key) -> int64_t {
        if (!object.contains(key)) return 0;
        const auto& value = object[key];
        if (value.is_number()) return value.get<int64_t>();
        return value.is_string() ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10) : 0;
    };
    auto decoded = [](const base::Json& object, const char* key) -> std::optional<std::string> {
        if (!object.contains(key) || !object[key].is_string()) return std::nullopt;
        auto bytes = base::base64Decode(object[key].get<std::string>());
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    };
    if (integer(*page, "retcode") != 0) return;
    int64_t lastTime = integer(*page, "lastTime");
    const int64_t left = integer(*page, "leftCount");
    if (!page->contains("rsp_data") || !(*page)["rsp_data"].is_array() || (*page)["rsp_data"].empty()) return;
    const auto& entries = (*page)["rsp_data"];

    std::vector<std::pair<int64_t, std::string>> confirmations;
    bool playSound = false;  // once per page, after its save
    base::Json tribeSysMsgs = base::Json::array();
    std::vector<std::string> rooms;  // named by room notices, each once, in page order
    {
        PNManagedObjectContextManager::DealBracket bracket;
        // The page's look-ups share one read of the store, as its records share one save.
        const auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        store::PersistentStoreCoordinator::ReadBatch reads(context ? context->persistentStoreCoordinator() : nullptr);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // A manual logout drops the page: nothing saved, confirmed or acknowledged.
            if (needAbandonBackGroundTask()) return;
            const auto& entry = *it;
            if (!entry.is_object()) continue;
            lastTime = std::max(lastTime, integer(entry, "gmtSend"));
            const int64_t type = integer(entry, "msgType");
            if (type == 4) {
                // A plug-in notice; one that does not unpack is dropped.
                SNotifyPlugin notice;
                const auto payload = decoded(entry, "data");
                if (payload && unpackNested(*payload, notice) == 0) processPluginNotify(notice, false);
                playSound = true;
                continue;
            }
            if (type == 2) {
                // A room changed while away: its info is asked for once the page is kept.
                if (const auto room = decoded(entry, "loginId"); room && !room->empty() &&
                                                                 std::find(rooms.begin(), rooms.end(), *room) == rooms.end())
                    rooms.push_back(*room);
                continue;
            }
            if (type == 6) {
                // A group system message: handed over with the others after the page's save.
                if (const auto data = decoded(entry, "data"); data && !data->empty())
                    if (auto datas = base::parseJson(*data); datas && datas->is_object())
                        tribeSysMsgs.push_back({{"msgId", integer(entry, "msgId")}, {"datas", *datas}});
                continue;
            }
            if (type != 0) {
                // Contact notices are applied here; notices of other owners are skipped.
                if (const auto data = decoded(entry, "data"))
                    processOfflineContactEntry(type, *data, static_cast<uint32_t>(integer(entry, "gmtSend") / 1000));
                continue;
            }
            const auto content = decoded(entry, "data");
            if (!content || content->empty()) continue;
            CImNtfImmessage message;
            message.sendTime = static_cast<uint32_t>(integer(entry, "gmtSend") / 1000);
            message.messageKind = 0;
            message.messageId = integer(entry, "msgId");
            if (const auto sender = decoded(entry, "loginId"); sender && sender->size() <= 64) message.senderId = *sender;
            message.senderNick = decoded(entry, "nickname").value_or("");
            message.body = *content;
            std::string bytes;
            message.PackData(bytes);
            if (receiveDoderedMessagesInBackground(ReceiptJob{bytes, false, false, &confirmations}) > 0) playSound = true;
        }
        // The page is confirmed and acknowledged only once it is kept: a failed save leaves it
        // on the server for the next login.
        if (!DataEnvironment::sharedDataEnvironment().saveCoreData()) return;
        if (playSound) MessengerUtil::shareInstance().playMessageSoundAndVibrate();
        if (!tribeSysMsgs.empty()) processOfflineTribeSysMsgs(tribeSysMsgs);
    }
    std::weak_ptr<Messenger> weak = weak_from_this();
    base::DispatchQueue::main()->async([weak, confirmations, rooms, lastTime, left] {
        auto core = weak.lock();
        if (!core) return;
        for (const auto& [id, sender] : confirmations) Transmitter::shareInstance().sendConfirmMessage_raw(id, sender, 2);
        for (const auto& room : rooms) core->asyncGetMpcsRoomInfo(room);
        core->sendGetOfflineMessageAckWithLastTime(lastTime);
        if (!core->needAbandonBackGroundTask() && left > 0)
            core->getOfflineMessageWithLastTime(lastTime, static_cast<uint32_t>(std::min<int64_t>(left, kOfflinePageSize)));
    });
}

}  // namespace messenger
