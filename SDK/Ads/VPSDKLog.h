// The ad SDK's switchable debug printer, and the SDK's diagnostic lines.
//
// Both write only while the debug flag is on (off at start): VPSDKLog::log() writes
// "VantelP4P:" and its text; vantelDiagnostic() writes its line as is. Diagnostics never
// carry a session id, the tracking cookie, the device ids or the fingerprint: callers pass
// URLs and parameters through the redacting helpers below.
//
// Contract: any thread.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"

class VPSDKLog final {
public:
    static std::shared_ptr<VPSDKLog> shared();

    static void setDebug(bool debug);
    static bool isDebug();
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

void vantelDiagnostic(const std::string& line);

// The names whose values diagnostics hide: session ids, the tracking cookie, device ids and
// the fingerprint.
bool vantelIsSensitiveName(const std::string& name);
// The URL with the values of sensitive query names replaced by "<redacted>".
std::string vantelRedactedURL(const std::string& url);
// A parameter object with the values of sensitive names replaced (one level).
base::Json vantelRedacted(const base::Json& params);
