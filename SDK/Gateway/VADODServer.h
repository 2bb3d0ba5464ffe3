// The base of every gateway and open-platform request object: what a caller sets before a
// request starts (delegate or blocks, timeout, GET or POST, tag, user info), the reply it
// reads afterwards, and the delegate callbacks. It neither builds nor sends anything: the
// protocol subclasses do.
//
// Contract: the delegate is never owned (a weak reference), so a delegate that has gone is
// never called. Start, failure and header callbacks run on the calling thread; the success
// selector is queued on the main queue and runs after onFinishedBlock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"

class VADODServer;

// The delegate's protocol; every method is optional (does nothing by default).
class VADODServerDelegate {
public:
    virtual ~VADODServerDelegate() = default;
    virtual void requestStarted(VADODServer&) {}
    virtual void requestSuccess(VADODServer&) {}
    virtual void requestFailed(VADODServer&) {}
    virtual void requestReceivedResponseHeaders(const base::Json&) {}
};

class VADODServer : public std::enable_shared_from_this<VADODServer> {
public:
    // A selector performed on the delegate; an empty one is "not answered".
    using Selector = std::function<void(VADODServerDelegate&, VADODServer&)>;
    using HeaderSelector = std::function<void(VADODServerDelegate&, const base::Json&)>;
    using Block = std::function<void(VADODServer&)>;
    using HeaderBlock = std::function<void(const base::Json&)>;

    VADODServer();
    virtual ~VADODServer() = default;

    // Starts and cancels; nothing in this class (the protocol subclasses send).
    virtual void startSynchronous() {}
    virtual void startAsynchronous() {}
    virtual void clearDelegatesAndCancel() {}
    // The reply text parsed as JSON; nullopt without a reply or when it is not JSON.
    virtual std::optional<base::Json> responseJSON() const;

    // The reply body decoded as UTF-8; nullopt without a reply.
    std::optional<std::string> responseString() const;
    const std::optional<base::Data>& responseData() const { return responseData_; }
    void setResponseData(std::optional<base::Data> data) { responseData_ = std::move(data); }
    const std::string& apiMethod() const { return apiMethod_; }

    std::shared_ptr<VADODServerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<VADODServerDelegate>& d) { delegate_ = d; }
    // Requests that serve several delegates (a multiplexed batch) answer true and list the
    // live ones; the registry sweeps such a request once its list is empty.
    virtual bool servesDelegateList() const { return false; }
    virtual std::vector<std::shared_ptr<VADODServerDelegate>> delegates() const { return {}; }

    // Clears the reply, its headers and the error of the last run.
    void clearData();

    // Callback operations used by the subclasses.
    void performDelegatStartSelector();
    void performDelegatSuccessSelector();
    void performDelegatFailSelector();
    void performReciveResponseHeaders(const base::Json& headers);

    Block onStartBlock, onFinishedBlock, onFailBlock;
    HeaderBlock reciveResponseHeadersBlock;
    Selector requestDidStartSelector;
    Selector requestDidFinishSelector;
    Selector requestDidFailedSelector;
    HeaderSelector requestReciveResponseHeaders;

    std::optional<base::Json> responseHeaders;
    std::optional<base::Json> requestHeaders;
    std::optional<base::Json> userInfo;
    // The error of the last run (an error reply object); nullopt after a success.
    std::optional<base::Json> vadodError;
    std::string mainURLForRequest;
    std::string cacheKey;
    double cacheTimeout = 0;
    double timeOutSeconds = 30;
    long tag = 0;
    bool isFromCache = false;
    bool useHTTPCache = false;
    bool autoLogin = false;
    bool usePost = false;

protected:
    std::string apiMethod_;

private:
    std::weak_ptr<VADODServerDelegate> delegate_;
    std::optional<base::Data> responseData_;
};
