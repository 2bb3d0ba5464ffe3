// Reports an exception code with a detail text to the collector's exception endpoint
// ("&code=<code>" appended to the signed exception-report URL, form {"detail": detail}).
// Sent once, on the default global queue; failures are not reported.
//
// Contract: report() returns at once; any thread. Nothing in the SDK calls it yet.
#pragma once

#include <optional>
#include <string>

#include "SDK/Analytics/UTModule.h"

class UTExcptionReporter final : public UTRuntimeModule {
public:
    void report(const std::optional<std::string>& code, const std::string& detail);
};
