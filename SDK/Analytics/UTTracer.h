// Turns one analytics event into its record line and hands it to the protocol:
// "<time GMT+8>||<ms>||<page>||<event id>||<arg1>||<arg2>||<arg3>||<properties>", where
// missing or empty page and arguments read "-", line feeds become "$Newline$" and "||"
// "$DoubleVLines$", and the properties end with "dep=<dep>,idx=<idx>" ("dep" and "idx" in
// the caller's properties, any letter case, become "a_dep" and "a_idx"). The record index
// idx survives restarts as "IDX" in the common persistent configuration.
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

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"

class UTNetworkTimeHelper;

class UTTracer : public UTRuntimeModule {
public:
    static constexpr int64_t kMinServerTimestamp = 1370051333812;

    UTTracer();

    // True unless the event was refused; a record the writer refused still counts.
    bool doTrace(int32_t dep, const std::string& page, int32_t eventId, const std::string& arg1,
                 const std::string& arg2, const std::string& arg3, const base::Json& args,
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

protected:
    void onPreStart() override;
    void onStop() override;
    void onSwitchBackground() override;

private:
    std::shared_ptr<UTNetworkTimeHelper> timeUtil() const;

    mutable std::mutex lock_;
    std::shared_ptr<UTNetworkTimeHelper> mTimeUtil;
    std::atomic<int32_t> idx_{0};
};
