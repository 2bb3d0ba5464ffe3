// Storing fetched cloud history: chat logs become one-to-one messages, group logs group
// messages, and the recent-contacts list one-to-one sessions. Work thread only.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/PNRoamingKit.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Kit/CommomFunction.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppSettings.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

constexpr char kPrivateFilePath[] = "/mobileimweb/fileupload/downloadPriFile.do?";
constexpr char kEmoticonPath[] = "/kvsc/client/kivtoy/";
constexpr char kMapPath[] = "/maps?q=loc:";
constexpr char kPlaceMarker[] = "（我在这里，点击查看地图";

std::string historyLinkHost(const char* key) { return base::jsonString(base::AppSettings::value("messenger"), key); }

// One part of a history message as it is stored.
struct HistoryPart {
    int kind = kMsgTypeText;
    std::string content;
    uint32_t fileSize = 0;
    uint32_t duration = 0;
    std::optional<std::string> preview;
    std::optional<base::Json> tribeContent;  // a group message's content object
    bool location = false;
    bool placed = false;  // the location's coordinates were read
    double longitude = 0, latitude = 0;
    std::optional<std::string> name;
};

std::string trimmedHistoryText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text without its last `count` characters (whole UTF-8 sequences).
std::string dropLastHistoryCharacters(std::string text, int count) {
    while (count-- > 0 && !text.empty()) {
        size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.erase(end);
    }
    return text;
}

uint32_t historyNumberParam(const std::map<std::string, std::string>& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? 0 : static_cast<uint32_t>(std::strtoul(it->second.c_str(), nullptr, 10));
}

std::optional<HistoryPart> classifyHistoryPart(const base::Json& part) {
    if (!part.is_array() || part.size() < 2) return std::nullopt;
    const std::string kind = base::stringValue(part[0]);
    const std::string value = base::stringValue(part[1]);
    HistoryPart out;
    if (kind == "P") {
        const bool gif = value.find(".gif") != std::string::npos || value.find("suffix=gif") != std::string::npos;
        out.kind = gif ? kMsgTypeGif : kMsgTypeImage;
        out.content = value;
        out.preview = gif ? value : value + "_80x80.jpg";
        if (!value.empty()) out.tribeContent = base::Json{{"url", value}, {"previewUrl", *out.preview}};
        return out;
    }
    if (kind != "T" || trimmedHistoryText(value).empty()) return std::nullopt;
    out.content = value;
    const std::string filePrefix = serviceHost(kWebHost) + kPrivateFilePath;
    const std::string emoticonPrefix = historyLinkHost("emoticonHost") + kEmoticonPath;
    const std::string mapPrefix = historyLinkHost("mapHost") + kMapPath;
    if (value.find(filePrefix) != std::string::npos) {
        const auto params = Utils::getParamsInUrlString(value);
        const uint32_t type = historyNumberParam(params, "type");
        const auto suffix = params.find("suffix");
        const bool gif = suffix != params.end() && suffix->second == "gif";
        if (type == 2) {
            out.kind = kMsgTypeVoice;
            out.fileSize = historyNumberParam(params, "mediaSize");
            out.duration = historyNumberParam(params, "duration");
            out.tribeContent = base::Json{{"url", value}};
        } else if (type == 1 && !gif) {
            out.kind = kMsgTypeImage;
            out.fileSize = historyNumberParam(params, "mediaSize");
            std::string preview = value;
            if (auto at = preview.find("downloadPriFile"); at != std::string::npos)
                preview.replace(at, std::string("downloadPriFile").size(), "getThumbnail");
            out.preview = preview;
            out.tribeContent = base::Json{{"url", value}, {"previewUrl", preview}};
        } else if (type == 1) {
            out.kind = kMsgTypeGif;
            out.tribeContent = base::Json{{"url", value}};
        }
        return out;
    }
    if (value.find(emoticonPrefix) != std::string::npos) {
        out.kind = kMsgTypeGif;
        out.tribeContent = base::Json{{"url", value}};
        return out;
    }
    if (const auto at = value.find(mapPrefix); at != std::string::npos) {
        out.kind = kMsgTypeLocation;
        out.location = true;
        if (const auto marker = value.find(kPlaceMarker); marker != std::string::npos)
            out.name = value.substr(0, marker);
        std::string coordinates = value.substr(at + mapPrefix.size());
        coordinates = dropLastHistoryCharacters(coordinates, 2);
        const auto comma = coordinates.find(',');
        if (comma != std::string::npos) {
            const std::string latitude = trimmedHistoryText(coordinates.substr(0, comma));
            std::string rest = coordinates.substr(comma + 1);
            const std::string longitude = trimmedHistoryText(rest.substr(0, rest.find(',')));
            if (!latitude.empty() && !longitude.empty()) {
                out.placed = true;
                out.latitude = std::strtod(latitude.c_str(), nullptr);
                out.longitude = std::strtod(longitude.c_str(), nullptr);
                out.content = longitude + "," + latitude + "," + out.name.value_or("");
            }
        }
        return out;
    }
    return out;
}

// A group message's stored content text.
std::string historyTribeContent(const HistoryPart& part) {
    if (part.tribeContent) return CommomFunction::DictionaryToString(part.tribeContent);
    if (part.location) return part.placed ? part.content : "";
    if (part.kind == kMsgTypeImage || part.kind == kMsgTypeVoice || part.kind == kMsgTypeGif) return "";
    return part.content;
}

std::vector<HistoryPart> historyPartsOf(const base::Json& message) {
    std::vector<HistoryPart> parts;
    const auto& list = base::jsonArray(message, "msg");
    if (!list.is_array()) return parts;
    for (const auto& part : list)
        if (auto read = classifyHistoryPart(part)) parts.push_back(std::move(*read));
    return parts;
}

}  // namespace

// The work of one run: counts the parts, saves after every hundredth, and tells when stopped.
namespace {
class HistoryRun {
public:
    explicit HistoryRun(const PNRoamingKit& kit) : kit_(kit) {}
    // False when the run is to stop: what it changed is discarded.
    bool keepGoing() {
        if (!kit_.needAbandonBackGroundTask()) return true;
        PNManagedObjectContextManager::sharePNManagedObjectContextManager().discardManagedObjectContextForOtherThread();
        return false;
    }
    void partLookedAt() {
        if (++parts_ % PNRoamingKit::kPartsPerSave == 0) DataEnvironment::sharedDataEnvironment().saveCoreData();
    }

private:
    const PNRoamingKit& kit_;
    int parts_ = 0;
};
}  // namespace

void PNRoamingKit::processResponsDataChatLogInBackground(const std::optional<base::Json>& result,
                                                         const std::shared_ptr<PNRoamingRequest>& request) {
    {
        PNManagedObjectContextManager::DealBracket bracket;
        HistoryRun run(*this);
        if (result && result->is_object() && base::hasKey(*result, "uid")) {
            auto& util = MessengerUtil::shareInstance();
            auto& environment = DataEnvironment::sharedDataEnvironment();
            const std::string uid = DataEnvironment::getPNIdFromPZId(base::jsonString(*result, "uid"));
            std::string actor = base::jsonString(*result, "actor");
            actor = actor.empty() ? environment.getUserId() : DataEnvironment::getPNIdFromPZId(actor);
            const auto& messages = base::jsonArray(*result, "msgs");
            for (const auto& message : messages.is_array() ? messages : base::Json::array()) {
                if (!run.keepGoing()) return;
                if (!message.is_object()) continue;
                const bool outgoing = base::jsonInt64(message, "direction") == 0;
                const std::string sender = outgoing ? actor : uid;
                const std::string receiver = outgoing ? uid : actor;
                const base::Date time(base::jsonDouble(message, "time"));
                const int64_t uuid = base::jsonInt64(message, "uuid");
                const bool stored =
                    uuid != 0 ? util.getDoderedMessageByIdAndSenderIdAndReceiverId(uuid, sender, receiver) != nullptr
                              : util.getDoderedMessageBySenderIdAndReceiverIdAndTime(sender, receiver, time) != nullptr;
                if (stored) continue;
                bool first = true;
                for (const auto& part : historyPartsOf(message)) {
                    if (!run.keepGoing()) return;
                    run.partLookedAt();
                    auto session = util.getDoderedSessionById(uid);
                    if (!session) session = util.insertDoderedSession(kSessionTypeChat, uid, std::nullopt, false);
                    MessengerUtil::Insert insert;
                    insert.type = part.kind;
                    insert.content = part.location ? "" : part.content;
                    insert.status = kMsgRead;
                    insert.outgoing = outgoing;
                    insert.time = time;
                    insert.messageId = first ? uuid : 0;
                    insert.senderId = sender;
                    insert.fileSize = part.fileSize;
                    insert.duration = part.duration;
                    insert.imagePreviewURL = part.preview;
                    first = false;
                    if (part.location) {
                        if (part.placed)
                            util.insertDoderedLocationMessage(insert, session, part.longitude, part.latitude,
                                                              part.name.value_or(""), false);
                        continue;
                    }
                    util.insertDoderedMessage(insert, session, false);
                }
            }
        }
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    }
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    base::dispatchMain([weak, request] {
        if (auto kit = weak.lock()) kit->backgroudDidFinished(request);
    });
}

void PNRoamingKit::processResponsDataTribeLogInBackground(const std::optional<base::Json>& result,
                                                          const std::shared_ptr<PNRoamingRequest>& request) {
    {
        PNManagedObjectContextManager::DealBracket bracket;
        HistoryRun run(*this);
        if (result && result->is_object() && base::hasKey(*result, "tribeid")) {
            auto& tribes = TribeDBProcess::shareInstance();
            auto& util = MessengerUtil::shareInstance();
            const std::string tribeId = base::jsonString(*result, "tribeid");
            const auto& messages = base::jsonArray(*result, "msgs");
            for (const auto& message : messages.is_array() ? messages : base::Json::array()) {
                if (!run.keepGoing()) return;
                if (!message.is_object()) continue;
                const std::string sender = DataEnvironment::getPNIdFromPZId(base::jsonString(message, "fromid"));
                const base::Date time(double(base::jsonInt64(message, "time")));
                const int64_t uuid = base::jsonInt64(message, "uuid");
                const bool stored = uuid != 0 ? tribes.getTribeMessageObj(tribeId, uuid, sender).has_value()
                                              : tribes.getTribeMessageObjByTime(tribeId, time, sender).has_value();
                if (stored) continue;
                bool first = true;
                for (const auto& part : historyPartsOf(message)) {
                    if (!run.keepGoing()) return;
                    run.partLookedAt();
                    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
                    auto record = context ? insertNewObjectForEntityForNameEx(kTribeMessageEntity, *context) : nullptr;
                    if (!record) continue;
                    TribeMessage stored;
                    // Group messages are numbered by the group store's own counter, so history
                    // sorts among the messages received live.
                    stored.index = tribes.getNextMessageIndex();
                    stored.tribeId = tribeId;
                    stored.msgId = first && uuid != 0 ? uuid : util.createMessageId();
                    stored.fromUid = sender;
                    stored.msgType = kTribeMsgChat;
                    stored.dtime = time;
                    stored.contentType = part.kind;
                    stored.msgstate = kTribeMsgHistory;
                    stored.content = historyTribeContent(part);
                    first = false;
                    TribeDBProcess::TribeMsgToDBTribeMsg(&stored, record);
                    auto session = tribes.getTribeSession(tribeId);
                    if (session) {
                        const auto latest = session->valueForKey("latestTime");
                        if (latest.isNull() || latest.toDate() < time) session->setValueForKey("latestTime", time);
                    } else if (auto made = util.insertDoderedSession(kSessionTypeTribe, tribeId, std::nullopt, false)) {
                        made->setValueForKey("latestTime", time);
                    }
                }
            }
        }
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    }
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    base::dispatchMain([weak, request] {
        if (auto kit = weak.lock()) kit->backgroudDidFinished(request);
    });
}

void PNRoamingKit::processResponsDataRecentContactInBackground(const std::optional<base::Json>& result,
                                                               const std::shared_ptr<PNRoamingRequest>& request) {
    {
        PNManagedObjectContextManager::DealBracket bracket;
        HistoryRun run(*this);
        if (result && result->is_object()) {
            auto& util = MessengerUtil::shareInstance();
            const auto& contacts = base::jsonArray(*result, "cnts");
            for (const auto& contact : contacts.is_array() ? contacts : base::Json::array()) {
                if (!run.keepGoing()) return;
                if (!contact.is_object()) continue;
                const std::string id = DataEnvironment::getPNIdFromPZId(base::jsonString(contact, "cntId"));
                const base::Date time(std::max(base::jsonDouble(contact, "cntRcv"), base::jsonDouble(contact, "cntSnd")));
                auto session = util.getDoderedSessionById(id);
                if (!session) {
                    session = util.insertDoderedSession(kSessionTypeChat, id, std::nullopt, false);
                    if (!session) continue;
                    session->setValueForKey("latestTime", time);
                } else {
                    const auto latest = session->valueForKey("latestTime");
                    if (latest.isNull() || latest.toDate() < time) session->setValueForKey("latestTime", time);
                }
                session->setValueForKey("flag", store::Value(int64_t(1)));
            }
        }
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    }
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    base::dispatchMain([weak, request] {
        if (auto kit = weak.lock()) kit->backgroudDidFinished(request);
    });
}

}  // namespace messenger
