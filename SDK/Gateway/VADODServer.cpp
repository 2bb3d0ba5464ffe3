#include "SDK/Gateway/VADODServer.h"

#include "base/DispatchQueue.h"

VADODServer::VADODServer()
    : requestDidStartSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestStarted(r); }),
      requestDidFinishSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestSuccess(r); }),
      requestDidFailedSelector([](VADODServerDelegate& d, VADODServer& r) { d.requestFailed(r); }),
      requestReciveResponseHeaders(
          [](VADODServerDelegate& d, const base::Json& h) { d.requestReceivedResponseHeaders(h); }) {}

std::optional<std::string> VADODServer::responseString() const {
    if (!responseData_) return std::nullopt;
    return std::string(responseData_->begin(), responseData_->end());
}

std::optional<base::Json> VADODServer::responseJSON() const {
    auto text = responseString();
    if (!text) return std::nullopt;
    return base::parseJson(*text);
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
    responseHeaders = headers;
    base::DispatchQueue::main()->async([self = shared_from_this(), headers] {
        if (auto d = self->delegate(); d && self->requestReciveResponseHeaders)
            self->requestReciveResponseHeaders(*d, headers);
    });
    if (reciveResponseHeadersBlock) reciveResponseHeadersBlock(headers);
}
