// Dates to and from text with Unicode (ICU) date patterns: "yyyy-MM-dd HH:mm:ss",
// "yyyy.MM.dd", "HH:mm", "EEE, dd MMM yyyy HH:mm:ss zzz", ...
//
// The locale is en_US_POSIX (fixed English names, no user preferences) unless given; the
// zone is the local one unless given. Parsing is strict: fields must be in range
// ("2023-02-30" fails) and the whole text must be used. A zone written in the text
// ("GMT") wins over the formatter's zone. An invalid pattern formats to "" and parses
// nothing.
// A DateFormatter is a plain value usable from any thread; the ICU formatters behind it
// are built once per thread and pattern, then reused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Calendar.h"
#include "base/Date.h"

namespace base {

// Cookie expiry dates ("Wed, 21-Oct-2015 07:28:00 GMT"), with TimeZone::utc().
inline constexpr std::string_view kCookieDatePattern = "EEE, dd-MMM-yyyy HH:mm:ss zzz";
// HTTP dates, RFC 1123 ("Wed, 21 Oct 2015 07:28:00 GMT"), with TimeZone::utc().
inline constexpr std::string_view kHttpDatePattern = "EEE, dd MMM yyyy HH:mm:ss zzz";

class DateFormatter final {
public:
    explicit DateFormatter(std::string_view pattern, TimeZone zone = TimeZone::local(),
                           std::string_view locale = "en_US_POSIX");

    std::string format(Date date) const;
    std::optional<Date> parse(std::string_view text) const;

    const std::string& pattern() const { return pattern_; }
    const TimeZone& timeZone() const { return zone_; }
    const std::string& locale() const { return locale_; }

private:
    std::string pattern_;
    TimeZone zone_;
    std::string locale_;
};

std::string formatDate(Date date, std::string_view pattern, const TimeZone& zone = TimeZone::local());
std::optional<Date> parseDate(std::string_view text, std::string_view pattern,
                              const TimeZone& zone = TimeZone::local());

}  // namespace base
