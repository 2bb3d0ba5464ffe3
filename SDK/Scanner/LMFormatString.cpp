#include "SDK/Scanner/LMFormatString.h"

#include <memory>

#include "base/Calendar.h"
#include "base/DateFormatter.h"

namespace {

// The thread's formatter ("KVDateFormater"), made again only when its pattern or locale change.
struct ThreadFormatter {
    std::string pattern;
    std::string locale = "en_US_POSIX";
    std::unique_ptr<base::DateFormatter> formatter;

    const base::DateFormatter& with(const std::string& format) {
        const std::string wanted = format.empty() ? "HH:mm:ss" : format;
        if (!formatter || wanted != pattern) {
            pattern = wanted;
            formatter = std::make_unique<base::DateFormatter>(pattern, base::TimeZone::local(), locale);
        }
        return *formatter;
    }
    void setLocale(const std::string& value) {
        if (value == locale) return;
        locale = value;
        formatter.reset();
    }
};

ThreadFormatter& threadFormatter() {
    thread_local ThreadFormatter formatter;
    return formatter;
}

}  // namespace

namespace LMFormatString {

std::string stringWithFormat_LM(base::Date date, const std::string& format) {
    return threadFormatter().with(format).format(date);
}

std::optional<base::Date> dateFromString_LM(const std::string& text, const std::string& format) {
    return threadFormatter().with(format).parse(text);
}

std::optional<base::Date> dateFromString_LM(const std::string& text, const std::string& format,
                                            const std::optional<std::string>& locale) {
    if (locale) threadFormatter().setLocale(*locale);
    return threadFormatter().with(format).parse(text);
}

}  // namespace LMFormatString
