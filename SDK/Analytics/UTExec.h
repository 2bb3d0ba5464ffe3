// The event executor: every queued call ends here and becomes an event handed to the tracer,
// or a change of state. This build carries the commit path (page resolution, the record-safe
// check, the record index, the urgent-upload rule), custom and business events, the account
// change, the settings the exec proxy applies and forceUpload. Page and control tracking and
// timed events are not part of it yet.
//
// Contract: queued operations run on the API queue, settings on the caller's thread. The
// commit path holds the recursive lock "COMMIT_EVENT_LOCK". Siblings (session, tracer,
// protocol, uploader, soft configuration) are reached through the runtime; a missing one
// is skipped.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"

class UTExec : public UTRuntimeModule {
public:
    using Text = std::optional<std::string>;

    // Always true. An absent page takes the session's current page, then "Page_Undefined";
    // event 1 (crash) always takes the session's current page.
    bool commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                     const Text& arg3, const base::Json& args, int64_t timestamp);

    // A whole match of [0-9_a-zA-Z]+.
    static bool eventIDValid(const std::string& eventId);
    void commitEventDict(const std::string& eventId, const base::Json& dict, int64_t timestamp);

    void updateGPSInfo(const std::string& pageName, const std::string& longitude,
                       const std::string& latitude, const base::Json& args, int64_t timestamp);
    void userRegister(const std::string& nick, const base::Json& args, int64_t timestamp);
    void trade(const std::string& orderId, const base::Json& args, int64_t timestamp);
    void pushArrive(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void pushDisplay(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void pushView(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void searchKeyword(const std::string& keyword, const std::string& category,
                       const base::Json& args, int64_t timestamp);
    void share(const Text& content, const std::string& category, const base::Json& args,
               int64_t timestamp);
    void updateUserAccount(const std::string& nick, const base::Json& args, int64_t timestamp);

    // Settings.
    void setKey(const std::string& appKey, const Text& appSecret);
    void setChannel(const std::string& channel);
    void turnOffLogFriendly();
    void turnOnDebug();
    void turnOnSecuritySDKSupport();
    Text utsid();

    // Uploads.
    void urgentUpload(int32_t eventId);
    void urgentUpload();
    void normalUpload();
    void forceUpload();

    int32_t mTraceIndex() const { return traceIndex_.load(); }

private:
    bool trace(const std::string& page, int32_t eventId, const Text& arg1, const Text& arg2,
               const Text& arg3, const base::Json& args, int64_t timestamp);

    std::atomic<int32_t> traceIndex_{0};
    bool mPageUrgentUploadState_ = false;
    bool mUvEventUrgentUploadState_ = false;
};
