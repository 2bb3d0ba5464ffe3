// Dates to and from text with a formatter kept per thread, and calendar shifts of dates.
//
// Contract: any thread. Each thread has its own formatter settings, made on first use with
// the platform's default locale and the local time zone and kept for the thread's life; a
// locale given to dateFromString() stays set for later calls on that thread only. An absent
// or empty pattern means "HH:mm:ss".
#pragma once

#include <optional>
#include <string>

#include "base/Date.h"

namespace NSDateKVSKDFormatString {

// The date formatted with the thread's formatter.
std::string stringWithFormat(base::Date date, const std::optional<std::string>& format);
// The text parsed with the thread's formatter; nullopt when it does not parse.
std::optional<base::Date> dateFromString(const std::string& text, const std::optional<std::string>& format);
// As above; a locale (an ICU id such as "zh_CN") is first set on the thread's formatter.
std::optional<base::Date> dateFromString(const std::string& text, const std::optional<std::string>& format,
                                         const std::optional<std::string>& locale);
// The date plus that many years, months and days in the local calendar, as one addition:
// the day of month is kept where the target month has it, else the month's last day is
// used; the time of day is kept.
base::Date dateByAddingDays(base::Date date, int days, int months, int years);

}  // namespace NSDateKVSKDFormatString
