#include "SDK/Analytics/UTNetworkTimeHelper.h"

#include <cmath>
#include <climits>
#include <cstdio>
#include <ctime>

#include "base/Clock.h"

int64_t UTNetworkTimeHelper::localMillis() {
    return static_cast<int64_t>(std::floor(base::Clock::now() * 1000.0));
}

std::string UTNetworkTimeHelper::formatGmt8(int64_t seconds) {
    // A fixed offset has no daylight saving, so shifting and reading as UTC is exact.
    time_t shifted = static_cast<time_t>(seconds + 8 * 3600);
    tm parts{};
    gmtime_r(&shifted, &parts);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

void UTNetworkTimeHelper::setServerTimestamp(int64_t serverMillis) {
    mMistiming.store(serverMillis - localMillis());
}

int64_t UTNetworkTimeHelper::longTime(int64_t localMillis) {
    int64_t corrected = localMillis + mMistiming.load();
    mCurrentLongTime.store(corrected);
    return corrected;
}

void UTNetworkTimeHelper::appendFullTime(std::string& out) const {
    thread_local int64_t cachedSeconds = INT64_MIN;
    thread_local std::string cachedText;
    const int64_t seconds = mCurrentLongTime.load() / 1000;
    if (seconds != cachedSeconds) {
        cachedText = formatGmt8(seconds);
        cachedSeconds = seconds;
    }
    out += cachedText;
}

std::string UTNetworkTimeHelper::fullTime() const {
    // Integer division cuts toward zero, as the record's seconds field expects.
    return formatGmt8(mCurrentLongTime.load() / 1000);
}
