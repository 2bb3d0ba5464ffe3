#include "UI/Kit/NSDateEX.h"

#include <string>

#include "base/AppSettings.h"
#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateFormatter.h"

namespace NSDateEX {

std::optional<int> numberOfDayToGalaDay(int64_t seconds) {
    const base::Json day = base::AppSettings::value("galaDay");
    if (!day.is_string()) return std::nullopt;
    const base::TimeZone china = base::TimeZone::fixed(8 * 3600);
    const std::optional<base::Date> gala = base::parseDate(day.get<std::string>(), "yyyy-MM-dd", china);
    if (!gala) return std::nullopt;
    return base::daysBetween(base::Date(static_cast<double>(seconds)), *gala, china);
}

}  // namespace NSDateEX
