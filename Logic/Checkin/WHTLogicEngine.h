// The check-in service's own request road: signed GET requests whose replies are JSON objects.
//
// - WHTLogicEngine builds and signs a request for an action of a service module, hands it to
//   the shared WHTNetworkQueue, turns the reply into a reply object or a WHTResponseError and
//   tells the caller (its WHTLogicEngineDelegate) exactly once; a request cancelled for its
//   caller tells nothing. The call engines (WHTLogicEngines.h) derive from it.
// - The signature ("digest") is the upper-case MD5 of key + each name and value (names in
//   ascending byte order) + key. The key is read from the package settings ("checkIn"
//   "signKey"), never built in.
// - The session id is signed like every parameter but travels in the request's "sid" header,
//   never in the query, and nothing of it (nor the reply body) reaches a log.
// - A reply whose HTTP status is 400 or more, or whose body is not a JSON object, fails with
//   the network-error text, as a transport failure does. A transport failure carries the
//   platform's URL-loading code under "Code" in its userInfo (-1004: the host could not be
//   reached, -1001: timed out).
// - No retry, no automatic login, no caching on this road.
//
// Contract: main thread only. Callers are held weakly and matched by address when cancelled,
// so a screen may cancel from its destructor.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/HttpRequest.h"

class WHTLogicEngine;
class WHTURLRequest;

// Base of every reply object.
class WHTURLResponse {
public:
    virtual ~WHTURLResponse() = default;
    // Reads "result" into retCode; subclasses read their own fields after calling it.
    virtual void initWithDictionary(const base::Json& dictionary);

    int32_t retCode = 0;
    int32_t publicCMDID = 0;
};

// The failure report of a call.
class WHTResponseError {
public:
    int32_t publicCMDID = 0;
    int32_t errorCode = 0;
    std::string errorCodeString = "0";
    std::string errorString;
    base::Json userInfo;  // a transport failure's details; null for a refusal by the service
};

// What a caller implements; both optional.
class WHTLogicEngineDelegate {
public:
    virtual ~WHTLogicEngineDelegate() = default;
    virtual void whtLogicEngineSuccess(WHTLogicEngine& /*engine*/, WHTURLRequest& /*request*/,
                                       const std::shared_ptr<WHTURLResponse>& /*data*/) {}
    virtual void whtLogicEngineFail(WHTLogicEngine& /*engine*/, WHTURLRequest& /*request*/,
                                    const std::shared_ptr<WHTResponseError>& /*data*/) {}
};

class WHTURLRequest : public net::HttpRequest {
public:
    static std::shared_ptr<WHTURLRequest> create(std::string url);

    int32_t publicCMDID = 0;
    // The parameters as signed, the session id included when there is one (for tests and
    // the sandbox's record; never logged).
    std::map<std::string, std::string> signedParams;

    std::shared_ptr<WHTLogicEngineDelegate> responseDelegate() const { return responseDelegate_.lock(); }
    void setResponseDelegate(const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
    bool hasResponseDelegate(const WHTLogicEngineDelegate* delegate) const {
        return delegate != nullptr && delegateAddress_ == delegate;
    }
    void clearResponseDelegate();

protected:
    explicit WHTURLRequest(std::string url) : net::HttpRequest(std::move(url)) {}

private:
    std::weak_ptr<WHTLogicEngineDelegate> responseDelegate_;
    const WHTLogicEngineDelegate* delegateAddress_ = nullptr;
};

// The process-wide queue of check-in requests: numbers them from 1, runs four at a time, and
// one request's failure never cancels the others.
class WHTNetworkQueue final : public std::enable_shared_from_this<WHTNetworkQueue> {
public:
    static std::shared_ptr<WHTNetworkQueue> sharedQueue();

    void addRequestAndGo(const std::shared_ptr<WHTURLRequest>& request);
    void addRequest(const std::shared_ptr<WHTURLRequest>& request);
    void go();
    void cancelRequest(const std::shared_ptr<WHTURLRequest>& request);
    void cancelRequestWithTag(int32_t tag);
    void cancelRequestWithEngineDelegate(const WHTLogicEngineDelegate* delegate);
    void cancelAllRequest();
    // Requests added and not yet ended.
    std::vector<std::shared_ptr<WHTURLRequest>> requests() const;

    uint32_t requestTag = 1;

    WHTNetworkQueue();
    ~WHTNetworkQueue();

private:
    void ended(const net::HttpRequest& request);

    mutable std::mutex mutex_;
    std::shared_ptr<net::NetworkQueue> queue_;
    std::vector<std::shared_ptr<WHTURLRequest>> live_;
};

class WHTLogicEngine : public net::HttpRequestDelegate, public std::enable_shared_from_this<WHTLogicEngine> {
public:
    static std::shared_ptr<WHTLogicEngine> sharedEngine();

    WHTLogicEngine();
    ~WHTLogicEngine() override = default;

    // A signed, unsent request; null when the action or the module is empty.
    std::shared_ptr<WHTURLRequest> requestWithApi(const std::string& action, const std::string& module,
                                                  const std::map<std::string, std::string>& params);
    void startRequest(const std::shared_ptr<WHTURLRequest>& request);
    // Drops every request of the caller without a report.
    void cancelRequest(const WHTLogicEngineDelegate* delegate);
    // The reply object of a successful call; null reports nothing. The base answers null.
    virtual std::shared_ptr<WHTURLResponse> requestSuccess(WHTURLRequest& request, const base::Json& data);

    void requestFinished(net::HttpRequest& request) override;
    void requestFailed(net::HttpRequest& request) override;

    // The service's base URL, shared by every engine.
    static std::string baseURL();
    // The digest of a parameter table under the given key.
    static std::string sign(const std::map<std::string, std::string>& params, const std::string& key);
    // The signing key of the package settings; "" when missing.
    static std::string signKey();

protected:
    // Builds the request, tags it and starts it (the call engines' operations).
    void send(const std::string& action, const std::string& module, const std::map<std::string, std::string>& params,
              int32_t commandId, const std::shared_ptr<WHTLogicEngineDelegate>& delegate);

private:
    void report(WHTURLRequest& request, const std::shared_ptr<WHTResponseError>& error);
};

// Percent-encodes one query component: only ASCII letters, digits and "-._~" stay.
std::string urlEncodedString(const std::string& text);

// Test-only: drops the shared engines and queue.
void resetWHTCheckinForTesting();
