// The call record that the exec proxy puts on the API queue: a method id, an event id, the
// time of the facade call and up to eight argument slots (null = absent; texts are Json
// strings, properties Json objects). A commitEvent record (method id 0) holds its page, texts
// and properties in typed fields instead: a short text needs no allocation of its own where
// a Json string always has one, and the properties are kept as the text the record line
// carries rather than as a copy of the map.
//
// Contract: a value, built on the caller's thread and not changed once it is queued; the
// queue's hand-over orders the writes before the read on the API queue's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Analytics/UTEventProperties.h"
#include "base/Json.h"

class UTMethodItem final {
public:
    base::Json mO1;
    base::Json mO2;
    base::Json mO3;
    base::Json mO4;
    base::Json mO5;
    base::Json mO6;
    base::Json mO7;
    base::Json mO8;
    // A commitEvent record's page, arguments (none = absent) and properties.
    std::optional<std::string> mPage;
    std::optional<std::string> mArg1;
    std::optional<std::string> mArg2;
    std::optional<std::string> mArg3;
    UTEventProperties mProperties;
    int32_t mMethodId = 0;
    int32_t mEventId = 0;
    int64_t mTimestamp = 0;  // milliseconds since 1970
    // A commitEvent record of the crash event of the last run: its page is the one that was
    // current at the crash, kept as it is.
    bool mIsCrashOfLastRun = false;
};
