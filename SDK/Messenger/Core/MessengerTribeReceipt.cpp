// Group messages received: "tribeMsg" batches of chat messages, pictures and notices stored in
// the group store and acknowledged once kept; invitations kept as group notices; offline group
// notices.
#include "SDK/Messenger/Core/Messenger.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/CommomFunction.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/AppLog.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/TextEncoding.h"

namespace messenger {

namespace {

constexpr char kTribeNewMessage[] = "kNotificationTribeNewMessage";
constexpr double kPreviewSide = 120;

std::string textOf(const base::Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) return std::to_string(static_cast<int64_t>(value.get<double>()));
    return value.is_string() ? value.get<std::string>() : "";
}

int64_t numberOf(const base::Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return 0;
    const auto& value = object[key];
    if (value.is_number()) return value.is_number_integer() ? value.get<int64_t>() : static_cast<int64_t>(value.get<double>());
    return value.is_string() ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10) : 0;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file server named by a peer's picture details: a host name or address and a port.
bool plausibleHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 &&
           std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == ':'; });
}

// The group file proxy's fetch address for a picture; every value is encoded, and details
// naming no plausible file server give none.
std::string fetchAddress(const base::Json& file, bool thumbnail) {
    const std::string host = base::jsonString(file, "ftsip");
    const int64_t port = numberOf(file, "ftsport");
    if (!plausibleHost(host) || port <= 0 || port > 65535) return "";
    const auto proxy = DataEnvironment::sharedDataEnvironment().serviceURL(MessengerService::GroupFileProxy);
    ui::Size size{0, 0};
    if (thumbnail) {
        ui::Size received{double(numberOf(file, "width")), double(numberOf(file, "height"))};
        size = received.width > 0 && received.height > 0 ? CommomFunction::getImageFitSize(received)
                                                        : ui::Size{kPreviewSide, kPreviewSide};
    }
    auto value = [](const std::string& text) { return base::percentEncode(text); };
    return proxy + "/fetch?uid=" + value(DataEnvironment::sharedDataEnvironment().getUserId()) + "&ftsip=" + value(host) +
           "&ftsport=" + std::to_string(port) + "&ssession=" + value(base::jsonString(file, "ssession")) +
           "&filesize=" + std::to_string(numberOf(file, "filelen")) + "&filename=" + value(base::jsonString(file, "fileName")) +
           "&thumbnail=" + (thumbnail ? "1" : "0") + "&width=" + std::to_string(int64_t(size.width)) +
           "&height=" + std::to_string(int64_t(size.height));
}

bool groupSystemSessionOnScreen(const Messenger& core) { return core.currentTribeSessionId == kTribeSystemSessionId; }

}  // namespace

void Messenger::doIMNotifyCmdTribeMessage(const base::Data& body) {
    const std::string push(body.begin(), body.end());
    CImNtfTribe packet;
    if (packet.UnpackData(push) != 0) return;
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, push] {
        if (auto core = weak.lock()) core->receiveTribeMessagesInBackground(push);
    });
}

void Messenger::receiveTribeMessagesInBackground(const std::string& push) {
    CImNtfTribe packet;
    if (packet.UnpackData(push) != 0) return;
    const auto text = packet.dataText();
    const auto content = text ? base::parseJson(*text) : std::nullopt;
    if (packet.operation == "tribeMsg") {
        if (!content || !content->is_object()) return base::appLog("error");
        processTribeMsgs(*content);
        return;
    }
    if (packet.operation != "inviteTribe" || !content || !content->is_object()) return;
    if (content->contains("ackId")) {
        auto ack = std::make_shared<TribeProcess>();
        ack->operation = "tribeAck";
        ack->param = {{"operation", "inviteTribe"}, {"ackId", (*content)["ackId"]}};
        processTribeOperation(ack);
    }
    TribeSysList notice;
    notice.msgType = 32;
    notice.status = 3;
    notice.tribeId = textOf(content->value("tid", base::Json()));
    notice.content = base::dumpJson(*content);
    const std::string recommender = base::jsonString(*content, "recommender");
    notice.fromUid = recommender.empty() ? base::jsonString(*content, "manager") : recommender;
    notice.dtime = base::Date(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
    if (auto group = TribeDBProcess::shareInstance().getTribeListObj(notice.tribeId)) notice.avatar = group->avatar;
    PNManagedObjectContextManager::DealBracket bracket;
    TribeDBProcess::shareInstance().appendTribeSysList(notice, !groupSystemSessionOnScreen(*this), true);
    MessengerUtil::shareInstance().playMessageSoundAndVibrate();
}

void Messenger::processTribeMsgs(const base::Json& batch) {
    auto& store = TribeDBProcess::shareInstance();
    auto& util = MessengerUtil::shareInstance();
    const std::string tid = textOf(batch.value("tid", base::Json()));
    const bool offline = base::boolValue(batch.value("isOffline", base::Json()));
    const bool onScreen = !tid.empty() && currentTribeSessionId == tid;
    const std::string own = DataEnvironment::sharedDataEnvironment().getUserId();
    const auto& items = batch.contains("messages") && batch["messages"].is_array() ? batch["messages"] : base::Json::array();
    PNManagedObjectContextManager::DealBracket bracket;
    std::vector<TribeMessage> list;
    bool playRemoval = false;
    for (const auto& item : items) {
        const int64_t type = numberOf(item, "msgType");
        if (type == 16) {
            const base::Json& file = item.contains("msgContent") ? item["msgContent"] : base::Json();
            if (!file.is_object()) continue;
            std::string extension = lower(base::jsonString(file, "fileextend"));
            if (!extension.empty() && extension.find('.') == std::string::npos) extension = "." + extension;
            const std::string fileName = base::jsonString(file, "filehash") + extension;
            base::Json details = file;
            details["fileName"] = fileName;
            details["tribeId"] = tid;
            if (numberOf(details, "width") == 0) details["width"] = 120;
            if (numberOf(details, "height") == 0) details["height"] = 120;
            const std::string preview = fetchAddress(details, true), full = fetchAddress(details, false);
            auto& entry = dicCacheTribeMsgFileHash[fileName];
            if (auto waiting = entry.waiting.find(tid); waiting != entry.waiting.end()) {
                for (int64_t id : waiting->second) {
                    auto inBatch = std::find_if(list.begin(), list.end(), [&](const TribeMessage& m) { return m.msgId == id; });
                    if (inBatch != list.end()) {
                        auto parsed = base::parseJson(inBatch->content);
                        base::Json object = parsed && parsed->is_object() ? *parsed : base::Json::object();
                        object["previewUrl"] = preview;
                        object["url"] = full;
                        inBatch->content = base::dumpJson(object);
                    } else {
                        store.updateTribeMsg(tid, id, preview, full);
                    }
                }
                entry.waiting.erase(waiting);
            }
            entry.cachedatas = details;
            continue;
        }
        const std::string from = base::jsonString(item, "fromId");
        int64_t id = numberOf(item, "uuid");
        const base::Date time(static_cast<double>(numberOf(item, "msgSendTime")));
        if (id != 0 && store.isExistsMsgId(tid, id, from)) continue;
        int flag = id != 0 ? (offline ? 2 : 0) : (offline ? 4 : 8);
        if (id == 0) id = util.createMessageId();
        const base::Json& content = item.contains("msgContent") ? item["msgContent"] : base::Json();
        if (type == 1) {
            // An item without segments is left out; the rest of the batch goes on.
            if (!content.is_array() || content.empty()) {
                base::appLog("error!");
                continue;
            }
            bool produced = false;
            for (size_t at = 0; at < content.size(); ++at) {
                const auto& segment = content[at];
                // A segment followed by a "G" element gives way to it.
                if (at + 1 < content.size() && content[at + 1].is_array() &&
                    std::find(content[at + 1].begin(), content[at + 1].end(), base::Json("G")) != content[at + 1].end())
                    continue;
                if (!segment.is_array() || segment.size() < 2) continue;
                TribeMessage message;
                message.tribeId = tid;
                message.fromUid = from;
                message.dtime = time;
                message.msgType = kTribeMsgChat;
                const std::string kind = textOf(segment[0]), value = textOf(segment[1]);
                message.content = value;
                if (kind == "T") {
                    if (trimmed(value).empty()) continue;
                } else if (kind == "P") {
                    if (trimmed(value).empty()) continue;
                    if (value.find("http://") != std::string::npos) {
                        message.content = base::dumpJson({{"previewUrl", value}, {"url", value}});
                    } else {
                        const auto dot = value.rfind('.');
                        const std::string extension = dot == std::string::npos ? "" : lower(value.substr(dot));
                        const std::string fileName = (dot == std::string::npos ? value : value.substr(0, dot)) + extension;
                        message.contentType = extension == ".gif" ? 4 : 1;
                        auto cached = dicCacheTribeMsgFileHash.find(fileName);
                        const bool known = cached != dicCacheTribeMsgFileHash.end() && cached->second.cachedatas &&
                                           base::jsonString(*cached->second.cachedatas, "tribeId") == tid;
                        std::string full = known ? fetchAddress(*cached->second.cachedatas, false) : "";
                        if (!full.empty()) {
                            const auto& details = *cached->second.cachedatas;
                            base::Json object = {{"previewUrl", fetchAddress(details, true)}, {"url", full}, {"fileName", fileName}};
                            if (numberOf(details, "width") >= 1 && numberOf(details, "height") >= 1) {
                                object["width"] = numberOf(details, "width");
                                object["height"] = numberOf(details, "height");
                            }
                            message.content = base::dumpJson(object);
                        } else {
                            message.content = base::dumpJson({{"fileName", fileName}});
                        }
                    }
                } else if (kind == "G") {
                    message.contentType = 8;
                } else {
                    continue;
                }
                if (produced) {
                    id = util.createMessageId();
                    flag |= 16;
                }
                message.msgId = id;
                message.flag = flag;
                if (message.contentType == 1 || message.contentType == 4)
                    if (auto parsed = base::parseJson(message.content); parsed && !parsed->contains("url"))
                        dicCacheTribeMsgFileHash[base::jsonString(*parsed, "fileName")].waiting[tid].push_back(id);
                message.index = store.getNextMessageIndex();
                list.push_back(message);
                produced = true;
            }
            continue;
        }
        if (type != 3 && type != 5 && type != 9 && type != 12) continue;
        TribeMessage notice;
        notice.tribeId = tid;
        notice.msgId = id;
        notice.fromUid = from;
        notice.dtime = time;
        notice.flag = flag;
        notice.msgType = kTribeMsgNotice;
        notice.content = content.is_null() ? "" : base::dumpJson(content);
        notice.contentType = type == 3 ? 33 : type == 5 ? 34 : type == 9 ? 35 : 36;
        const bool endsMine = type == 12 || (type == 9 && base::jsonString(content, "userId") == own);
        if (!endsMine) {
            notice.index = store.getNextMessageIndex();
            list.push_back(notice);
            continue;
        }
        if (onScreen) {
            const int msgtype = notice.contentType;
            base::DispatchQueue::main()->async([tid, msgtype] {
                base::NotificationCenter::defaultCenter().postNotificationName(
                    kTribeNewMessage, nullptr, base::Json{{"tribeId", tid}, {"msgtype", msgtype}});
            });
            continue;
        }
        TribeSysList removal{"", tid, notice.content, from, time, notice.contentType, notice.contentType == 35 ? 5 : 4};
        store.deleteTribeSession({tid});
        store.appendTribeSysList(removal, !groupSystemSessionOnScreen(*this), true);
        if (!offline) playRemoval = true;
    }
    if (playRemoval) util.playMessageSoundAndVibrate();
    if (!list.empty()) {
        for (auto& message : list) {
            message.msgstate = 1;
            store.appendTribeMsg(message, !onScreen, false);
        }
        // Kept first, then told and acknowledged: a failed save leaves the batch to come again.
        if (!DataEnvironment::sharedDataEnvironment().saveCoreData()) return;
        util.playMessageSoundAndVibrate();
        if (!offline && list.front().msgType == kTribeMsgChat) {
            auto first = std::make_shared<base::Json>(base::Json{{"messageId", list.front().msgId},
                                                                 {"senderId", list.front().fromUid},
                                                                 {"sessionId", tid},
                                                                 {"msgtype", kTribeMsgChat}});
            base::DispatchQueue::main()->async([first] {
                base::NotificationCenter::defaultCenter().postNotificationName(kNotificationNewMessage, first);
            });
        }
    }
    auto ack = std::make_shared<TribeProcess>();
    ack->operation = "tribeAck";
    ack->param = {{"operation", "tribeMsg"}};
    if (batch.contains("ackId")) ack->param["ackId"] = batch["ackId"];
    processTribeOperation(ack);
}

void Messenger::processOfflineTribeSysMsgs(const base::Json& items) {
    if (!items.is_array()) return;
    auto& store = TribeDBProcess::shareInstance();
    auto& environment = DataEnvironment::sharedDataEnvironment();
    PNManagedObjectContextManager::DealBracket bracket;
    // Stopped: what this job changed is dropped with the thread's context, not saved.
    auto abandoned = [this] {
        if (!needAbandonBackGroundTask()) return false;
        PNManagedObjectContextManager::sharePNManagedObjectContextManager().discardManagedObjectContextForOtherThread();
        return true;
    };
    std::vector<TribeSysList> notices;
    std::vector<TribeMessage> messages;
    for (const auto& item : items) {
        if (abandoned()) return;
        const auto& datas = item.contains("datas") ? item["datas"] : base::Json();
        const std::string operation = base::jsonString(datas, "operation");
        const auto data = base::parseJson(base::jsonString(datas, "opData"));
        if (!data || !data->is_object()) continue;
        if (operation == "inviteTribe") {
            TribeSysList notice;
            notice.msgType = 32;
            notice.status = 3;
            notice.tribeId = textOf(data->value("tid", base::Json()));
            notice.content = base::jsonString(datas, "opData");
            const std::string recommender = base::jsonString(*data, "recommender");
            notice.fromUid = recommender.empty() ? base::jsonString(*data, "manager") : recommender;
            notice.dtime = base::Date(environment.getServerUTCTime());
            if (auto group = store.getTribeListObj(notice.tribeId)) notice.avatar = group->avatar;
            notices.push_back(notice);
        } else if (operation == "tribeMsg" && data->contains("messages") && (*data)["messages"].is_array()) {
            for (const auto& entry : (*data)["messages"]) {
                const int64_t type = numberOf(entry, "msgType");
                if (type != 3 && type != 5 && type != 9 && type != 12) continue;
                TribeMessage message;
                message.tribeId = textOf(data->value("tid", base::Json()));
                message.msgId = numberOf(item, "msgId");
                message.fromUid = base::jsonString(entry, "fromId");
                message.dtime = base::Date(static_cast<double>(numberOf(entry, "msgSendTime")));
                message.msgType = kTribeMsgNotice;
                message.content = entry.contains("msgContent") && !entry["msgContent"].is_null()
                                      ? base::dumpJson(entry["msgContent"]) : "";
                message.contentType = type == 3 ? 33 : type == 5 ? 34 : type == 9 ? 35 : 36;
                message.index = store.getNextMessageIndex();
                messages.push_back(message);
            }
        }
    }
    for (const auto& notice : notices) {
        if (abandoned()) return;
        store.appendTribeSysList(notice, !groupSystemSessionOnScreen(*this), false);
    }
    environment.saveCoreData();
    for (auto& message : messages) {
        if (abandoned()) return;
        message.msgstate = 1;
        store.appendTribeMsg(message, true, false);
    }
    environment.saveCoreData();
}

}  // namespace messenger
