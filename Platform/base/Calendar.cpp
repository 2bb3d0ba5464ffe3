#include "base/Calendar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/unistr.h>

#include "base/IcuZone.h"

namespace base {

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// The host zone as TZ names it now, looked up again only when TZ changes.
struct LocalZone {
    bool filled = false;
    bool tzSet = false;
    std::string tz;
    std::string id;
    std::unique_ptr<icu::TimeZone> zone;
};

const LocalZone& currentLocalZone() {
    thread_local LocalZone cache;
    const char* tz = std::getenv("TZ");
    const bool tzSet = tz != nullptr;
    if (cache.filled && cache.tzSet == tzSet && (!tzSet || cache.tz == tz))
        return cache;
    {
        // ICU's host detection keeps a process-wide buffer.
        static std::mutex detectMutex;
        std::lock_guard<std::mutex> lock(detectMutex);
        cache.zone.reset(icu::TimeZone::detectHostTimeZone());
    }
    if (!cache.zone)
        cache.zone.reset(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString id;
    cache.id = toUtf8(cache.zone->getID(id));
    cache.filled = true;
    cache.tzSet = tzSet;
    cache.tz = tzSet ? tz : "";
    return cache;
}

std::string fixedZoneId(int secondsFromGMT) {
    if (secondsFromGMT == 0)
        return "GMT";
    int magnitude = std::abs(secondsFromGMT);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "GMT%c%02d%02d", secondsFromGMT < 0 ? '-' : '+',
                  magnitude / 3600, magnitude / 60 % 60);
    return buffer;
}

// A Gregorian calendar in `zone`, kept per thread and per zone.
icu::Calendar* calendarFor(const TimeZone& zone) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::Calendar>> calendars;
    std::string key = detail::IcuZone::key(zone);
    auto found = calendars.find(key);
    if (found != calendars.end())
        return found->second.get();
    if (calendars.size() >= 32)
        calendars.clear();
    std::unique_ptr<icu::TimeZone> icuZone = detail::IcuZone::create(zone);
    if (!icuZone)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone.release(), icu::Locale("en_US_POSIX"),
                                                             status);
    if (U_FAILURE(status))
        return nullptr;
    return calendars.emplace(std::move(key), std::move(calendar)).first->second.get();
}

UDate toUDate(Date date) { return date.seconds * 1000.0; }
Date fromUDate(UDate millis) { return Date(millis / 1000.0); }

}  // namespace

namespace detail {

std::string IcuZone::key(const TimeZone& zone) {
    switch (zone.kind_) {
    case TimeZone::Kind::Local:
        return "L:" + currentLocalZone().id;
    case TimeZone::Kind::Fixed:
        return "F:" + std::to_string(zone.offset_) + ":" + zone.id_;
    case TimeZone::Kind::Named:
        return "N:" + zone.id_;
    }
    return {};
}

std::unique_ptr<icu::TimeZone> IcuZone::create(const TimeZone& zone) {
    switch (zone.kind_) {
    case TimeZone::Kind::Local:
        return std::unique_ptr<icu::TimeZone>(currentLocalZone().zone->clone());
    case TimeZone::Kind::Fixed:
        return std::make_unique<icu::SimpleTimeZone>(
            int32_t(zone.offset_) * 1000, icu::UnicodeString::fromUTF8(zone.id_));
    case TimeZone::Kind::Named:
        return std::unique_ptr<icu::TimeZone>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id_)));
    }
    return nullptr;
}

}  // namespace detail

TimeZone TimeZone::local() { return TimeZone(Kind::Local, 0, {}); }

TimeZone TimeZone::utc() { return fixed(0); }

TimeZone TimeZone::fixed(int secondsFromGMT) {
    return TimeZone(Kind::Fixed, secondsFromGMT, fixedZoneId(secondsFromGMT));
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), int32_t(identifier.size())))));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    icu::UnicodeString id;
    return TimeZone(Kind::Named, 0, toUtf8(zone->getID(id)));
}

std::string TimeZone::identifier() const {
    return kind_ == Kind::Local ? currentLocalZone().id : id_;
}

int TimeZone::secondsFromGMT(Date at) const {
    std::unique_ptr<icu::TimeZone> zone = detail::IcuZone::create(*this);
    if (!zone)
        return 0;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(toUDate(at), false, raw, dst, status);
    return U_FAILURE(status) ? 0 : (raw + dst) / 1000;
}

DateFields calendarFields(Date date, const TimeZone& zone) {
    DateFields fields;
    icu::Calendar* calendar = calendarFor(zone);
    if (!calendar || !std::isfinite(date.seconds))
        return fields;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    fields.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    fields.month = calendar->get(UCAL_MONTH, status) + 1;
    fields.day = calendar->get(UCAL_DATE, status);
    fields.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    fields.minute = calendar->get(UCAL_MINUTE, status);
    fields.second = calendar->get(UCAL_SECOND, status);
    fields.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    fields.dayOfYear = calendar->get(UCAL_DAY_OF_YEAR, status);
    return U_FAILURE(status) ? DateFields{} : fields;
}

Date dateFromFields(const DateFields& fields, const TimeZone& zone) {
    icu::Calendar* calendar = calendarFor(zone);
    if (!calendar)
        return Date();
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, fields.year);
    calendar->set(UCAL_MONTH, fields.month - 1);
    calendar->set(UCAL_DATE, fields.day);
    calendar->set(UCAL_HOUR_OF_DAY, fields.hour);
    calendar->set(UCAL_MINUTE, fields.minute);
    calendar->set(UCAL_SECOND, fields.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = calendar->getTime(status);
    return U_FAILURE(status) ? Date() : fromUDate(millis);
}

Date startOfDay(Date date, const TimeZone& zone) {
    icu::Calendar* calendar = calendarFor(zone);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UDate millis = calendar->getTime(status);
    return U_FAILURE(status) ? date : fromUDate(millis);
}

int daysBetween(Date from, Date to, const TimeZone& zone) {
    icu::Calendar* calendar = calendarFor(zone);
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(from), status);
    int32_t fromDay = calendar->get(UCAL_JULIAN_DAY, status);
    calendar->setTime(toUDate(to), status);
    int32_t toDay = calendar->get(UCAL_JULIAN_DAY, status);
    return U_FAILURE(status) ? 0 : toDay - fromDay;
}

}  // namespace base
