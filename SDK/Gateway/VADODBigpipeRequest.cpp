#include "SDK/Gateway/VADODBigpipeRequest.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/TestingReset.h"
#include "SDK/Gateway/VADOdSignUtility.h"
#include "base/StringUtil.h"
#include "base/Clock.h"
#include "base/Compression.h"

namespace {

constexpr char kImsi[] = "0987654321";

// Set the first time a batch transfer ends with a status other than 200; never reset.
std::atomic<bool> s_splitBigpipe{false};

std::string lowerCased(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool containsNoCase(const std::string& text, const char* needle) {
    return strcasestr(text.c_str(), needle) != nullptr;
}

// A header's value, its name compared without regard to case; "" when absent.
std::string headerValue(const base::Json& headers, const char* name) {
    if (!headers.is_object()) return "";
    for (const auto& [key, value] : headers.items())
        if (strcasecmp(key.c_str(), name) == 0 && value.is_string()) return value.get<std::string>();
    return "";
}

bool isValidUTF8(const uint8_t* bytes, size_t size) {
    size_t i = 0;
    while (i < size) {
        const uint8_t c = bytes[i];
        size_t extra = 0;
        uint32_t point = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; point = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; point = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; point = c & 0x07; }
        else return false;
        if (i + extra >= size) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (point < kMinimum[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string stringParam(const base::Json& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// One gzip stream inflated across every chunk of the transfer, with a cap on its output.
struct VADODBigpipeRequest::Inflater {
    z_stream stream{};
    bool ready = false;
    bool ended = false;
    uint64_t produced = 0;

    Inflater() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends the inflated bytes of the chunk to `out`; false for corrupt data, bytes after
    // the end of the stream, or output past the cap.
    bool feed(const base::Data& chunk, base::Data& out) {
        if (!ready) return false;
        if (chunk.empty()) return true;
        if (ended) return false;
        stream.next_in = const_cast<Bytef*>(chunk.data());
        stream.avail_in = static_cast<uInt>(chunk.size());
        uint8_t buffer[16384];
        while (stream.avail_in > 0) {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            const int result = inflate(&stream, Z_NO_FLUSH);
            const size_t made = sizeof buffer - stream.avail_out;
            produced += made;
            if (produced > base::kDefaultMaxDecompressedSize) return false;
            out.insert(out.end(), buffer, buffer + made);
            if (result == Z_STREAM_END) {
                ended = true;
                return stream.avail_in == 0;
            }
            if (result != Z_OK && !(result == Z_BUF_ERROR && made > 0)) return false;
        }
        return true;
    }
};

// --- creation -----------------------------------------------------------------------------

VADODBigpipeRequest::VADODBigpipeRequest() = default;

VADODBigpipeRequest::~VADODBigpipeRequest() {
    if (request_) request_->cancelRequest();
}

std::shared_ptr<VADODBigpipeRequest> VADODBigpipeRequest::create() {
    return std::shared_ptr<VADODBigpipeRequest>(new VADODBigpipeRequest);
}

std::shared_ptr<VADODBigpipeRequest> VADODBigpipeRequest::startServers(
    const std::vector<std::shared_ptr<KVSDKGWAPServer>>& members) {
    auto batch = create();
    for (const auto& member : members) batch->addBigpipeContext(member);
    batch->startRquest();
    return batch;
}

void VADODBigpipeRequest::addBigpipeContext(const std::shared_ptr<KVSDKGWAPServer>& member) {
    if (member) members_.push_back(member);
}

void resetVADODBigpipeRequestForTesting() { s_splitBigpipe = false; }

bool VADODBigpipeRequest::splitBigpipe() { return s_splitBigpipe.load(); }

// --- the request ----------------------------------------------------------------------------

std::string VADODBigpipeRequest::dictToQueryString(const base::Json& dictionary) {
    return VADODRequestDataSource::dictToQueryString(dictionary);
}

std::string VADODBigpipeRequest::bigpipeURL() {
    const auto configuration = VADODConfiguration::shareInstance();
    const auto appKey = configuration->appKey().value_or(std::string());
    const std::string t = std::to_string(static_cast<long long>(
        std::floor(base::Clock::now() + configuration->timestampOffset())));
    std::string imei = VADODDevice::vadodUniqueGlobalDeviceIdentifier().value_or(std::string());
    if (imei.empty()) imei = UIDeviceVADODIdentifierAddition::installIdentifier();

    base::Json apis = base::Json::array();
    for (const auto& member : members_) {
        const base::Json& params = member->bigpipeParam();
        const base::Json& data = member->dataDict();
        const std::string api = stringParam(params, "api");
        const std::string version = stringParam(params, "v");
        // Signed as the member would be alone: its own ecode rule applies.
        const auto sign = VADOdSignUtility::getZozeSignWithParm(
            data, api, version, member->signingEcode(), imei, kImsi, t, appKey,
            configuration->appSecret(), configuration->safeSecret());
        apis.push_back({{"api", api},
                        {"v", version},
                        {"data", VADOdSignUtility::dataJSONText(data)},
                        {"sign", sign.value_or(std::string())}});
    }
    base::Json query = {{"apis", kvJSONString(apis)}, {"t", t},           {"imei", imei},
                        {"imsi", kImsi},             {"appKey", appKey}, {"authType", "md5"},
                        {"ttid", configuration->wapTTID()}};
    const std::string deviceID = configuration->deviceID().value_or(std::string());
    if (!deviceID.empty()) query["deviceId"] = deviceID;

    const std::string endpoint = configuration->bigpipeURL();
    return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") +
           dictToQueryString(query);
}

std::optional<std::vector<std::pair<std::string, std::string>>>
VADODBigpipeRequest::httpRequestHeader() {
    std::vector<std::pair<std::string, std::string>> headers;
    const std::string sid =
        VADODConfiguration::shareInstance()->accountInfo()->sid().value_or(std::string());
    // The session goes in a header the wrapper keeps out of its log, not in the URL.
    if (!sid.empty()) headers.emplace_back("Authorization", "sid " + sid);
    return headers;
}

void VADODBigpipeRequest::startRquest() {
    if (members_.empty() || started_) return;
    started_ = true;
    if (s_splitBigpipe) {
        startMembersOneByOne();
        return;
    }
    auto self = std::static_pointer_cast<VADODBigpipeRequest>(shared_from_this());
    request_ = VADODRequest::create();
    request_->setDataSource(std::shared_ptr<VADODRequestDataSourceProtocol>(self, this));
    request_->setDelegate(std::shared_ptr<VADODRequestDelegate>(self, this));
    request_->timeOutSeconds = kTimeoutSeconds;
    request_->useHTTPCache = false;
    VADODServerQueue::shareInstance()->addRequest(self);
    request_->startAsynchronous();
}

void VADODBigpipeRequest::startMembersOneByOne() {
    auto members = std::move(members_);
    members_.clear();
    for (const auto& member : members) member->startAsynchronous();
}

// --- events ---------------------------------------------------------------------------------

void VADODBigpipeRequest::requestStarted(VADODRequest&) {
    auto members = members_;
    for (const auto& member : members) member->bigpipeRequestStart(this);
}

void VADODBigpipeRequest::requestDidReceiveResponseHeaders(VADODRequest&,
                                                           const base::Json& headers) {
    isGzip = containsNoCase(headerValue(headers, "Content-Encoding"), "gzip");
    isBigPipe = containsNoCase(headerValue(headers, "Bigpipe"), "true");
    if (isGzip) inflater_ = std::make_unique<Inflater>();
    auto members = members_;
    for (const auto& member : members) member->bigpipeRequestResponseHeaders(this, headers);
}

void VADODBigpipeRequest::requestDidReceiveData(VADODRequest&, const base::Data& chunk) {
    if (!isBigPipe || failed_) return;
    auto self = shared_from_this();  // a member's callback may let the batch go
    if (isGzip) {
        base::Data inflated;
        if (!inflater_ || !inflater_->feed(chunk, inflated)) {
            openSDKNSLog("%s %d: 解压失败: %s", __func__, __LINE__, "gzip stream error");
            failWithParseError(nullptr);
            return;
        }
        buffer_.insert(buffer_.end(), inflated.begin(), inflated.end());
    } else {
        buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
    }
    consumeFrames();
}

bool VADODBigpipeRequest::consumeFrames() {
    while (!failed_) {
        const uint64_t total = buffer_.size();
        if (total < location_ + 5) {
            openSDKNSLog("%s %d: 长度不够,原因：多包或解析完成", __func__, __LINE__);
            return true;
        }
        const uint8_t* at = buffer_.data() + location_;
        const uint64_t length = (uint64_t{at[0]} << 24) | (uint64_t{at[1]} << 16) |
                                (uint64_t{at[2]} << 8) | uint64_t{at[3]};
        if (length > kMaxFrameLength) {
            failWithParseError("frame too long");
            return false;
        }
        if (total < location_ + 4 + length) {
            openSDKNSLog("%s %d: 数据长度不足", __func__, __LINE__);
            return true;
        }
        if (length == 0 || !isValidUTF8(at + 4, length)) {
            failWithParseError(nullptr);
            return false;
        }
        std::string text(reinterpret_cast<const char*>(at + 4), length);
        location_ += 4 + length;
        frames_.push_back(text);
        performSuccessSelectWithResponString(text);
    }
    return false;
}

void VADODBigpipeRequest::failWithParseError(const char* why) {
    openSDKNSLog("%s %d: %s%s%s", __func__, __LINE__, kParseErrorCode, why ? ": " : "",
                 why ? why : "");
    cancelRequstAndPerfromFailSelectWithError(
        libraryError(kParseErrorCode, kErrorMessage, "-[VADODBigpipeRequest requestDidReceiveData]"));
}

void VADODBigpipeRequest::performSuccessSelectWithResponString(const std::string& text) {
    const auto frame = kvObjectFromJSONString(text);
    std::string api;
    if (frame && frame->is_object()) api = lowerCased(stringParam(*frame, "api"));
    if (api.empty()) return;
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        const std::string method = (*it)->apiMethod();
        if (method.empty() || lowerCased(method) != api) continue;
        auto member = *it;
        members_.erase(it);
        member->bigpipeRequestSuccessWithResponseString(this, text);
        return;
    }
}

void VADODBigpipeRequest::requestFinished(VADODRequest& request) {
    auto self = shared_from_this();
    if (request.responseStatusCode() != 200) {
        s_splitBigpipe = true;
        leaveRegistry();
        startMembersOneByOne();
        return;
    }
    openSDKNSLog("%s %d: bigpipe 数据下载完成", __func__, __LINE__);
    auto error = libraryError(kServerErrorCode, kErrorMessage,
                              "-[VADODBigpipeRequest requestFinished:]");
    if (isBigPipe && frames_.size() == 1) {
        const auto frame = kvObjectFromJSONString(frames_.front());
        const bool named = frame && frame->is_object() && !stringParam(*frame, "api").empty();
        if (!named) error = handleError(frame);
    }
    // Whoever is still waiting, the batch answered nothing for them.
    failMembers(error);
    leaveRegistry();
}

void VADODBigpipeRequest::requestFailed(VADODRequest& request) {
    auto self = shared_from_this();
    const auto& failure = request.error();
    const bool timedOut = failure && failure->intCode() == VADODRequest::kErrorTimedOut;
    openSDKNSLog("%s %d: bigpipe transfer failed: code %d", __func__, __LINE__,
                 failure ? failure->intCode() : 0);
    cancelRequstAndPerfromFailSelectWithError(libraryError(
        timedOut ? VADODErrorResponse::kTimeoutCode : VADODErrorResponse::kNoNetworkCode,
        timedOut ? VADODErrorResponse::kTimeoutMessage : VADODErrorResponse::kNoNetworkMessage,
        "-[VADODBigpipeRequest requestFailed:]"));
}

// --- errors and cancelling --------------------------------------------------------------------

std::shared_ptr<VADODErrorResponse> VADODBigpipeRequest::libraryError(const std::string& code,
                                                                      const std::string& message,
                                                                      const char* location) {
    auto error = std::make_shared<VADODErrorResponse>();
    error->errorCode = code;
    error->msg = message;
    error->errorLocation = location;
    return error;
}

std::shared_ptr<VADODErrorResponse> VADODBigpipeRequest::handleError(
    const std::optional<base::Json>& frame) {
    std::string code, msg, subCode, subMsg;
    if (frame && frame->is_object()) {
        auto ret = frame->find("ret");
        if (ret != frame->end() && ret->is_array()) {
            auto pair = [&](size_t index, std::string& first, std::string& second) {
                if (ret->size() <= index || !(*ret)[index].is_string()) return;
                auto parts = base::split((*ret)[index].get<std::string>(), "::");
                if (parts.size() != 2) return;
                first = parts[0];
                second = parts[1];
            };
            pair(0, code, msg);
            pair(1, subCode, subMsg);
        }
    }
    base::Json dictionary = {{"raw", frame && frame->is_object() ? *frame : base::Json::object()},
                             {"msg", msg},
                             {"code", code},
                             {"sub_msg", subMsg},
                             {"sub_code", subCode}};
    return VADODErrorResponse::modelWithJSON(dictionary);
}

void VADODBigpipeRequest::failMembers(const std::shared_ptr<VADODErrorResponse>& error) {
    auto members = std::move(members_);
    members_.clear();
    for (const auto& member : members) member->bigpipeRequestFailWithError(this, error);
}

void VADODBigpipeRequest::cancelRequstAndPerfromFailSelectWithError(
    std::shared_ptr<VADODErrorResponse> error) {
    auto self = shared_from_this();
    failed_ = true;
    if (request_) request_->cancelRequest();
    failMembers(error);
    leaveRegistry();
}

void VADODBigpipeRequest::leaveRegistry() {
    VADODServerQueue::shareInstance()->removeRequest(shared_from_this());
}

void VADODBigpipeRequest::clearDelegatesAndCancel() {
    auto self = shared_from_this();
    failed_ = true;
    if (request_) request_->cancelRequest();
    leaveRegistry();
    auto members = std::move(members_);
    members_.clear();
    for (const auto& member : members) member->clearDelegatesAndCancel();
}

std::vector<std::shared_ptr<VADODServerDelegate>> VADODBigpipeRequest::delegates() const {
    std::vector<std::shared_ptr<VADODServerDelegate>> list;
    for (const auto& member : members_)
        if (auto d = member->delegate()) list.push_back(d);
    return list;
}
