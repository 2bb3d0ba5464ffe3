// The transmitter's media uploads: a picture or voice clip is stored as an outgoing message
// whose content is a data-cache key, uploaded over HTTP, rewritten with the URLs the service
// answers and only then sent as a message packet.
#include "SDK/Messenger/Core/Transmitter.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <cstdio>
#include <regex>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/PZDataCache.h"
#include "SDK/Messenger/Kit/PZNexoHTTPBaseRequest.h"
#include "base/Base64.h"
#include "base/DispatchQueue.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "ui/Image.h"

namespace messenger {

namespace {

using Object = Transmitter::Object;

constexpr size_t kLargestFullQualityJpeg = 102400;

std::string base64Of(const std::string& text) { return base::base64Encode(std::string_view(text)); }

std::string base64Text(const base::Json& value) {
    if (!value.is_string()) return "";
    auto bytes = base::base64Decode(value.get<std::string>());
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

// The SHA-1 of the bytes as "<xxxxxxxx xxxxxxxx xxxxxxxx xxxxxxxx xxxxxxxx>".
std::string uploadedImageKey(const base::Data& bytes) {
    const std::string hex = base::sha1Hex(bytes);
    std::string key = "<";
    for (size_t i = 0; i < hex.size(); i += 8) {
        if (i) key += ' ';
        key.append(hex, i, 8);
    }
    key += '>';
    return key;
}

// Width in the upper 16 bits, height in the lower; 0 for bytes that are no picture.
uint32_t packedImageSize(const base::Data& bytes) {
    auto image = ui::Image::withData(bytes);
    if (!image) return 0;
    const auto size = image->size();
    return (uint32_t(size.width) << 16) + uint32_t(size.height);
}

std::string withoutPort80(const base::Json& value) {
    static const std::regex port80(":80/", std::regex::icase);
    return value.is_string() ? std::regex_replace(value.get<std::string>(), port80, "/") : "";
}

std::string uploadFieldText(const base::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    return "";
}

// A message id in decimal, 0 for anything else.
int64_t idOf(const std::string& text) {
    int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

base::Data bytesOf(const base::Json& value) {
    if (value.is_binary()) return base::Data(value.get_binary().begin(), value.get_binary().end());
    return {};
}

}  // namespace

std::shared_ptr<base::UserDefaults> Transmitter::upLoadImageDefaults() {
    std::lock_guard lock(listMutex_);
    if (!upLoadImageDefaults_)
        upLoadImageDefaults_ = std::make_shared<base::UserDefaults>(base::appendPath(
            base::appendPath(base::Sandbox::library(), "Preferences"), std::string(kUploadedImageSuite) + ".plist"));
    return upLoadImageDefaults_;
}

std::optional<std::string> Transmitter::getURLforData(const base::Data& jpeg) {
    auto url = upLoadImageDefaults()->stringForKey(uploadedImageKey(jpeg));
    if (!url || url->empty()) return std::nullopt;
    return url;
}

base::Json Transmitter::uploadParameters(const Object& session, const char* type, const base::Data& bytes,
                                         const std::string& mime) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    base::Json parameters = {{"receiver_id", base64Of(session->stringForKey("sessionId"))},
                             {"uid", base64Of(environment.getUserId())},
                             {"token", environment.getToken().value_or("")},
                             {"isDoderedMsg", "1"},
                             {"msgType", std::to_string(session->integerForKey("type"))},
                             {"type", type},
                             {"file_data", base::Json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()))},
                             {"mimetype", mime},
                             {"mediaSize", std::to_string(bytes.size())}};
    if (session->integerForKey("type") == kSessionTypeRoom) parameters["mpcsroomchat"] = "true";
    return parameters;
}

void Transmitter::startUpload(const base::Json& parameters) {
    PZNexoHTTPBaseRequest::requestWithDelegate<PostImageDataRequest>(
        std::shared_ptr<PZDataRequestDelegate>(shared_from_this(), static_cast<PZDataRequestDelegate*>(this)),
        parameters);
}

void Transmitter::sendDoderedImage(const std::shared_ptr<ui::Image>& image, const Object& session) {
    if (!image || !session) return;
    auto jpeg = image->jpegData(1.0);
    if (jpeg && jpeg->size() > kLargestFullQualityJpeg) jpeg = image->jpegData(0.5);
    if (jpeg) sendDoderedImageWithData(*jpeg, session);
}

void Transmitter::sendDoderedImageWithData(const base::Data& jpeg, const Object& session) {
    if (jpeg.empty() || !session) return;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    MessengerUtil::Insert insert;
    insert.type = kMsgTypeImage;
    insert.status = kMsgSending;
    insert.outgoing = true;
    insert.time = base::Date(environment.getServerUTCTime());
    insert.senderId = environment.getUserId();
    insert.fileSize = static_cast<uint32_t>(jpeg.size());
    insert.mimeType = "jpg";
    insert.fileFields = true;
    auto& util = MessengerUtil::shareInstance();

    // The same bytes were uploaded before: their URLs serve again, and nothing is uploaded.
    if (auto url = getURLforData(jpeg)) {
        auto defaults = upLoadImageDefaults();
        insert.content = *url;
        insert.imagePreviewURL = defaults->stringForKey(*url + "_previewUrl").value_or("");
        insert.duration = static_cast<uint32_t>(defaults->integerForKey(*url + "_imageIntSize"));
        auto message = util.insertDoderedMessage(insert, session, true);
        sendBySessionType(message, session);
        return;
    }
    const std::string contentKey = base::Random::uuidString();
    const std::string previewKey = base::Random::uuidString();
    auto& cache = PZDataCache::sharedCache();
    cache.storeData(contentKey, jpeg);
    // The preview key serves the full picture until the upload names its thumbnail.
    cache.storeData(previewKey, jpeg);
    auto parameters = uploadParameters(session, "1", jpeg, "jpg");
    insert.content = contentKey;
    insert.imagePreviewURL = previewKey;
    insert.duration = packedImageSize(jpeg);
    if (insert.duration != 0) {
        // Asked of the main thread without waiting; the preview key holds the full picture
        // already, so this keeps it until the upload names the thumbnail.
        std::weak_ptr<Transmitter> weak = weak_from_this();
        base::DispatchQueue::main()->async([weak, jpeg, previewKey] {
            if (auto self = weak.lock()) self->generateAndCachePreviewImageOfSendImage(nullptr, jpeg, previewKey);
        });
    }
    auto message = util.insertDoderedMessage(insert, session, true);
    if (!message) return;
    parameters["message_id"] = std::to_string(message->valueForKey("messageId").toInt64());
    {
        std::lock_guard lock(listMutex_);
        uploadDataParamList_.push_back(parameters);
    }
    startUpload(parameters);
}

void Transmitter::sendDoderedAudio(const base::Data& audio, const Object& session, int duration,
                                   const std::string& mime, const base::Data& wavData) {
    if (audio.empty() || !session) return;
    updateSessionInfo(session);
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const std::string key = base::Random::uuidString();
    PZDataCache::sharedCache().storeData(key, wavData);
    // The encoded clip is kept too, so that a re-upload sends what the first upload sent.
    PZDataCache::sharedCache().storeData(key + kEncodedVoiceSuffix, audio);
    auto parameters = uploadParameters(session, "2", audio, mime);
    parameters["duration"] = std::to_string(duration);
    MessengerUtil::Insert insert;
    insert.type = kMsgTypeVoice;
    insert.content = key;
    insert.status = kMsgSending;
    insert.outgoing = true;
    insert.time = base::Date(environment.getServerUTCTime());
    insert.senderId = environment.getUserId();
    insert.fileSize = static_cast<uint32_t>(audio.size());
    insert.duration = static_cast<uint32_t>(std::max(duration, 0));
    insert.imagePreviewURL = "";
    insert.mimeType = mime;
    insert.fileFields = true;
    auto message = MessengerUtil::shareInstance().insertDoderedMessage(insert, session, true);
    if (!message) return;
    parameters["message_id"] = std::to_string(message->valueForKey("messageId").toInt64());
    {
        std::lock_guard lock(listMutex_);
        uploadDataParamList_.push_back(parameters);
    }
    startUpload(parameters);
}

void Transmitter::reUploadMessageData(const Object& message) {
    if (!message) return;
    const int type = int(message->integerForKey("type"));
    if (type != kMsgTypeImage && type != kMsgTypeVoice) return;
    const std::string id = std::to_string(message->valueForKey("messageId").toInt64());
    std::optional<base::Json> kept;
    {
        std::lock_guard lock(listMutex_);
        for (const auto& parameters : uploadDataParamList_)
            if (uploadFieldText(parameters.value("message_id", base::Json())) == id) kept = parameters;
    }
    auto session = message->objectForKey("session");
    if (!kept && session) {
        // After a logout: rebuilt from the cached bytes.
        auto& cache = PZDataCache::sharedCache();
        const std::string key = message->stringForKey("content");
        std::optional<base::Data> bytes;
        std::string mime = "jpg";
        if (type == kMsgTypeVoice) {
            bytes = cache.dataForKey(key + kEncodedVoiceSuffix);
            mime = message->stringForKey("mimeType").empty() ? "amr" : message->stringForKey("mimeType");
        } else {
            bytes = cache.dataForKey(key);
        }
        if (bytes) {
            kept = uploadParameters(session, type == kMsgTypeImage ? "1" : "2", *bytes, mime);
            if (type == kMsgTypeVoice) (*kept)["duration"] = std::to_string(message->integerForKey("duration"));
            (*kept)["message_id"] = id;
            std::lock_guard lock(listMutex_);
            uploadDataParamList_.push_back(*kept);
        }
    }
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgSending, true);
    if (kept)
        startUpload(*kept);
    else
        MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgFailed, true);
}

void Transmitter::pzRequestDidFinishLoad(PZNexoHTTPBaseRequest& request) {
    if (request.requestParam().contains("tid")) return tribeUploadFinished(request);
    const auto& reply = request.resultDic();
    const auto& sent = request.requestParam();
    const base::Json data = reply.is_object() && reply.contains("data") && reply["data"].is_object()
                                ? reply["data"] : base::Json::object();
    const std::string messageId = uploadFieldText(data.value("message_id", base::Json()));
    const std::string receiver = base64Text(data.value("receiver_id", base::Json()));
    const bool accepted = request.isSuccess() && !messageId.empty();
    if (!accepted) {
        // A refused upload fails its message (the parameters stay for a re-upload).
        failUploadOf(sent);
        return;
    }
    reRequestTimerInterval_ = 0;
    {
        std::lock_guard lock(listMutex_);
        std::erase_if(uploadDataParamList_, [&messageId](const base::Json& p) {
            return uploadFieldText(p.value("message_id", base::Json())) == messageId;
        });
    }
    if (uploadFieldText(sent.value("isDoderedMsg", base::Json())) != "1") return;
    auto message = MessengerUtil::shareInstance().getDoderedMessageByIdAndReceiverId(idOf(messageId), receiver);
    if (!message) return;
    auto& cache = PZDataCache::sharedCache();
    std::string type = uploadFieldText(data.value("type", base::Json()));
    std::transform(type.begin(), type.end(), type.begin(), ::tolower);
    if (type == "1") {
        const std::string thumbnail = withoutPort80(data.value("thumbnail", base::Json()));
        const std::string url = withoutPort80(data.value("url", base::Json()));
        cache.moveData(message->stringForKey("imagePreviewURL"), thumbnail);
        cache.moveData(message->stringForKey("content"), url);
        message->setValueForKey("imagePreviewURL", thumbnail);
        message->setValueForKey("content", url);
        const base::Data uploaded = bytesOf(sent.value("file_data", base::Json()));
        auto defaults = upLoadImageDefaults();
        defaults->setString(url, uploadedImageKey(uploaded));
        defaults->setString(thumbnail, url + "_previewUrl");
        if (const uint32_t size = packedImageSize(uploaded)) defaults->setInteger(size, url + "_imageIntSize");
        defaults->synchronize();
    } else if (type == "2") {
        const std::string url = withoutPort80(data.value("url", base::Json()));
        const std::string key = message->stringForKey("content");
        cache.moveData(key, url);
        cache.moveData(key + kEncodedVoiceSuffix, url + kEncodedVoiceSuffix);
        message->setValueForKey("content", url);
    }
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgSending, true);
    if (sent.contains("mpcsroomchat"))
        sendMpcsDoderedMessage(message);
    else
        sendDoderedMessage(message);
}

void Transmitter::pzRequestDidFailLoadWithError(PZNexoHTTPBaseRequest& request, const net::Error&) {
    reRequestUploadDataLater();
    if (request.requestParam().contains("tid")) return tribeUploadFailed(request.requestParam());
    failUploadOf(request.requestParam());
}

void Transmitter::failUploadOf(const base::Json& parameters) {
    const std::string id = uploadFieldText(parameters.value("message_id", base::Json()));
    if (id.empty()) return;
    auto message = MessengerUtil::shareInstance().getDoderedMessageByIdAndReceiverId(
        idOf(id), base64Text(parameters.value("receiver_id", base::Json())));
    MessengerUtil::shareInstance().updateDoderedMessageStatusToDB(message, kMsgFailed, true);
}

void Transmitter::generateAndCachePreviewImageOfSendImage(const std::shared_ptr<ui::Image>& image,
                                                           const std::optional<base::Data>& imageData,
                                                           const std::string& previewKey) {
    auto& cache = PZDataCache::sharedCache();
    if (previewKey.empty() || cache.hasDataForKey(previewKey)) return;
    auto picture = image ? image : (imageData ? ui::Image::withData(*imageData) : nullptr);
    if (!picture) return;
    constexpr double kPreviewSide = 80;
    double width = kPreviewSide, height = kPreviewSide;
    static const std::regex widthPattern("[?&]width=([0-9.]+)"), heightPattern("[?&]height=([0-9.]+)");
    std::smatch w, h;
    if (std::regex_search(previewKey, w, widthPattern) && std::regex_search(previewKey, h, heightPattern)) {
        width = std::atof(w[1].str().c_str());
        height = std::atof(h[1].str().c_str());
        if (width > 0 && height > 0 && (width > kPreviewSide || height > kPreviewSide)) {
            const double scale = std::min(kPreviewSide / width, kPreviewSide / height);
            width *= scale;
            height *= scale;
        }
        if (width <= 0 || height <= 0) width = height = kPreviewSide;
    }
    auto preview = picture->resized({width, height});
    auto png = preview ? preview->pngData() : std::nullopt;
    if (png) cache.storeData(previewKey, *png);
}

void Transmitter::timerReRequestUploadData() {
    std::optional<base::Json> first;
    {
        std::lock_guard lock(listMutex_);
        if (!uploadDataParamList_.empty()) first = uploadDataParamList_.front();
    }
    if (first) startUpload(*first);
}

}  // namespace messenger
