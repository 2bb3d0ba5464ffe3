// A request of the older open platform: a form POST that names one method ("method"),
// carries every parameter as a flat form field beside the protocol parameters ("app_key",
// "format", "v", "sign_method", "method", "session", "timestamp"), is signed with the
// upper-case MD5 of the sorted key/value texts wrapped in the app secret, and is answered
// with a JSON object holding either the method's result or an "error_response" object.
// No ecode, automatic login, filters or big pipe.
//
// Contract:
// - Create, configure and start on one thread (the main thread for the app's requests);
//   startSynchronous() may run on any thread and blocks it.
// - Every start re-adds the protocol parameters from the configuration and account store of
//   that moment and signs afresh; "timestamp" is set by the first start and kept after.
// - The sign covers exactly the text sent for each parameter: a value that is not a string
//   is signed as its JSON text, the same text the form field carries. "sign" is not signed.
// - A reply that is not JSON is a failure with the parse error; one with "error_response"
//   fails with that object as the error.
// - An asynchronous run is in the registry (VADODServerQueue) from its start until its one
//   report; the wrapper's events and every delegate callback arrive on the main thread.
//   clearDelegatesAndCancel() ends it with no report at all.
// - Subclasses (the app's request classes) make themselves with their own factory calling
//   the protected constructor and initWithMethod().
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODServer.h"
#include "base/Json.h"

class KVSDKZAPIServer : public VADODServer {
public:
    static std::shared_ptr<KVSDKZAPIServer> requestWithMethod(const std::string& method);

    // Sets a parameter; a value that is not a string is sent (and signed) as its JSON text.
    // A null value is stored as the empty string.
    void addParam(const base::Json& value, const std::string& key);
    void removeParam(const std::string& key);
    // A parameter as it is sent; "" when absent.
    std::string param(const std::string& key);

    // Adds "app_key", "format", "v", "sign_method", "method", "session" (or removes it) and
    // "timestamp" when none is present.
    void setupZAPIRequestProtocolParameters();
    // Gives the wrapper the timeout and the data source the POST flag (always POST while a
    // "session" is sent, so it never lands in a URL) and the endpoint (mainURLForRequest,
    // else the configuration's zapiAPIURL), then sets "sign".
    void setupZAPIRequestDataSourceAndRequest();
    // The signature of the current parameters (without "sign"); nullopt in safe-secret mode
    // without a secret manager.
    std::optional<std::string> sign();
    // The text the sign is computed over, secret excluded: each key followed by its sent
    // value, keys in ascending byte order, "sign" left out.
    std::string signBaseString();
    // The endpoint of the last prepare.
    std::string endpoint();

    // --- starts and replies --------------------------------------------------------------
    void startSynchronous() override;
    void startAsynchronous() override;
    void clearDelegatesAndCancel() override;

    // The error made from the reply's "error_response" object (its raw is that object), or
    // null when the reply has none.
    static std::shared_ptr<VADODErrorResponse> handleError(const std::optional<base::Json>& reply);

    // --- the HTTP wrapper's reports ------------------------------------------------------
    void requestStarted(VADODRequest& request) override;
    void requestFinished(VADODRequest& request) override;
    void requestFailed(VADODRequest& request) override;

    // Whether the logged-in user's open-platform session is sent as "session".
    bool needsUserSession = true;

protected:
    KVSDKZAPIServer() = default;
    void initWithMethod(const std::string& method);
    void setupDataSource(VADODRequestDataSource& dataSource) override;

private:
    // Reads the finished wrapper's reply: cleaned body, error or none, cache on success.
    // Returns the error (null for a success).
    std::shared_ptr<VADODErrorResponse> readReply(VADODRequest& request, const char* where);
    void setResponseFromRquest(VADODRequest& request);
};
