// Turns one analytics event into its record line and hands it to the protocol:
// "<time GMT+8>||<ms>||<page>||<event id>||<arg1>||<arg2>||<arg3>||<properties>", where
// missing or empty page and arguments read "-", line feeds become "$Newline$" and "||"
// "$DoubleVLines$", and the properties end with "dep=<dep>,idx=<idx>" ("dep" and "idx" in
// the caller's properties, any letter case, become "a_dep" and "a_idx"). The record index
// idx survives restarts as "IDX" in the common persistent configuration.
//
// Strategies (online configuration "B01N2" sampling, "B01N5" delay): with a sampling
// strategy an event whose lookup fails is dropped and one passed by a 1-99 % rule carries
// "_cp"; with a delay strategy a delayed event goes to the delay writer. A failed
// configuration request, or a name that no longer comes, drops the strategy.
//
// Contract: doTrace is called with the executor's commit lock held, so one event is traced
// at a time; the index is atomic all the same. Siblings are reached through the runtime.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "SDK/Analytics/UTEventProperties.h"
#include "SDK/Analytics/UTOnlineConfBusiness.h"
#include "base/Json.h"

class UTNetworkTimeHelper;
class UTSimpleEventIDStrategier;
class UTDelayEventIDStrategier;

class UTTracer : public UTOnlineConfBusiness {
public:
    static constexpr int64_t kMinServerTimestamp = 1370051333812;

    UTTracer();

    // True unless the event was refused; a record the writer refused still counts.
    bool doTrace(int32_t dep, const std::string& page, int32_t eventId, const std::string& arg1,
                 const std::string& arg2, const std::string& arg3, const base::Json& args,
                 int64_t timestampMillis);
    // The same with the tracer's runtime, which the caller already holds.
    bool doTrace(const std::shared_ptr<UTRuntime>& runtime, int32_t dep, const std::string& page,
                 int32_t eventId, const std::string& arg1, const std::string& arg2,
                 const std::string& arg3, const base::Json& args, int64_t timestampMillis);
    // The same with the properties as the API queue's record holds them.
    bool doTrace(const std::shared_ptr<UTRuntime>& runtime, int32_t dep, const std::string& page,
                 int32_t eventId, const std::string& arg1, const std::string& arg2,
                 const std::string& arg3, const UTEventProperties& properties,
                 int64_t timestampMillis);
    // Fields 3 to 8.
    static std::string getSimpleFormatString(int32_t dep, int32_t idx, const std::string& page,
                                             int32_t eventId, const std::string& arg1,
                                             const std::string& arg2, const std::string& arg3,
                                             const base::Json& args);
    // Fields 1 and 2 (corrected time).
    std::string getFullFormatString(int64_t timestampMillis);
    // "-" for an empty text, else the text.
    static std::string correctField(const std::string& text);
    // Server times before kMinServerTimestamp are ignored.
    void updateServerTimestamp(int64_t serverMillis);
    // Writes the index to the common persistent configuration (committed by UTHardConfig).
    void saveIdx();

    int32_t mIdx() const { return idx_.load(); }

    // Online-configuration business: "B01N2" and "B01N5".
    std::optional<std::vector<std::string>> requiredConfNameList() const override;
    void onPreLoad(const std::string& name, const base::Json& content) override;
    void onArrived(const std::string& name, const base::Json& content) override;
    void onNoConfArrived(const std::string& name) override;
    void onFail(const base::Json& error) override;

    std::shared_ptr<UTSimpleEventIDStrategier> mEventStrategier() const;
    std::shared_ptr<UTDelayEventIDStrategier> mDelayEventStrategier() const;

protected:
    void onPreStart() override;
    void onStop() override;
    void onSwitchBackground() override;

private:
    std::shared_ptr<UTNetworkTimeHelper> timeUtil() const;
    // Appends fields 3 to 8 to `line`, the properties given by their description.
    static void appendSimpleFormat(std::string& line, int32_t dep, int32_t idx,
                                   const std::string& page, int32_t eventId,
                                   const std::string& arg1, const std::string& arg2,
                                   const std::string& arg3, std::string_view properties);

    mutable std::mutex lock_;
    std::shared_ptr<UTNetworkTimeHelper> mTimeUtil;
    std::shared_ptr<UTSimpleEventIDStrategier> mEventStrategier_;
    std::shared_ptr<UTDelayEventIDStrategier> mDelayEventStrategier_;
    std::atomic<int32_t> idx_{0};
};
