// The gateway client library's one configuration, shared by the whole process: the server
// environment and its endpoints, the app key and secret, the client channel id (ttid), the
// server clock offset, the device id issued by the gateway and the account store. Every
// request reads it when it is built.
//
// Contract:
// - shareInstance() makes the configuration on first use (restoring the clock offset from
//   the user-defaults store) together with its VADODConfigurationHelper.
// - Setters are called at start-up on the main thread; getters may run on any thread. The
//   clock offset is written under the configuration's lock; the device id, its version and
//   app key, the last registered id and the big-pipe ports live in the standard user-defaults
//   store and are saved at once.
// - Environment endpoints come from the app package's settings ("gatewayEnvironments"); they
//   are https. An explicit endpoint (setWapAPIURL and friends) wins over the environment's;
//   the loopback sandbox is reached that way.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class VADODAccountInfo;
class VADODConfigurationHelper;

class VADODConfiguration final {
public:
    enum Environment { PreRelease = 1, DailyTest = 2, Production = 3 };

    static std::shared_ptr<VADODConfiguration> shareInstance();
    // Drops the singleton (and the process-wide environment endpoints), so the next
    // shareInstance() starts afresh from the user-defaults store.
    static void resetForTesting();

    int environment() const;
    // 1, 2 or 3 replace the four environment endpoints; any other number only is stored.
    void setEnvironment(int environment);

    // The stored key, or in safe-secret mode the outside secret manager's (nullopt without one).
    std::optional<std::string> appKey() const;
    void setAppKey(const std::string& appKey);
    const std::string& appSecret() const;
    void setAppSecret(const std::string& appSecret);
    const std::string& wapTTID() const;
    void setWapTTID(const std::string& ttid);
    // The bundle version.
    std::string appVersion() const;

    // Explicit endpoint when set, else the environment's.
    std::string zapiAPIURL() const;
    void setZapiAPIURL(const std::string& url);
    std::string wapAPIURL() const;
    void setWapAPIURL(const std::string& url);
    std::string wapAPISecurityURL() const;
    void setWapAPISecurityURL(const std::string& url);
    // The environment's big-pipe endpoint, its port replaced by bigpipePort() when one is
    // stored; "" before any environment was set.
    std::string bigpipeURL() const;
    std::string bigpipePort() const;
    void setBigpipePort(const std::string& port);

    // Server time minus device time, in seconds (a double: no wrap however large).
    double timestampOffset() const;
    void setTimestampOffset(double offset);

    // The gateway-issued device id, valid only for the app version and app key it was
    // registered under (compared without regard to case); nullopt otherwise.
    std::optional<std::string> deviceID() const;
    // A non-empty id is stored with the current version and app key and becomes the last
    // registered id; an empty one removes the three entries.
    void setDeviceID(const std::string& deviceID);
    std::string networkSDKOldDeviceId() const;
    void setNetworkSDKOldDeviceId(const std::string& id);
    const std::string& oldDeviceId() const;
    void setOldDeviceId(const std::string& id);

    bool safeSecret() const;
    void setSafeSecret(bool on);

    std::shared_ptr<VADODAccountInfo> accountInfo() const;
    std::shared_ptr<VADODConfigurationHelper> configurationHelper() const;

    // Forwards to the ecode-sign list.
    static void addEcodeSignAPI(const std::vector<std::string>& apis);

    VADODConfiguration(const VADODConfiguration&) = delete;
    VADODConfiguration& operator=(const VADODConfiguration&) = delete;

private:
    VADODConfiguration();
    mutable std::mutex lock_;
    int environment_ = Production;
    std::string appKey_, appSecret_, wapTTID_;
    std::string zapiAPIURL_, wapAPIURL_, wapAPISecurityURL_;
    std::string oldDeviceId_;
    double timestampOffset_ = 0;
    bool safeSecret_ = false;
    std::shared_ptr<VADODAccountInfo> accountInfo_;
    std::shared_ptr<VADODConfigurationHelper> helper_;
};

// Date formatting helpers of the library; a nil or empty format means "HH:mm:ss". Each keeps
// its own formatter for the process (the third keeps the last locale given).
std::string vadodStringWithFormat(double secondsSince1970, const std::string& format);
std::optional<double> vadodDateFromString(const std::string& text, const std::string& format);
std::optional<double> vadodDateFromString(const std::string& text, const std::string& format,
                                          const std::optional<std::string>& locale);
