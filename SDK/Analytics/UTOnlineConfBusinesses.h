// The online-configuration businesses of the SDK besides the tracer:
// - UTNetworkTimestampBusiness ("B01N1"): the server time corrects the records' clock.
// - UTRealTimeDebugBusiness ("B01N4"): a debug upload URL switches real-time debugging on
//   (every record uploaded at once) and is kept under the user default "DD"; its absence
//   switches it off and removes "DD".
// - UTGrayReleaseBusiness ("B01N8"): {"gc", "ur", "er"} replace the configuration, upload and
//   exception-report endpoints; cached, so they apply from the next launch's pre-start.
//
// The configuration reply is not authenticated, so an endpoint (and a debug URL) is taken
// only when it is an https URL whose host is on the "endpointHosts" allow-list of the app's
// "analytics" settings; anything else is ignored and never stored.
//
// Contract: hooks run on the configuration request's thread under the manager's lock.
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Analytics/UTOnlineConfBusiness.h"

class UTEndpointPolicy final {
public:
    UTEndpointPolicy() = delete;
    // https, a host on the allow-list (exact match, any letter case).
    static bool isAllowedEndpoint(const std::string& url);
};

class UTNetworkTimestampBusiness final : public UTOnlineConfBusiness {
public:
    std::optional<std::vector<std::string>> requiredConfNameList() const override {
        return std::vector<std::string>{kServerTime};
    }
    void onArrived(const std::string& name, const base::Json& content) override;
    void notifyTimestmapArrived(int64_t serverMillis);
};

class UTRealTimeDebugBusiness final : public UTOnlineConfBusiness {
public:
    static constexpr const char* kStoredUrlKey = "DD";

    std::optional<std::vector<std::string>> requiredConfNameList() const override {
        return std::vector<std::string>{kRealTimeDebug};
    }
    void onArrived(const std::string& name, const base::Json& content) override;
    void onNoConfArrived(const std::string& name) override;
};

class UTGrayReleaseBusiness final : public UTOnlineConfBusiness {
public:
    std::optional<std::vector<std::string>> requiredConfNameList() const override {
        return std::vector<std::string>{kGrayRelease};
    }
    void onPreLoad(const std::string& name, const base::Json& content) override;
    void onArrived(const std::string& name, const base::Json& content) override;
    void onNoConfArrived(const std::string& name) override;
    void onFail(const base::Json& error) override;

private:
    void apply(const std::string& name, const base::Json& content);
};
