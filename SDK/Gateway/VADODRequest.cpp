#include "SDK/Gateway/VADODRequest.h"

#include <mutex>
#include <strings.h>

#include "SDK/TestingReset.h"
#include "base/AppLog.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDownloadCache.h"
#include "base/Compression.h"
#include "base/SharedInstance.h"
#include "base/TextEncoding.h"
#include "net/FormDataRequest.h"
#include "net/HttpRequest.h"
#include "net/NetworkQueue.h"

namespace {

constexpr char kFileContentType[] = "application/octet-stream";

// The library's process-wide queue: accurate progress, going, and a failure cancels nothing.
base::SharedInstance<net::NetworkQueue>& networkQueueSlot() {
    static auto* slot = new base::SharedInstance<net::NetworkQueue>();
    return *slot;
}

std::shared_ptr<net::NetworkQueue> sharedNetworkQueue() {
    return networkQueueSlot().get([] {
        auto queue = net::NetworkQueue::create();
        queue->showAccurateProgress = true;
        queue->shouldCancelAllRequestsOnFailure = false;
        queue->go();
        return queue;
    });
}

// Header name to value text; repeated fields are joined with ", ".
base::Json headersToJson(const net::Headers& headers) {
    base::Json out = base::Json::object();
    for (const auto& [name, value] : headers.fields()) {
        auto it = out.find(name);
        if (it == out.end()) {
            out[name] = value;
        } else {
            std::string& joined = it->get_ref<std::string&>();
            joined += ", ";
            joined += value;
        }
    }
    return out;
}

// Whether `json` is what headersToJson(headers) makes, found without making it: each field its
// own member, in order (a name given twice makes fewer members than fields, and so no match).
bool isJsonOfHeaders(const base::Json& json, const net::Headers& headers) {
    const auto& fields = headers.fields();
    if (!json.is_object() || json.size() != fields.size()) return false;
    auto member = json.begin();
    for (const auto& [name, value] : fields) {
        if (member.key() != name || !member->is_string() ||
            member->get_ref<const std::string&>() != value)
            return false;
        ++member;
    }
    return true;
}

// The headers of a wrapper before any reply: one empty object for all of them.
const std::shared_ptr<const base::Json>& noHeaders() {
    static const auto* none = new std::shared_ptr<const base::Json>(
        std::make_shared<const base::Json>(base::Json::object()));
    return *none;
}

// Empties an object in place (keeping its room), or makes the value an empty object.
void makeEmptyObject(base::Json& value) {
    if (value.is_object())
        value.clear();
    else
        value = base::Json::object();
}

// Header lines for the debug log, with the values that carry credentials hidden.
std::string redactedHeaderText(const base::Json& headers) {
    std::string text;
    for (const auto& [name, value] : headers.items()) {
        const bool secret = strcasecmp(name.c_str(), "Cookie") == 0 ||
                            strcasecmp(name.c_str(), "Set-Cookie") == 0 ||
                            strcasecmp(name.c_str(), "Authorization") == 0;
        text += "\n" + name + ": " + (secret ? std::string("***") : value.get<std::string>());
    }
    return text;
}

void logForgottenCollaborator(const char* role) {
    base::appLogf("VADODRequest: the owner of this request forgot to cancel its %s and to set it to "
            "nil before going away; the %s is not called",
            role, role);
}

}  // namespace

void resetVADODRequestQueueForTesting() { networkQueueSlot().resetForTesting(); }

// Receives the HTTP client's events (on the main thread) and hands them to the wrapper. It
// holds the wrapper weakly; the HTTP request holds the relay weakly.
struct VADODRequest::Relay final : net::HttpRequestDelegate, net::HttpProgressDelegate {
    std::weak_ptr<VADODRequest> owner;

    // The wrapper, when the event belongs to its current transfer.
    std::shared_ptr<VADODRequest> ownerFor(const net::HttpRequest& http) const {
        auto self = owner.lock();
        return self && self->request_.get() == &http ? self : nullptr;
    }

    void requestStarted(net::HttpRequest& http) override {
        if (auto self = ownerFor(http))
            if (auto d = self->liveDelegate()) d->requestStarted(*self);
    }

    void requestDidReceiveResponseHeaders(net::HttpRequest& http,
                                          const net::Headers& headers) override {
        auto self = ownerFor(http);
        if (!self) return;
        self->responseHeaders_ = std::make_shared<const base::Json>(headersToJson(headers));
        if (auto d = self->liveDelegate())
            d->requestDidReceiveResponseHeaders(*self, *self->responseHeaders_);
    }

    bool requestDidReceiveData(net::HttpRequest& http, const base::Data& chunk) override {
        auto self = ownerFor(http);
        if (!self) return false;
        if (!self->responseData_) self->responseData_.emplace();
        if (!chunk.empty())
            self->responseData_->insert(self->responseData_->end(), chunk.begin(), chunk.end());
        if (auto d = self->liveDelegate()) d->requestDidReceiveData(*self, chunk);
        // The HTTP request keeps the body as well, appending each chunk: handing it the whole
        // body so far at each chunk would make a large reply's cost grow with its square.
        return false;
    }

    void requestFinished(net::HttpRequest& http) override {
        auto self = ownerFor(http);
        if (!self) return;
        self->takeOverReply();
        if (auto d = self->liveDelegate()) d->requestFinished(*self);
    }

    void requestFailed(net::HttpRequest& http) override {
        auto self = ownerFor(http);
        if (!self) return;
        self->takeOverError();
        if (auto d = self->liveDelegate()) d->requestFailed(*self);
    }

    void setProgress(net::HttpRequest& http, float progress) override {
        auto self = ownerFor(http);
        if (!self) return;
        openSDKNSLog("%s %d: 上行数据进度 = %f", __func__, __LINE__, static_cast<double>(progress));
        if (auto p = self->liveProgressDelegate()) p->setProgress(progress);
    }

    void requestDidSendBytes(net::HttpRequest& http, int64_t bytes) override {
        auto self = ownerFor(http);
        if (!self) return;
        if (auto p = self->liveProgressDelegate()) p->requestDidSendBytes(*self, bytes);
    }
};

VADODRequest::VADODRequest() : responseHeaders_(noHeaders()) {}

std::shared_ptr<VADODRequest> VADODRequest::create() {
    std::shared_ptr<VADODRequest> wrapper(new VADODRequest);
    wrapper->relay_ = std::make_shared<Relay>();
    wrapper->relay_->owner = wrapper;
    return wrapper;
}

VADODRequest::~VADODRequest() { cancelRequest(); }

// --- collaborators ----------------------------------------------------------------------------

void VADODRequest::setDelegate(const std::shared_ptr<VADODRequestDelegate>& d) {
    delegate_ = d;
    hasDelegate_ = d != nullptr;
}

void VADODRequest::setDataSource(const std::shared_ptr<VADODRequestDataSourceProtocol>& d) {
    dataSource_ = d;
    hasDataSource_ = d != nullptr;
}

void VADODRequest::setRequestProgressDelegate(
    const std::shared_ptr<VADODRequestProgressProtocol>& d) {
    progressDelegate_ = d;
    hasProgressDelegate_ = d != nullptr;
}

std::shared_ptr<VADODRequestDelegate> VADODRequest::delegate() const { return delegate_.lock(); }

std::shared_ptr<VADODRequestDataSourceProtocol> VADODRequest::dataSource() const {
    return dataSource_.lock();
}

std::shared_ptr<VADODRequestProgressProtocol> VADODRequest::requestProgressDelegate() const {
    return progressDelegate_.lock();
}

std::shared_ptr<VADODRequestDelegate> VADODRequest::liveDelegate() const {
    if (!hasDelegate_) return nullptr;
    auto d = delegate_.lock();
    if (!d) logForgottenCollaborator("delegate");
    return d;
}

std::shared_ptr<VADODRequestDataSourceProtocol> VADODRequest::liveDataSource() const {
    if (!hasDataSource_) return nullptr;
    auto d = dataSource_.lock();
    if (!d) logForgottenCollaborator("data source");
    return d;
}

std::shared_ptr<VADODRequestProgressProtocol> VADODRequest::liveProgressDelegate() const {
    if (!hasProgressDelegate_) return nullptr;
    auto d = progressDelegate_.lock();
    if (!d) logForgottenCollaborator("progress delegate");
    return d;
}

// --- building ---------------------------------------------------------------------------------

bool VADODRequest::build() {
    error_.reset();
    request_.reset();
    responseData_.reset();
    responseString_.reset();
    url_.clear();
    makeEmptyObject(requestHeaders_);
    responseHeaders_ = noHeaders();

    // Held for the whole build, so the source cannot go away half-way.
    auto source = liveDataSource();
    if (!source) return false;
    auto address = source->requestURL();
    if (!address) return false;

    std::shared_ptr<net::HttpRequest> http;
    std::shared_ptr<net::FormDataRequest> form;
    if (source->reuquestIsPost().value_or(false)) {
        form = net::FormDataRequest::create(std::move(*address));
        form->requestMethod = "POST";  // also when there is no field to send
        http = form;
    } else {
        http = net::HttpRequest::create(std::move(*address));
    }
    http->showAccurateProgress = true;
    http->uploadProgressDelegate = relay_;
    url_ = http->url;

    if (useHTTPCache) {
        downloadCache_ = VADODDownloadCache::sharedCache();
        http->downloadCache = downloadCache_;
        http->cachePolicy = net::AskServerIfModifiedWhenStaleCachePolicy;
    } else {
        downloadCache_.reset();
        http->downloadCache.reset();
        http->cachePolicy = net::DoNotReadFromCacheCachePolicy;
    }

    // The redacted address is made only for a log that is on: it costs a parse of the URL.
    if (openSDKLogIsOn())
        openSDKNSLog("%s %d: 请求的网络地址 = %s", __func__, __LINE__, vadodRedactedURL(url_).c_str());
    http->timeOutSeconds = timeOutSeconds;

    if (form) {
        if (auto fields = source->requestPostValue())
            for (auto& [key, value] : *fields) form->addPostValue(std::move(key), std::move(value));
        if (auto files = source->requestPostData()) {
            for (const auto& file : *files)
                form->addData(file.fileData, file.fileName, kFileContentType, file.httpKey);
            if (!files->empty()) form->postFormat = net::FormDataRequest::PostFormat::Multipart;
        }
    }
    if (auto headers = source->httpRequestHeader())
        for (const auto& [name, value] : *headers) http->addRequestHeader(name, value);

    request_ = std::move(http);
    return true;
}

// --- running ----------------------------------------------------------------------------------

void VADODRequest::startAsynchronous() {
    if (!build()) return;
    auto http = request_;
    http->delegate = relay_;
    auto queue = sharedNetworkQueue();
    queue->addOperation(http);
    queue->go();
    requestHeaders_ = headersToJson(http->requestHeaders);
}

bool VADODRequest::startSynchronous() {
    if (!build()) return false;
    auto http = request_;
    const bool ok = http->startSynchronous();
    requestHeaders_ = headersToJson(http->requestHeaders);
    if (ok) {
        takeOverReply();
        return true;
    }
    takeOverError();
    return false;
}

void VADODRequest::cancelRequest() {
    // Clearing the HTTP request's receivers (its delegate and upload-progress receiver are
    // this wrapper's relay) before cancelling means no further event reaches this wrapper.
    if (request_) request_->clearDelegatesAndCancel();
    delegate_.reset();
    progressDelegate_.reset();
    hasDelegate_ = false;
    hasProgressDelegate_ = false;
}

void VADODRequest::cancelVADODAllRequest() { sharedNetworkQueue()->cancelAllOperations(); }

bool VADODRequest::isResponseCompressed() const {
    return request_ && request_->isResponseCompressed();
}

int32_t VADODRequest::responseStatusCode() const {
    return request_ ? request_->responseStatusCode() : 0;
}

// --- results ----------------------------------------------------------------------------------

void VADODRequest::takeOverReply() {
    if (!request_) return;
    // Most often the headers were made into JSON already when they came.
    if (!isJsonOfHeaders(*responseHeaders_, request_->responseHeaders()))
        responseHeaders_ = std::make_shared<const base::Json>(headersToJson(request_->responseHeaders()));
    if (openSDKLogIsOn()) {  // the header texts are only made for the log
        const std::string rule(86, '|');
        openSDKNSLog("%s %d: \n%s\nHTTP请求头%s\n%s", __func__, __LINE__, rule.c_str(),
                     redactedHeaderText(requestHeaders_).c_str(), rule.c_str());
        openSDKNSLog("%s %d: \n%s\nHTTP响应头%s\n%s", __func__, __LINE__, rule.c_str(),
                     redactedHeaderText(*responseHeaders_).c_str(), rule.c_str());
    }

    const base::Data& raw = request_->rawResponseData();
    if (!raw.empty() && !isResponseCompressed()) {
        // The body as it came: most often what the chunks already made here.
        if (!responseData_ || *responseData_ != raw) responseData_ = raw;
        responseString_ = request_->responseString();
    } else if (base::Data body = request_->responseData(); !body.empty()) {
        responseData_ = std::move(body);
        responseString_ = request_->responseString();
    } else if (responseData_ && !responseData_->empty()) {
        if (isResponseCompressed())
            if (auto inflated = base::gzipDecompress(*responseData_); inflated && !inflated->empty())
                responseData_ = std::move(*inflated);
        std::string_view bytes(reinterpret_cast<const char*>(responseData_->data()),
                               responseData_->size());
        responseString_ = base::decodeText(bytes, request_->responseEncoding());
    }

    // The reply itself may hold tokens: only its size is logged.
    if (responseData_ && !responseData_->empty())
        openSDKNSLog("%s %d: 服务器返回值 (%zu bytes)", __func__, __LINE__, responseData_->size());
    else
        openSDKNSLog("%s %d: 服务器没有返回数据", __func__, __LINE__);
}

void VADODRequest::takeOverError() {
    if (!request_) return;
    net::Error error;
    error.code = request_->error().code == net::ErrorCode::RequestTimedOut
                     ? net::ErrorCode::RequestTimedOut
                     : net::ErrorCode::ConnectionFailure;
    static_assert(static_cast<int>(net::ErrorCode::RequestTimedOut) == kErrorTimedOut);
    static_assert(static_cast<int>(net::ErrorCode::ConnectionFailure) == kErrorOther);
    error_ = error;
}
