#include "SDK/Gateway/VADODServer.h"

#include <cmath>
#include <utility>

#include "SDK/Gateway/VADODCacheFile.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"

namespace {

bool isUTF8Name(const std::string& encoding) {
    return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8" || encoding == "utf8";
}

}  // namespace

VADODServer::VADODServer()
    : requestDidStartSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestStarted(r); }),
      requestDidFinishSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestSuccess(r); }),
      requestDidFailedSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestFailed(r); }),
      requestReciveResponseHeaders([](VADODServerDelegate& d, const base::Json& h) {
          d.requestReceivedResponseHeaders(h);
      }) {}

VADODServer::~VADODServer() {
    if (vadodRequest_) vadodRequest_->cancelRequest();
}

std::shared_ptr<VADODRequest> VADODServer::vadodRequest() {
    if (!vadodRequest_) {
        auto request = VADODRequest::create();
        auto self = shared_from_this();
        request->setDelegate(std::shared_ptr<VADODRequestDelegate>(self, this));
        request->setDataSource(vadodRequestDataSource());
        request->setRequestProgressDelegate(
            std::shared_ptr<VADODRequestProgressProtocol>(self, this));
        // A fresh wrapper (after a cancel) keeps the request's HTTP-cache choice.
        request->useHTTPCache = useHTTPCache_;
        vadodRequest_ = std::move(request);
    }
    return vadodRequest_;
}

void VADODServer::setVadodRequest(std::shared_ptr<VADODRequest> request) {
    vadodRequest_ = std::move(request);
}

std::shared_ptr<VADODRequestDataSource> VADODServer::vadodRequestDataSource() {
    if (!dataSource_) {
        dataSource_ = std::make_shared<VADODRequestDataSource>();
        setupDataSource(*dataSource_);
    }
    return dataSource_;
}

const base::Json& VADODServer::params() {
    return std::as_const(*vadodRequestDataSource()).paramDict();
}

void VADODServer::setUseHTTPCache(bool on) {
    useHTTPCache_ = on;
    vadodRequest()->useHTTPCache = on;
}

std::optional<std::string> VADODServer::responseString() const {
    if (!responseData_) return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(responseData_->data()),
                           responseData_->size());
    if (isUTF8Name(responseEncoding)) return std::string(bytes);
    return base::decodeText(bytes, responseEncoding);
}

std::optional<base::Json> VADODServer::parsedResponse() const {
    auto text = responseString();
    if (!text) return std::nullopt;
    return kvObjectFromJSONString(*text);
}

std::optional<base::Json> VADODServer::responseJSON() const { return parsedResponse(); }

void VADODServer::addRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || value.empty()) return;
    vadodRequestDataSource()->addRequestHeader(name, value);
}

void VADODServer::addData(const base::Data& data, const std::string& fileName,
                          const std::string& key) {
    if (key.empty()) return;
    vadodRequestDataSource()->sendFileObjectArray().push_back(VADODSendFileObject{
        .httpKey = key, .fileName = fileName.empty() ? key : fileName, .fileData = data});
}

std::optional<std::string> VADODServer::getResponseStringFromCacheByCacheKey(const std::string& key,
                                                                             double timeout) {
    if (key.empty() || !(timeout > 0)) return std::nullopt;
    const auto seconds = static_cast<int32_t>(std::min(std::floor(timeout), 2147483647.0));
    if (VADODCacheFile::cacheFileExpired(key, seconds)) {
        VADODCacheFile::cacheFileDelete(key);
        return std::nullopt;
    }
    auto text = VADODCacheFile::cacheFileGet(key);
    if (text.empty()) return std::nullopt;
    return text;
}

void VADODServer::cacheResponseString() {
    if (cacheKey.empty()) return;
    auto text = responseString();
    if (!text || text->empty()) return;
    VADODCacheFile::cacheFileSet(cacheKey, *text);
}

void VADODServer::clearData() {
    vadodError.reset();
    responseData_.reset();
    responseHeaders.reset();
    requestHeaders.reset();
}

void VADODServer::performDelegatStartSelector() {
    if (auto d = delegate(); d && requestDidStartSelector) requestDidStartSelector(*d, *this);
    if (onStartBlock) onStartBlock(*this);
}

void VADODServer::performDelegatSuccessSelector() {
    // The queued task keeps the request alive and reads the delegate again when it runs.
    base::DispatchQueue::main()->async([self = shared_from_this()] {
        if (auto d = self->delegate(); d && self->requestDidFinishSelector)
            self->requestDidFinishSelector(*d, *self);
    });
    if (onFinishedBlock) onFinishedBlock(*this);
}

void VADODServer::performDelegatFailSelector() {
    if (auto d = delegate(); d && requestDidFailedSelector) requestDidFailedSelector(*d, *this);
    if (onFailBlock) onFailBlock(*this);
}

void VADODServer::performReciveResponseHeaders(const base::Json& headers) {
    reportResponseHeaders(std::make_shared<const base::Json>(headers));
}

void VADODServer::reportResponseHeaders(std::shared_ptr<const base::Json> headers) {
    responseHeaders = *headers;
    base::DispatchQueue::main()->async([self = shared_from_this(), headers] {
        if (auto d = self->delegate(); d && self->requestReciveResponseHeaders)
            self->requestReciveResponseHeaders(*d, *headers);
    });
    if (reciveResponseHeadersBlock) reciveResponseHeadersBlock(*headers);
}

void VADODServer::setProgress(float progress) {
    if (auto d = networkProgressDelegate.lock()) d->setProgress(progress);
}

void VADODServer::requestDidSendBytes(VADODRequest&, int64_t bytes) {
    if (auto d = networkProgressDelegate.lock()) d->requestDidSendBytes(*this, bytes);
}

void VADODServer::removeFromQueue() {
    VADODServerQueue::shareInstance()->removeRequest(shared_from_this());
}

void VADODServer::reportTransportFailure(VADODRequest& request) {
    haveError(request.error());
    requestHeaders = request.requestHeaders();
    openSDKNSLog("%s %d: %s failed: %s", __func__, __LINE__, apiMethod_.c_str(),
                 vadodError->errorCode.value_or("").c_str());
    performDelegatFailSelector();
    removeFromQueue();
}

void VADODServer::startSynchronousByCacheKey(const std::string& key, double timeout) {
    clearData();
    cacheTimeout = timeout;
    cacheKey = key;
    if (auto text = getResponseStringFromCacheByCacheKey(key, timeout)) {
        setResponseData(base::Data(text->begin(), text->end()));
        isFromCache = true;
        return;
    }
    startSynchronous();
}

void VADODServer::startAsynchronousByCacheKey(const std::string& key, double timeout) {
    cacheTimeout = timeout;
    cacheKey = key;
    const unsigned run = ++runId_;
    auto self = shared_from_this();
    base::DispatchQueue::global()->async([self, run, key, timeout] {
        if (self->runId_ != run) return;  // cancelled meanwhile
        if (auto text = self->getResponseStringFromCacheByCacheKey(key, timeout)) {
            self->setResponseData(base::Data(text->begin(), text->end()));
            self->isFromCache = true;
            self->performDelegatSuccessSelector();
            return;
        }
        // The transfer is started from the main thread, where the wrapper and the data
        // source are used.
        base::dispatchMain([self, run] {
            if (self->runId_ == run) self->startAsynchronous();
        });
    });
}

void VADODServer::haveError(const std::optional<net::Error>& error) {
    auto made = std::make_shared<VADODErrorResponse>();
    const bool timedOut = error && error->intCode() == VADODRequest::kErrorTimedOut;
    made->errorCode =
        timedOut ? VADODErrorResponse::kTimeoutCode : VADODErrorResponse::kNoNetworkCode;
    made->msg =
        timedOut ? VADODErrorResponse::kTimeoutMessage : VADODErrorResponse::kNoNetworkMessage;
    vadodError = std::move(made);
}

void VADODServer::requestDidReceiveResponseHeaders(VADODRequest& request,
                                                   const base::Json& headers) {
    auto self = shared_from_this();
    if (headers.is_object() && !headers.empty()) {
        // The wrapper's own headers are shared with the queued callback rather than copied.
        reportResponseHeaders(&headers == &request.responseHeaders()
                                  ? request.sharedResponseHeaders()
                                  : std::make_shared<const base::Json>(headers));
    } else {
        responseHeaders = headers;
    }
}
