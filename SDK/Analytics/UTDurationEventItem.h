// An open timed custom event of the executor: its id, the properties given at its begin and
// the begin time.
//
// Contract: plain value; the executor uses it only on the API queue.
#pragma once

#include <cstdint>
#include <string>

#include "base/Json.h"

struct UTDurationEventItem final {
    std::string mEventID;
    base::Json mDict;         // the begin properties (null when none)
    int64_t mTimestamp = 0;   // begin time, milliseconds since 1970
};
