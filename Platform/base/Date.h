// A point in time: seconds since 1970-01-01 00:00:00 UTC, as a double.
// Calendar fields and text formats live in Calendar.h and DateFormatter.h.
#pragma once

#include <compare>

namespace base {

struct Date {
    double seconds = 0;  // since 1970, UTC

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds(secondsSince1970) {}

    static Date now();  // from base::Clock
    static constexpr Date fromSeconds(double s) { return Date(s); }

    constexpr double timeIntervalSince1970() const { return seconds; }
    constexpr double timeIntervalSince(Date other) const { return seconds - other.seconds; }
    double timeIntervalSinceNow() const;
    constexpr Date addingSeconds(double s) const { return Date(seconds + s); }

    constexpr auto operator<=>(const Date&) const = default;
};

}  // namespace base
