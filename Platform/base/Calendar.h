// Calendar fields of dates (Gregorian calendar) and time zones.
//
// TimeZone::local() is the process's zone and follows TZ: it is looked up again whenever
// the TZ variable changes, so code holding a local TimeZone sees the zone in force at use.
// Every other zone is fixed when made. "China time" is TimeZone::fixed(8 * 3600).
// Building a Date from fields is lenient as the platform is: out-of-range fields roll over
// (month 13 is January of the next year, day 0 the last day of the previous month).
// All functions may be called from any thread (each thread keeps its own ICU calendars).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Date.h"

namespace base {

namespace detail {
struct IcuZone;
}

class TimeZone final {
public:
    static TimeZone local();
    static TimeZone utc();  // named "GMT", as HTTP and cookie dates want it
    static TimeZone fixed(int secondsFromGMT);
    // An ICU zone id ("Asia/Shanghai", "America/New_York", "GMT+8"); nullopt when unknown.
    static std::optional<TimeZone> named(std::string_view identifier);

    // The zone's id: for local() the zone in force now, for fixed(n) "GMT+0800" style.
    std::string identifier() const;
    int secondsFromGMT(Date at) const;

    bool operator==(const TimeZone&) const = default;

private:
    enum class Kind { Local, Fixed, Named };
    TimeZone(Kind kind, int offset, std::string id) : kind_(kind), offset_(offset), id_(std::move(id)) {}

    Kind kind_ = Kind::Local;
    int offset_ = 0;  // Fixed: seconds east of GMT
    std::string id_;  // Named: the ICU id; Fixed: the display id
    friend struct detail::IcuZone;
};

struct DateFields {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;    // 1 = Sunday ... 7 = Saturday; filled by calendarFields, ignored on input
    int dayOfYear = 0;  // 1-366; filled by calendarFields, ignored on input

    bool operator==(const DateFields&) const = default;
};

DateFields calendarFields(Date date, const TimeZone& zone = TimeZone::local());
// The date with the given year..second in `zone` (whole seconds).
Date dateFromFields(const DateFields& fields, const TimeZone& zone = TimeZone::local());
// 00:00:00 of the date's day in `zone`.
Date startOfDay(Date date, const TimeZone& zone = TimeZone::local());
// Calendar days from `from`'s day to `to`'s day in `zone` (negative when `to` is earlier);
// 23:59 and 00:01 of the next day are one day apart.
int daysBetween(Date from, Date to, const TimeZone& zone = TimeZone::local());

}  // namespace base
