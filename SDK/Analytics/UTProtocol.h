// Routes analytics records to the package writers and makes the session header.
//
// The protocol owns the package store and two writers on it: the main writer for ordinary
// records and the delay writer for the delayed stream. A record that made the main writer cut
// a package starts a batch upload; in real-time debugging every record is packed and uploaded
// on its own at once.
//
// Session header: 29 fields, each followed by "||", "-" for a missing or empty value,
// unescaped: version "5.0.1", IMEI field (MAC address while real-time debugging), IMSI,
// brand, CPU, device id, model, resolution, carrier, access, access subtype, channel, app
// key, app version, long-login nick, nick, "-", country, language, OS name, OS version,
// "iOS", SDK version "2.0.2_m_3", session id, utdid, then "-" four times.
//
// Contract: any thread; every entry point holds the protocol's lock (lock order: uploader,
// protocol, writer, store). Starting an upload only queues work, so no lock is held across
// the network. Siblings are reached through the runtime, tolerating their absence.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Analytics/UTModule.h"
#include "base/Data.h"

class UTRecordManager;
class UTTraceWritter;

class UTProtocol : public UTRuntimeModule {
public:
    static constexpr const char* kHeaderVersion = "5.0.1";
    static constexpr const char* kSdkVersion = "2.0.2_m_3";

    UTProtocol();

    // False for an empty line. The runtime, when the caller holds it, saves looking it up.
    bool writeTrace(const std::string& line, const std::shared_ptr<UTRuntime>& runtime = nullptr);
    bool writeTraceDelay(const std::string& line, const std::shared_ptr<UTRuntime>& runtime = nullptr);
    // The delay writer packs first, then the main writer; the main writer's key.
    std::optional<std::string> flush(int level);
    std::optional<std::string> flushDelay(int level);
    void traceBufferSize(int32_t size);
    void writeSession(const base::Data& session);

    std::string generateSessionString();
    // Once the session exists: makes the header and hands it to both writers.
    void refreshSessionData();
    static std::string fixSessionFieldValue(const std::optional<std::string>& value);

    std::shared_ptr<UTRecordManager> mRecordManager() const { return mRecordManager_; }
    std::shared_ptr<UTTraceWritter> mMainWritter() const { return mMainWritter_; }
    std::shared_ptr<UTTraceWritter> mDelayWritter() const { return mDelayWritter_; }

private:
    bool route(const std::shared_ptr<UTTraceWritter>& writer, const std::string& line,
               bool uploadWhenFull, const std::shared_ptr<UTRuntime>& callerRuntime);

    std::recursive_mutex lock_;
    std::shared_ptr<UTRecordManager> mRecordManager_;
    std::shared_ptr<UTTraceWritter> mMainWritter_;
    std::shared_ptr<UTTraceWritter> mDelayWritter_;
};
