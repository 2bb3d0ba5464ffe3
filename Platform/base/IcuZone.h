// Internal to the platform library: ICU forms of base::TimeZone for Calendar and
// DateFormatter. Not for app code.
#pragma once

#include <memory>
#include <string>

#include <unicode/timezone.h>

#include "base/Calendar.h"

namespace base::detail {

struct IcuZone {
    // Names what `zone` means now (a local zone resolves through TZ); equal keys give equal
    // ICU zones, so per-thread caches key on it.
    static std::string key(const TimeZone& zone);
    static std::unique_ptr<icu::TimeZone> create(const TimeZone& zone);
};

}  // namespace base::detail
