// The online-configuration manager: asks the collector for the named configurations (POST
// to the signed configuration URL with the form field "cf" = {name: {"t": version}}), keeps
// those of the last successful reply in ".UTSystemConfig/UTConfCache" (never "B01N1") and
// hands every business the configurations it subscribed to: cached ones at pre-start, fresh
// ones after each successful reply, onNoConfArrived for a name the reply lacks, onFail after
// a failed request (the cache is then kept). A content "gc_304" means unchanged: the cached
// entry stands.
//
// Requests: at start, and on a return to the foreground more than 30 minutes after the time
// kept under the user default "UT_SYNC_CONF_T". They run on the global queue; the reply is
// handled under the manager's recursive lock. After the stop stage replies change nothing.
//
// Contract: any thread. Businesses are served in registration order. Lock order: module
// lock, manager lock, "S_OPT_LOCK".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"
#include "base/Object.h"
#include "base/Reflection.h"

class UTOnlineConfBusiness;
class UTPersistentFile;

// One cached configuration (keyed archive: "content", "t").
class UTConfEntry final : public base::Object {
    DAREV_OBJECT(UTConfEntry, base::Object);
    base::Json mContent;
    int32_t mT = 0;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class UTOnlineConfManager : public UTRuntimeModule {
public:
    static constexpr const char* kSyncTimeKey = "UT_SYNC_CONF_T";
    static constexpr const char* kUnchanged = "gc_304";
    static constexpr int64_t kResyncMillis = 1800000;

    void addConfBusiness(const std::shared_ptr<UTOnlineConfBusiness>& business);
    void removeConfBusiness(const std::shared_ptr<UTOnlineConfBusiness>& business);

    std::shared_ptr<UTConfEntry> localConfCacheForKey(const std::string& name) const;
    void updateConfEntryToCache(const std::string& name, const std::shared_ptr<UTConfEntry>& entry);
    void saveAllConfigEntry();

    // Starts one request on the global queue and returns.
    void syncOnlineconf();
    // The versions text of the request ("{}" for an empty cache).
    std::string ogLocalCacheEntryForRequest() const;
    // Reads a reply body; false when it is not a successful reply (then nothing changed).
    bool handleReply(const std::optional<std::string>& body);
    void dispatchSuccessConfs(std::optional<base::Json> arrived);
    void dispatchSyncFailNotify();

    // Requests started and replies handled (for callers that wait for a round).
    int32_t requestsStarted() const { return started_.load(); }
    int32_t requestsFinished() const { return finished_.load(); }
    bool mIsStop() const { return stopped_.load(); }

protected:
    void onPreStart() override;
    void onStart() override;
    void onPreStop() override;
    void onStop() override;
    void onSwitchForeground() override;
    void onSwitchBackground() override;

private:
    std::vector<std::shared_ptr<UTOnlineConfBusiness>> businesses() const;
    std::shared_ptr<UTPersistentFile> cache() const;
    std::shared_ptr<UTOnlineConfManager> self();
    void requestNow();

    mutable std::recursive_mutex mOptLock;
    std::vector<std::shared_ptr<UTOnlineConfBusiness>> mConfBusinessList;
    std::shared_ptr<UTPersistentFile> mConfCache;
    std::atomic<bool> stopped_{false};
    std::atomic<int32_t> started_{0};
    std::atomic<int32_t> finished_{0};
};
