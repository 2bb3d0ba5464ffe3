// A request of the mobile API gateway protocol: one API ("api") and version ("v"), the
// caller's business parameters as one JSON object ("data"), a fixed set of protocol
// parameters added at creation, and the signature "sign" added at every start. It sends
// through its HTTP wrapper, reads the reply's "ret" status list into a VADODErrorResponse,
// turns an expired session into one automatic login and resend (through the shared
// VADODAutoLoginCoordinator), runs its behind filters and keeps the local reply cache.
//
// Contract:
// - Create, configure and start on one thread (the main thread for the app's requests);
//   startSynchronous() may run on any thread and blocks it, the automatic login included.
// - The creation-time parameters, "t" included, are fixed by create(); every start re-adds
//   "sid", "httpCacheKey" when used, and a fresh "sign". A resend after an automatic login
//   also takes a fresh "t", so it is signed with the corrected current time.
// - An asynchronous run is in the registry (VADODServerQueue) from its start until its one
//   report; the wrapper's events, the automatic login's outcome and every delegate callback
//   arrive on the main thread. clearDelegatesAndCancel() ends it with no report at all.
// - Background behind filters run on the global queue with the reply as it was when the
//   run ended.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SDK/Gateway/VADODBehindFilter.h"
#include "SDK/Gateway/VADODServer.h"
#include "base/Json.h"

class VADODBigpipeRequest;

class KVSDKGWAPServer : public VADODServer {
public:
    static std::shared_ptr<KVSDKGWAPServer> requestWithMethod(const std::string& api);

    void addParam(std::optional<std::string> value, const std::string& key);
    void removeParam(const std::string& key);
    void addDataParam(const base::Json& value, const std::string& key);
    void removeDataParam(const std::string& key);

    // The "data" object of the parameters: the business parameters.
    const base::Json& dataDict();
    // A parameter's text; "" when absent.
    std::string param(const std::string& key);

    // The signature of the current parameters; nullopt in safe-secret mode without a
    // secret manager.
    std::optional<std::string> sign();
    // The ecode the sign is made with, when any.
    std::optional<std::string> signingEcode() const;
    // Adds "sid", "httpCacheKey" and "sign", and gives the wrapper the timeout and the data
    // source the POST flag and the endpoint.
    void setupRequestDataSourceAndRequest();
    // The endpoint of the last prepare.
    std::string endpoint();

    // --- starts and replies ----------------------------------------------------------------
    void startSynchronous() override;
    void startAsynchronous() override;
    void clearDelegatesAndCancel() override;

    // True unless the entry splits at "::" into exactly two parts whose first, upper-cased,
    // is "SUCCESS".
    static bool responseIsError(const std::optional<std::string>& firstRet);
    // The error of an error reply; a reply that is not a JSON object gives an error with no
    // code and an empty raw dictionary.
    static std::shared_ptr<VADODErrorResponse> handleError(const std::optional<base::Json>& reply);
    // Whether the reply is a session error that an automatic login may cure (autoLogin on).
    bool isSessionExpiredReply(const std::optional<base::Json>& reply) const;
    // Synchronous form: true when the reply was a session error and the automatic login
    // succeeded, so the request must be sent again. Blocks for the login.
    bool checkSessionIdExpiredAndAutoLoginWithResponse(const std::optional<base::Json>& reply);
    void performBehindFilter();

    // --- big-pipe membership -----------------------------------------------------------------
    // What the multiplexed batch (which signs and sends its members in one transfer) reports
    // to each member: no automatic login, filters, reply cache or registry here.
    const base::Json& bigpipeParam() { return params(); }
    void bigpipeRequestStart(const VADODBigpipeRequest* batch);
    void bigpipeRequestResponseHeaders(const VADODBigpipeRequest* batch,
                                       const base::Json& headers);
    void bigpipeRequestFailWithError(const VADODBigpipeRequest* batch,
                                     std::shared_ptr<VADODErrorResponse> error);
    void bigpipeRequestSuccessWithResponseString(const VADODBigpipeRequest* batch,
                                                 const std::string& text);

    // --- the HTTP wrapper's reports ------------------------------------------------------------
    void requestStarted(VADODRequest& request) override;
    void requestFinished(VADODRequest& request) override;
    void requestFailed(VADODRequest& request) override;

    bool needEcodeSign = false;
    std::string eCode;
    std::string sid;
    std::string httpCacheKey;
    std::string bigPipeReuseIdentifier;
    int autoLoginTime = 0;
    bool perfromRequestStartSelector = true;
    std::vector<std::shared_ptr<VADODBehindFilter>> frontFilters;  // never run
    std::vector<std::shared_ptr<VADODBehindFilter>> behindFilters;

protected:
    KVSDKGWAPServer() = default;
    void initWithMethod(const std::string& api);
    void setupZOZERequestProtocolParameters();
    void setupDataSource(VADODRequestDataSource& dataSource) override;

private:
    // The signature of the current parameters over the "data" object's wire text.
    std::optional<std::string> signOver(const std::string& dataText);
    // A parameter's text, read in place; "" when absent or not a text.
    const std::string& paramText(std::string_view key);
    // "t": the corrected current time in whole seconds.
    void refreshTimeStamp();
    // Steps after the reply is known: error or success report, cache, filters, registry.
    void finishAsynchronousRun(const std::optional<base::Json>& reply);
    std::shared_ptr<VADODErrorResponse> errorForReply(const std::optional<base::Json>& reply);
    void setResponseFromRquest(VADODRequest& request);
};
