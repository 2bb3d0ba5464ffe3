// The one HTTP wrapper of the gateway client library: it asks a parameter source for the URL,
// the method, the form fields, the files and the headers, builds one HTTP request from the
// answers, runs it on the library's process-wide network queue or synchronously on the
// calling thread, keeps the reply (headers, body, text, status, error) and reports each event
// to its delegate and upload progress to its progress delegate. It knows no gateway protocol.
//
// Contract:
// - Collaborators (delegate, data source, progress delegate) are never owned. Before every
//   call the wrapper checks that the collaborator it was given still exists; one that has
//   gone without being cleared is not called, and one platform log line (always, not through
//   the debug switch) says that its owner forgot to cancel it. A data source that has gone,
//   or is null, stops the build: no HTTP request is made.
// - One wrapper serves one transfer at a time; every start forgets the previous transfer.
// - Asynchronous events arrive on the main thread (the HTTP client's rule) and are forwarded
//   at once. startSynchronous() blocks the calling thread and calls no delegate.
// - Transfer errors are reduced to code 2 (timed out) and code 1 (every other failure), in
//   the HTTP client's error domain.
// - Destroying the wrapper cancels its transfer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"
#include "net/HttpTypes.h"

namespace net {
class DownloadCache;
class HttpRequest;
class NetworkQueue;
}  // namespace net

class VADODRequest;

// One file part of a multipart upload.
struct VADODSendFileObject {
    std::string httpKey;   // the form field name
    std::string fileName;
    base::Data fileData;
};

// What the wrapper asks of its parameter source; an operation answering nullopt is "not
// answered" (the platform's optional protocol methods).
class VADODRequestDataSourceProtocol {
public:
    virtual ~VADODRequestDataSourceProtocol() = default;
    virtual std::optional<std::string> requestURL() { return std::nullopt; }
    virtual std::optional<bool> reuquestIsPost() { return std::nullopt; }
    // Header name to value.
    virtual std::optional<std::vector<std::pair<std::string, std::string>>> httpRequestHeader() {
        return std::nullopt;
    }
    // Form field to value, in the order they are sent.
    virtual std::optional<std::vector<std::pair<std::string, std::string>>> requestPostValue() {
        return std::nullopt;
    }
    virtual std::optional<std::vector<VADODSendFileObject>> requestPostData() {
        return std::nullopt;
    }
};

// Transfer events; every method is optional.
class VADODRequestDelegate {
public:
    virtual ~VADODRequestDelegate() = default;
    virtual void requestStarted(VADODRequest&) {}
    virtual void requestDidReceiveResponseHeaders(VADODRequest&, const base::Json& /*headers*/) {}
    virtual void requestFinished(VADODRequest&) {}
    virtual void requestFailed(VADODRequest&) {}
    virtual void requestDidReceiveData(VADODRequest&, const base::Data& /*chunk*/) {}
};

// Upload progress; every method is optional.
class VADODRequestProgressProtocol {
public:
    virtual ~VADODRequestProgressProtocol() = default;
    virtual void setProgress(float /*progress*/) {}  // 0 to 1
    virtual void requestDidSendBytes(VADODRequest&, int64_t /*bytes*/) {}
};

class VADODRequest final : public std::enable_shared_from_this<VADODRequest> {
public:
    // The wrapper's own error codes (in net::kNetworkErrorDomain).
    static constexpr int kErrorTimedOut = 2;
    static constexpr int kErrorOther = 1;

    static std::shared_ptr<VADODRequest> create();  // timeout 10 s, HTTP cache off
    ~VADODRequest();
    VADODRequest(const VADODRequest&) = delete;
    VADODRequest& operator=(const VADODRequest&) = delete;

    void setDelegate(const std::shared_ptr<VADODRequestDelegate>& delegate);
    void setDataSource(const std::shared_ptr<VADODRequestDataSourceProtocol>& dataSource);
    void setRequestProgressDelegate(const std::shared_ptr<VADODRequestProgressProtocol>& d);
    std::shared_ptr<VADODRequestDelegate> delegate() const;
    std::shared_ptr<VADODRequestDataSourceProtocol> dataSource() const;
    std::shared_ptr<VADODRequestProgressProtocol> requestProgressDelegate() const;

    double timeOutSeconds = 10;
    bool useHTTPCache = false;

    // Builds the HTTP request and queues it on the library's network queue; the outcome
    // arrives through the delegate.
    void startAsynchronous();
    // Builds and runs on the calling thread; true when it ended without error. False with no
    // error when nothing could be built (no data source or no URL).
    bool startSynchronous();
    // Stops the transfer and forgets delegate and progress delegate (not the data source).
    void cancelRequest();
    // Cancels every transfer on the library's network queue.
    static void cancelVADODAllRequest();
    // The reply's "Content-Encoding" contains "gzip".
    bool isResponseCompressed() const;

    // --- the current transfer ----------------------------------------------------------------
    std::shared_ptr<net::HttpRequest> request() const { return request_; }
    const std::string& url() const { return url_; }
    const base::Json& requestHeaders() const { return requestHeaders_; }    // object
    const base::Json& responseHeaders() const { return *responseHeaders_; }  // object
    // The same headers, shared: a set of headers never changes once made (a new transfer
    // makes new ones), so a holder keeps them as they were without a copy.
    std::shared_ptr<const base::Json> sharedResponseHeaders() const { return responseHeaders_; }
    const std::optional<base::Data>& responseData() const { return responseData_; }
    const std::optional<std::string>& responseString() const { return responseString_; }
    int32_t responseStatusCode() const;
    // Code kErrorTimedOut or kErrorOther; none after a success or before a start.
    const std::optional<net::Error>& error() const { return error_; }
    std::shared_ptr<net::DownloadCache> downloadCache() const { return downloadCache_; }

private:
    VADODRequest();
    struct Relay;  // the HTTP client's delegate, forwarding to this wrapper
    // Clears the previous transfer and builds request_; false when there is nothing to send.
    bool build();
    void takeOverReply();
    void takeOverError();
    // The collaborators when they can be called; a set one that has gone is logged, not called.
    std::shared_ptr<VADODRequestDelegate> liveDelegate() const;
    std::shared_ptr<VADODRequestDataSourceProtocol> liveDataSource() const;
    std::shared_ptr<VADODRequestProgressProtocol> liveProgressDelegate() const;

    std::shared_ptr<Relay> relay_;
    std::weak_ptr<VADODRequestDelegate> delegate_;
    std::weak_ptr<VADODRequestDataSourceProtocol> dataSource_;
    std::weak_ptr<VADODRequestProgressProtocol> progressDelegate_;
    bool hasDelegate_ = false, hasDataSource_ = false, hasProgressDelegate_ = false;
    std::shared_ptr<net::HttpRequest> request_;
    std::shared_ptr<net::DownloadCache> downloadCache_;
    std::string url_;
    base::Json requestHeaders_ = base::Json::object();
    std::shared_ptr<const base::Json> responseHeaders_;  // never null
    std::optional<base::Data> responseData_;
    std::optional<std::string> responseString_;
    std::optional<net::Error> error_;
};
