// The base of every gateway and open-platform request object: what a caller sets before a
// request starts (delegate or blocks, timeout, GET or POST, headers, files, cache key, tag,
// user info), the reply it reads afterwards, the local reply cache and the delegate
// callbacks. It owns its transport objects (the HTTP wrapper and the parameter source, made on
// first use) but neither builds nor sends anything itself: the protocol subclasses do.
//
// Contract: the delegate, the progress delegate and the error handler are never owned (weak
// references), so one that has gone is never called. Start, failure and header callbacks run
// on the calling thread; the success selector is queued on the main queue and runs after
// onFinishedBlock. A request lives in a std::shared_ptr (its wrapper holds it weakly as
// delegate and progress delegate); destroying it cancels its HTTP transfer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODRequest.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Data.h"
#include "base/Json.h"

class VADODRequestDataSource;
class VADODServer;

// Upload progress of a request; both methods optional.
class VADODNetworkProgressProtocol {
public:
    virtual ~VADODNetworkProgressProtocol() = default;
    virtual void setProgress(float) {}
    virtual void requestDidSendBytes(VADODServer&, int64_t) {}
};

// An error handler that replaces the built-in inspection of a reply. nullopt: not answered
// (the built-in inspection runs); a null error: the reply is a success.
class VADODErrorHandleDelegate {
public:
    virtual ~VADODErrorHandleDelegate() = default;
    virtual std::optional<std::shared_ptr<VADODErrorResponse>> vadodErrorHandleWithServer(
        VADODServer&) {
        return std::nullopt;
    }
};

class VADODServer : public std::enable_shared_from_this<VADODServer>,
                    public VADODRequestDelegate,
                    public VADODRequestProgressProtocol {
public:
    // A selector performed on the delegate; an empty one is "not answered".
    using Selector = std::function<void(VADODServerDelegate&, VADODServer&)>;
    using HeaderSelector = std::function<void(VADODServerDelegate&, const base::Json&)>;
    using Block = std::function<void(VADODServer&)>;
    using HeaderBlock = std::function<void(const base::Json&)>;

    // A selector that calls `method` of the delegate with the request, when the delegate is
    // a Target and the request a Request; otherwise it does nothing.
    template <class Target, class Request>
    static Selector selector(void (Target::*method)(Request&)) {
        return [method](VADODServerDelegate& delegate, VADODServer& request) {
            auto* target = dynamic_cast<Target*>(&delegate);
            auto* typed = dynamic_cast<Request*>(&request);
            if (target && typed) (target->*method)(*typed);
        };
    }

    VADODServer();
    ~VADODServer() override;

    // Starts and cancels; nothing in this class (the protocol subclasses send).
    virtual void startSynchronous() {}
    virtual void startAsynchronous() {}
    // Answer from the reply cache when it holds a young enough reply for the key (no
    // transfer; isFromCache set), else start. The asynchronous one reads the cache on a
    // worker queue and starts from the main thread; a cancel meanwhile ends it quietly.
    virtual void startSynchronousByCacheKey(const std::string& key, double timeout);
    virtual void startAsynchronousByCacheKey(const std::string& key, double timeout);
    virtual void clearDelegatesAndCancel() {}
    // The reply text parsed as JSON; nullopt without a reply or when it is not JSON.
    virtual std::optional<base::Json> responseJSON() const;

    // The app's adapter (defined in VADODAdapter.cpp). Request classes override sendRequest
    // to add their parameters, then call the base version, which starts asynchronously.
    virtual void sendRequest();
    virtual void sendSynchronousRequest();
    // clearDelegatesAndCancel(): the delegate hears nothing more.
    virtual void cancel();
    // The error of the last run (vadodError); null after a success.
    std::shared_ptr<VADODErrorResponse> responseError() const { return vadodError; }

    // The HTTP wrapper, made on first use with this request as its delegate, data source
    // (through vadodRequestDataSource()) and progress delegate. Null makes the next read
    // create a fresh one.
    std::shared_ptr<VADODRequest> vadodRequest();
    void setVadodRequest(std::shared_ptr<VADODRequest> request);
    // The parameter source, made on first use (see setupDataSource()).
    std::shared_ptr<VADODRequestDataSource> vadodRequestDataSource();
    // The data source's parameter dictionary.
    const base::Json& params();

    // The reply body decoded with responseEncoding; nullopt without a reply or when the
    // bytes are not text in that encoding.
    std::optional<std::string> responseString() const;
    const std::optional<base::Data>& responseData() const { return responseData_; }
    void setResponseData(std::optional<base::Data> data) { responseData_ = std::move(data); }
    const std::string& apiMethod() const { return apiMethod_; }
    void setApiMethod(const std::string& api) { apiMethod_ = api; }

    std::shared_ptr<VADODServerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<VADODServerDelegate>& d) {
        delegate_ = d;
        delegateAddress_ = d.get();
    }
    // Whether the delegate is the given object, also after it has gone (by address, so a
    // delegate can name itself from its destructor).
    bool hasDelegate(const VADODServerDelegate* d) const {
        return d != nullptr && delegateAddress_ == d;
    }
    // Requests that serve several delegates (a multiplexed batch) answer true and list the
    // live ones; the registry sweeps such a request once its list is empty.
    virtual bool servesDelegateList() const { return false; }
    virtual std::vector<std::shared_ptr<VADODServerDelegate>> delegates() const { return {}; }

    bool useHTTPCache() const { return useHTTPCache_; }
    // Also sets the flag on the HTTP wrapper.
    void setUseHTTPCache(bool on);

    // Ignored unless both are non-empty.
    void addRequestHeader(const std::string& name, const std::string& value);
    // Ignored for an empty key; an empty file name becomes the key. Files make the request a
    // multipart POST.
    void addData(const base::Data& data, const std::string& fileName, const std::string& key);
    // The cached reply text of a key, when the file is younger than `timeout` seconds (an
    // older file is deleted); nullopt for an empty key, a lifetime not above 0 or no text.
    std::optional<std::string> getResponseStringFromCacheByCacheKey(const std::string& key,
                                                                     double timeout);
    // Stores responseString under cacheKey when both are non-empty.
    void cacheResponseString();

    // Clears the reply, its headers and the error of the last run.
    void clearData();

    // Callback operations used by the subclasses.
    void performDelegatStartSelector();
    void performDelegatSuccessSelector();
    void performDelegatFailSelector();
    void performReciveResponseHeaders(const base::Json& headers);

    // Upload progress from the HTTP wrapper, forwarded to networkProgressDelegate.
    void setProgress(float progress) override;
    void requestDidSendBytes(VADODRequest& request, int64_t bytes) override;

    Block onStartBlock, onFinishedBlock, onFailBlock;
    HeaderBlock reciveResponseHeadersBlock;
    Selector requestDidStartSelector;
    Selector requestDidFinishSelector;
    Selector requestDidFailedSelector;
    HeaderSelector requestReciveResponseHeaders;

    std::weak_ptr<VADODNetworkProgressProtocol> networkProgressDelegate;
    std::weak_ptr<VADODErrorHandleDelegate> errorHandle;

    std::optional<base::Json> responseHeaders;
    std::optional<base::Json> requestHeaders;
    std::optional<base::Json> userInfo;
    // The error of the last run; null after a success.
    std::shared_ptr<VADODErrorResponse> vadodError;
    // The encoding of responseData (an ICU converter name).
    std::string responseEncoding = "UTF-8";
    std::string mainURLForRequest;
    std::string cacheKey;
    double cacheTimeout = 0;
    double timeOutSeconds = 30;
    long tag = 0;
    bool isFromCache = false;
    bool autoLogin = false;
    bool usePost = false;

protected:
    // Stores the wrapper's transport error as vadodError: the timeout error for code 2,
    // the no-network error for every other failure.
    void haveError(const std::optional<net::Error>& error);
    // The wrapper's headers report: kept as responseHeaders and passed on when not empty.
    void requestDidReceiveResponseHeaders(VADODRequest& request,
                                          const base::Json& headers) override;
    // Keeps the headers as responseHeaders and passes them on (performReciveResponseHeaders).
    void reportResponseHeaders(std::shared_ptr<const base::Json> headers);
    // Leaves the live-request registry.
    void removeFromQueue();
    // The end of a request whose transfer failed: the transport error as vadodError, the
    // request headers kept, a log line, the fail selector, and leaving the registry.
    void reportTransportFailure(VADODRequest& request);
    // Bumped by every start and by clearDelegatesAndCancel(), so work started for an earlier
    // run does nothing.
    std::atomic<unsigned> runId_ = 0;
    // Called once when the parameter source is made; the protocol subclasses set its server
    // kind and their parameter objects here.
    virtual void setupDataSource(VADODRequestDataSource&) {}
    // The reply text parsed as JSON, whatever a subclass's responseJSON() answers.
    std::optional<base::Json> parsedResponse() const;

    std::string apiMethod_;
    std::shared_ptr<VADODRequest> vadodRequest_;  // null until first used

private:
    std::weak_ptr<VADODServerDelegate> delegate_;
    const VADODServerDelegate* delegateAddress_ = nullptr;
    std::optional<base::Data> responseData_;
    std::shared_ptr<VADODRequestDataSource> dataSource_;
    bool useHTTPCache_ = false;
};
