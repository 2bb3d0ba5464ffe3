// Date helpers of the UI kit. For now: the count of days to the marketplace's sale day.
//
// Contract: any thread. The sale day is the package settings' "galaDay" ("yyyy-MM-dd", a day
// of the UTC+8 calendar); without one there is no sale day to count to.
#pragma once

#include <cstdint>
#include <optional>

namespace NSDateEX {

// Days from the UTC+8 day of `seconds` (since 1970) to the sale day: 0 on the day itself,
// negative once it is past; nullopt when no sale day is configured (or it cannot be read).
std::optional<int> numberOfDayToGalaDay(int64_t seconds);

}  // namespace NSDateEX
