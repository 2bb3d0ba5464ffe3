// The transmitter's group messages: texts go out as the core's "sendTribeMsg" operation at
// once; pictures and emoticons are uploaded to the group file proxy first and then sent as a
// file message naming what the proxy keeps. A message is sent only once the operation that
// carries it succeeds, so its state follows that operation's result.
#include "SDK/Messenger/Core/Transmitter.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/PZDataCache.h"
#include "SDK/Messenger/Kit/PZNexoHTTPBaseRequest.h"
#include "base/DispatchQueue.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"
#include "ui/Image.h"

namespace messenger {

namespace {

constexpr size_t kTribeFullQualityJpegLimit = 102400;
constexpr int kTribeOperationText = 0;
constexpr int kTribeOperationFile = 16;

// The value of `key` ("&fileId=", "width=", ...) in a URL, up to the next "&".
std::string tribeUrlValue(const std::string& url, const std::string& key) {
    const auto at = url.find(key);
    if (at == std::string::npos) return "";
    const auto begin = at + key.size();
    const auto end = url.find('&', begin);
    return url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A size named in a URL's query: "width=" and "height=" (0 when absent).
int tribeUrlSize(const std::string& url, const char* key) {
    const auto query = url.find('?');
    if (query == std::string::npos) return 0;
    std::string rest = "&" + url.substr(query + 1);
    const std::string value = tribeUrlValue(rest, std::string("&") + key + "=");
    return std::atoi(value.c_str());
}

int64_t tribeNumber(const base::Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return 0;
    const auto& value = object[key];
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number()) return static_cast<int64_t>(value.get<double>());
    return value.is_string() ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10) : 0;
}

std::string tribeText(const base::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    return "";
}

int64_t tribeMessageIdOf(const std::string& text) {
    int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

TribeMessage outgoingTribeMessage(const std::string& tribeId, int64_t msgId, int contentType) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    TribeMessage message;
    message.tribeId = tribeId;
    message.msgId = msgId;
    message.fromUid = environment.getUserId();
    message.dtime = base::Date(environment.getServerUTCTime());
    message.contentType = contentType;
    message.msgType = kTribeMsgChat;
    message.msgstate = Transmitter::kTribeMsgSending;
    return message;
}

void appendOutgoing(TribeMessage& message) {
    auto& store = TribeDBProcess::shareInstance();
    message.index = store.getNextMessageIndex();
    store.appendTribeMsg(message, false, true);
}

}  // namespace

std::map<std::string, TribeMessage> Transmitter::tribeImageCache() const {
    std::lock_guard lock(listMutex_);
    return tribeImageCache_;
}

size_t Transmitter::pendingTribeSendCount() const {
    std::lock_guard lock(listMutex_);
    return pendingTribeSends_.size();
}

void Transmitter::setTribeMsgState(const std::string& tribeId, int64_t msgId, int state) {
    TribeDBProcess::shareInstance().updateTribeMsgState(tribeId, msgId, state);
}

void Transmitter::sendTribeOperation(const TribeMessage& message, int msgType, const std::string& content) {
    auto process = std::make_shared<TribeProcess>();
    process->operation = "sendTribeMsg";
    process->param = {{"tid", std::strtoll(message.tribeId.c_str(), nullptr, 10)},
                      {"msgTime", static_cast<int64_t>(message.dtime.seconds)},
                      {"uuid", message.msgId},
                      {"msgType", msgType},
                      {"msgContent", content}};
    // Every send carries its message id, so that each has its own pending entry in the core
    // and its result names the message it settles.
    process->clientData = std::to_string(message.msgId);
    process->delegate = std::shared_ptr<tribeProcessResultDelegate>(
        shared_from_this(), static_cast<tribeProcessResultDelegate*>(this));
    {
        std::lock_guard lock(listMutex_);
        pendingTribeSends_[message.msgId] = message.tribeId;
    }
    Messenger::sharedMessenger().processTribeOperation(process);
}

void Transmitter::sendTribleText(const std::string& text, const std::string& tribeId) {
    if (text.empty() || tribeId.empty()) return;
    auto message = outgoingTribeMessage(tribeId, MessengerUtil::shareInstance().createMessageId(), kTribeContentText);
    message.content = text;
    appendOutgoing(message);
    sendTribeOperation(message, kTribeOperationText, text);
}

void Transmitter::sendTribeImage(const std::shared_ptr<ui::Image>& image, const std::string& tribeId, int64_t msgId,
                                 bool reSend) {
    if (!image || tribeId.empty()) return;
    auto jpeg = image->jpegData(1.0);
    if (jpeg && jpeg->size() > kTribeFullQualityJpegLimit) jpeg = image->jpegData(0.5);
    if (!jpeg || jpeg->empty()) return;
    auto message = outgoingTribeMessage(tribeId, msgId, kTribeContentPicture);
    const std::string name = base::sha1Hex(*jpeg) + ".jpg";
    PZDataCache::sharedCache().storeData(name, *jpeg);

    auto& environment = DataEnvironment::sharedDataEnvironment();
    const base::Json parameters = {
        {"tid", tribeId},
        {"uid", environment.getUserId()},
        {"token", environment.getToken().value_or("")},
        {"filename", name},
        {"filesize", std::to_string(jpeg->size())},
        {"file_data", base::Json::binary(std::vector<uint8_t>(jpeg->begin(), jpeg->end()))},
        {"type", "1"},
        {"msgid", std::to_string(msgId)}};

    ui::Size size = image->size();
    if (auto decoded = ui::Image::withData(*jpeg)) size = decoded->size();
    message.content = base::dumpJson({{"url", name},
                                      {"fileName", name},
                                      {"previewUrl", name},
                                      {"fileSize", jpeg->size()},
                                      {"width", static_cast<int64_t>(size.width)},
                                      {"height", static_cast<int64_t>(size.height)}});
    {
        std::lock_guard lock(listMutex_);
        tribeImageCache_[std::to_string(msgId)] = message;
    }
    if (!reSend)
        appendOutgoing(message);
    else
        setTribeMsgState(tribeId, msgId, kTribeMsgSending);  // sent again: sending until it settles
    PZNexoHTTPBaseRequest::requestWithDelegate<PostTribeImageDataRequest>(
        std::shared_ptr<PZDataRequestDelegate>(shared_from_this(), static_cast<PZDataRequestDelegate*>(this)),
        parameters);
}

void Transmitter::sendTribeGifEmoticon(const std::string& url, bool withCacheImage, const std::string& tribeId,
                                       int64_t msgId, bool reSend) {
    if (tribeId.empty()) return;
    performOnWorkQueue([this, self = shared_from_this(), url, withCacheImage, tribeId, msgId, reSend] {
        PNManagedObjectContextManager::DealBracket bracket;
        auto message = outgoingTribeMessage(tribeId, msgId, kTribeContentGif);
        const std::string fileId = tribeUrlValue(url, "&fileId=");
        auto& environment = DataEnvironment::sharedDataEnvironment();
        const base::Json parameters = {{"tid", tribeId},
                                       {"uid", base::percentEncode(environment.getUserId())},
                                       {"token", environment.getToken().value_or("")},
                                       {"filename", base::percentEncode(fileId)},
                                       {"dollUrl", base::percentEncode(url)},
                                       {"type", "4"},
                                       {"msgid", std::to_string(msgId)}};
        const std::string shown = withCacheImage ? fileId : url;
        message.content = base::dumpJson({{"url", shown},
                                          {"fileName", fileId},
                                          {"previewUrl", shown},
                                          {"width", tribeUrlSize(url, "width")},
                                          {"height", tribeUrlSize(url, "height")}});
        {
            std::lock_guard lock(listMutex_);
            tribeImageCache_[std::to_string(msgId)] = message;
        }
        if (!reSend)
            appendOutgoing(message);
        else
            setTribeMsgState(tribeId, msgId, kTribeMsgSending);
        // Requests start on the main thread.
        std::weak_ptr<Transmitter> weak = weak_from_this();
        base::DispatchQueue::main()->async([weak, parameters] {
            auto transmitter = weak.lock();
            if (!transmitter) return;
            PZNexoHTTPBaseRequest::requestWithDelegate<PostTribeGifDataRequest>(
                std::shared_ptr<PZDataRequestDelegate>(transmitter, static_cast<PZDataRequestDelegate*>(transmitter.get())),
                parameters);
        });
    });
}

void Transmitter::tribeUploadFinished(PZNexoHTTPBaseRequest& request) {
    const auto& sent = request.requestParam();
    const std::string key = tribeText(sent.value("msgid", base::Json()));
    std::optional<TribeMessage> kept;
    {
        std::lock_guard lock(listMutex_);
        if (auto it = tribeImageCache_.find(key); it != tribeImageCache_.end()) kept = it->second;
    }
    if (key.empty() || !kept) return;  // a second completion of the same upload, say
    const auto& reply = request.resultDic();
    const std::string ftsip = base::jsonString(reply, "ftsip");
    const int64_t ftsport = tribeNumber(reply, "ftsport");
    // A reply that refuses the file, or names no file server, fails the message as a failed
    // transfer does; the message stays kept for a resend.
    const bool refused = reply.contains("code") && tribeNumber(reply, "code") != 200;
    if (refused || ftsip.empty() || ftsport <= 0) return tribeUploadFailed(sent);

    const auto content = base::parseJson(kept->content).value_or(base::Json::object());
    const bool image = kept->contentType == kTribeContentPicture;
    const std::string url = base::jsonString(content, "url");
    const int64_t filelen = image ? tribeNumber(content, "fileSize") : tribeNumber(reply, "filesize");
    const int64_t width = image ? tribeNumber(content, "width") : tribeUrlSize(url, "width");
    const int64_t height = image ? tribeNumber(content, "height") : tribeUrlSize(url, "height");
    const std::string fileName = base::jsonString(content, "fileName");
    std::string name = fileName, extension;
    if (const auto dot = fileName.rfind('.'); dot != std::string::npos) {
        name = fileName.substr(0, dot);
        extension = fileName.substr(dot);
        for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const base::Json file = {{"csession", std::to_string(kept->msgId)},
                             {"ssession", base::jsonString(reply, "ssession")},
                             {"filelen", filelen},
                             {"filehash", name},
                             {"fileextend", extension},
                             {"width", width},
                             {"height", height},
                             {"ftsip", ftsip},
                             {"ftsport", ftsport}};
    {
        std::lock_guard lock(listMutex_);
        tribeImageCache_.erase(key);
    }
    // The message is sent once the file message's operation succeeds.
    sendTribeOperation(*kept, kTribeOperationFile, base::dumpJson(file));
}

void Transmitter::tribeUploadFailed(const base::Json& parameters) {
    if (!parameters.contains("msgid") || !parameters.contains("tid")) return;
    const int64_t id = tribeMessageIdOf(tribeText(parameters["msgid"]));
    const std::string tribeId = tribeText(parameters["tid"]);
    if (id == 0 || tribeId.empty()) return;
    setTribeMsgState(tribeId, id, kTribeMsgFailed);
}

void Transmitter::processTribeResult(bool success, const std::string& operation, const base::Json& param,
                                     const std::shared_ptr<TribleUIDelegate>&) {
    if (operation != "sendTribeMsg" || !param.is_object()) return;
    const int64_t id = tribeMessageIdOf(tribeText(param.value("clientData", base::Json())));
    if (id == 0) return;
    std::string tribeId;
    {
        std::lock_guard lock(listMutex_);
        if (auto it = pendingTribeSends_.find(id); it != pendingTribeSends_.end()) {
            tribeId = it->second;
            pendingTribeSends_.erase(it);
        }
    }
    if (!success) {
        // A failure names only the client data: the group comes from the send itself.
        if (!tribeId.empty()) setTribeMsgState(tribeId, id, kTribeMsgFailed);
        return;
    }
    const auto tribes = param.contains("tribes") ? param["tribes"] : base::Json();
    if (!tribes.is_array()) return;
    for (const auto& entry : tribes) {
        const std::string tid = entry.is_object() ? tribeText(entry.value("tid", base::Json())) : "";
        if (!tid.empty()) setTribeMsgState(tid, id, kTribeMsgSent);
    }
}

}  // namespace messenger
