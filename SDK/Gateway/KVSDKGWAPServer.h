// A request of the mobile API gateway protocol: one API ("api") and version ("v"), the
// caller's business parameters as one JSON object ("data"), a fixed set of protocol
// parameters added at creation, and the signature "sign" added at every start.
//
// Contract: create, configure and prepare on one thread (the main thread for the app's
// requests). The creation-time parameters, "t" included, are fixed by create(); every
// prepare re-adds "sid", "httpCacheKey" when used, and a fresh "sign", so a resend after a
// new login carries the new session. Sending belongs to the HTTP layer, which reads
// params() and endpoint() after prepare.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODServer.h"
#include "base/Json.h"

// What a gateway request reads of the configuration and the account store at the moment it
// is created or prepared.
struct KVSDKGWAPSettings {
    std::string appKey;
    std::string appSecret;
    std::string wapTTID;
    std::string wapAPIURL;
    std::string deviceID;         // empty until the device is registered
    std::string imei;             // SHA-1 text of the durable device id; empty when none
    double timestampOffset = 0;   // server time minus device time, seconds
    bool safeSecret = false;
    std::string accountSid;       // the logged-in session; empty when nobody is logged in
    std::string accountEcode;
};

class KVSDKGWAPServer : public VADODServer {
public:
    using SettingsProvider = std::function<KVSDKGWAPSettings()>;

    static std::shared_ptr<KVSDKGWAPServer> requestWithMethod(const std::string& api);

    // Where requests read configuration and account; by default the app package's
    // "gateway" settings and the durable device id, with nobody logged in.
    static void setSettingsProvider(SettingsProvider provider);
    static KVSDKGWAPSettings currentSettings();

    void addParam(const std::optional<std::string>& value, const std::string& key);
    void removeParam(const std::string& key);
    void addDataParam(const base::Json& value, const std::string& key);
    void removeDataParam(const std::string& key);

    const base::Json& params() const { return params_; }
    const base::Json& dataDict() const { return params_["data"]; }
    std::string param(const std::string& key) const;

    // The signature of the current parameters; nullopt in safe-secret mode without a
    // secret manager.
    std::optional<std::string> sign() const;
    // The ecode the sign is made with, when any.
    std::optional<std::string> signingEcode() const;
    // Adds "sid", "httpCacheKey" and "sign" and fixes the endpoint for a send.
    void setupRequestDataSourceAndRequest();
    const std::string& endpoint() const { return endpoint_; }

    bool needEcodeSign = false;
    std::string eCode;
    std::string sid;
    std::string httpCacheKey;
    std::string bigPipeReuseIdentifier;
    int autoLoginTime = 0;
    bool perfromRequestStartSelector = true;

protected:
    KVSDKGWAPServer() = default;
    void initWithMethod(const std::string& api);
    void setupZOZERequestProtocolParameters();

private:
    base::Json params_ = base::Json{{"data", base::Json::object()}};
    std::string endpoint_;
};
