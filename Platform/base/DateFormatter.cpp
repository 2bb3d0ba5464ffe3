#include "base/DateFormatter.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "base/IcuZone.h"

namespace base {

namespace {

icu::UnicodeString unicodeFrom(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

// The ICU formatter for (pattern, zone, locale) on this thread; null for an invalid pattern.
icu::SimpleDateFormat* formatterFor(const DateFormatter& formatter) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
    std::string key = formatter.locale() + '\x1f' + detail::IcuZone::key(formatter.timeZone()) +
                      '\x1f' + formatter.pattern();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second.get();
    if (cache.size() >= 64)
        cache.clear();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(
        unicodeFrom(formatter.pattern()), icu::Locale::createCanonical(formatter.locale().c_str()),
        status);
    std::unique_ptr<icu::TimeZone> zone = detail::IcuZone::create(formatter.timeZone());
    if (U_FAILURE(status) || !zone)
        made.reset();
    if (made) {
        made->adoptTimeZone(zone.release());
        made->setLenient(false);
        // Unknown pattern letters only show when formatting.
        icu::UnicodeString probe;
        made->format(0.0, probe, nullptr, status);
        if (U_FAILURE(status))
            made.reset();
    }
    return cache.emplace(std::move(key), std::move(made)).first->second.get();
}

}  // namespace

DateFormatter::DateFormatter(std::string_view pattern, TimeZone zone, std::string_view locale)
    : pattern_(pattern), zone_(std::move(zone)), locale_(locale) {}

std::string DateFormatter::format(Date date) const {
    icu::SimpleDateFormat* formatter = formatterFor(*this);
    if (!formatter || !std::isfinite(date.seconds))
        return {};
    icu::UnicodeString text;
    formatter->format(date.seconds * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    icu::SimpleDateFormat* formatter = formatterFor(*this);
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString input = unicodeFrom(text);
    icu::ParsePosition position(0);
    UDate millis = formatter->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return Date(millis / 1000.0);
}

std::string formatDate(Date date, std::string_view pattern, const TimeZone& zone) {
    return DateFormatter(pattern, zone).format(date);
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern, const TimeZone& zone) {
    return DateFormatter(pattern, zone).parse(text);
}

}  // namespace base
