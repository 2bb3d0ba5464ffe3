// What the executor keeps about one entered page until it is left: where the shopper came
// from, the last control tapped before, the properties given at the enter and those added
// later, and the enter time.
//
// Contract: plain value; the executor reads and writes it only under its page lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"

struct UTPageEventDelayItem final {
    std::optional<std::string> mPreControlName;
    // The page current at the enter, or "Page_Background" for an enter in the background.
    std::optional<std::string> mPrePage;
    base::Json mArgs;         // properties of the enter
    base::Json mProperties;   // properties added by updatePageProperties
    int64_t mTimestamp = 0;   // enter time, milliseconds since 1970
};
