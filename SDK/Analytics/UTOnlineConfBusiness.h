// A subscriber of the online configuration: names the configurations it needs and reacts to
// them. The manager (UTOnlineConfManager) calls the hooks in its registration order, under
// its lock, on the request's background thread (pre-load: in the SDK's pre-start).
//
// Contract: the manager owns its businesses and a business refers to the manager weakly.
// The hooks do nothing in the base; onFail is always called with null.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"

class UTOnlineConfManager;

class UTOnlineConfBusiness : public UTRuntimeModule {
public:
    // Configuration names "B01N1" (server time), "B01N2" (sampling), "B01N4" (real-time
    // debug URL), "B01N5" (delay), "B01N8" (endpoints).
    static constexpr const char* kServerTime = "B01N1";
    static constexpr const char* kSampling = "B01N2";
    static constexpr const char* kRealTimeDebug = "B01N4";
    static constexpr const char* kDelay = "B01N5";
    static constexpr const char* kGrayRelease = "B01N8";

    virtual std::optional<std::vector<std::string>> requiredConfNameList() const {
        return std::nullopt;
    }
    virtual void onPreLoad(const std::string& /*name*/, const base::Json& /*content*/) {}
    virtual void onArrived(const std::string& /*name*/, const base::Json& /*content*/) {}
    virtual void onNoConfArrived(const std::string& /*name*/) {}
    virtual void onFail(const base::Json& /*error*/) {}

    std::shared_ptr<UTOnlineConfManager> mConfManager() const;
    void setMConfManager(const std::shared_ptr<UTOnlineConfManager>& manager);

private:
    mutable std::mutex managerLock_;
    std::weak_ptr<UTOnlineConfManager> manager_;
};
