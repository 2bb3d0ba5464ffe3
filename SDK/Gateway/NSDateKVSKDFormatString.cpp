#include "SDK/Gateway/NSDateKVSKDFormatString.h"

#include <algorithm>
#include <cmath>

#include "base/Calendar.h"
#include "base/DateFormatter.h"

namespace NSDateKVSKDFormatString {

namespace {

constexpr char kDefaultPattern[] = "HH:mm:ss";

// The thread's formatter: its locale, changed only by dateFromString() with a locale. The
// pattern is set for each call, as the platform's formatter is reconfigured per call.
struct ThreadFormatter {
    base::DateFormatter formatter{kDefaultPattern};

    const base::DateFormatter& withPattern(const std::optional<std::string>& format) {
        const std::string pattern = format && !format->empty() ? *format : kDefaultPattern;
        if (pattern != formatter.pattern())
            formatter = base::DateFormatter(pattern, base::TimeZone::local(), formatter.locale());
        return formatter;
    }

    void setLocale(const std::string& locale) {
        formatter = base::DateFormatter(formatter.pattern(), base::TimeZone::local(), locale);
    }
};

ThreadFormatter& threadFormatter() {
    thread_local ThreadFormatter kvDateFormater;
    return kvDateFormater;
}

}  // namespace

std::string stringWithFormat(base::Date date, const std::optional<std::string>& format) {
    return threadFormatter().withPattern(format).format(date);
}

std::optional<base::Date> dateFromString(const std::string& text, const std::optional<std::string>& format) {
    return threadFormatter().withPattern(format).parse(text);
}

std::optional<base::Date> dateFromString(const std::string& text, const std::optional<std::string>& format,
                                         const std::optional<std::string>& locale) {
    if (locale) threadFormatter().setLocale(*locale);
    return dateFromString(text, format);
}

base::Date dateByAddingDays(base::Date date, int days, int months, int years) {
    const base::TimeZone zone = base::TimeZone::local();
    const double fraction = date.seconds - std::floor(date.seconds);
    base::DateFields fields = base::calendarFields(date, zone);
    // Months first (years count as twelve), keeping the day inside the target month.
    const long monthIndex = static_cast<long>(fields.year + years) * 12 + (fields.month - 1) + months;
    const long year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    fields.year = static_cast<int>(year);
    fields.month = static_cast<int>(monthIndex - year * 12) + 1;
    base::DateFields lastOfMonth{fields.year, fields.month + 1, 0};  // day 0: the month's last day
    const int daysInMonth = base::calendarFields(base::dateFromFields(lastOfMonth, zone), zone).day;
    fields.day = std::min(fields.day, daysInMonth) + days;  // out-of-range days roll over
    return base::dateFromFields(fields, zone).addingSeconds(fraction);
}

}  // namespace NSDateKVSKDFormatString
