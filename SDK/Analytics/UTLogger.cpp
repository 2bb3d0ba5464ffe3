#include "SDK/Analytics/UTLogger.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "base/AppLog.h"

namespace {

std::atomic<bool> gDebug{false};
std::atomic<bool> gDev{false};

}  // namespace

void UTLogger::setDebug(bool on) { gDebug.store(on); }
void UTLogger::setDev(bool on) { gDev.store(on); }
bool UTLogger::isDebug() { return gDebug.load(); }
bool UTLogger::isDev() { return gDev.load(); }

#define UT_LOGGER_LEVEL(Name, Level)                                 \
    void UTLogger::Name(int type, const char* tag, const char* format, ...) { \
        va_list args;                                                \
        va_start(args, format);                                      \
        printLog(type, Level, tag, format, args);                    \
        va_end(args);                                                \
    }

UT_LOGGER_LEVEL(v, 1)
UT_LOGGER_LEVEL(d, 2)
UT_LOGGER_LEVEL(i, 3)
UT_LOGGER_LEVEL(w, 4)
UT_LOGGER_LEVEL(e, 5)

#undef UT_LOGGER_LEVEL

void UTLogger::printLog(int type, int level, const char* tag, const char* format,
                        va_list args) {
    if (!tag || !format) return;
    const bool print = (type == 1 && (isDebug() || isDev())) || (type == 2 && isDev());
    if (!print) return;
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return;
    std::vector<char> message(static_cast<size_t>(length) + 1);
    std::vsnprintf(message.data(), message.size(), format, args);
    base::appLog("\n***** UTEngine <" + logLevelString(level) + "> ***** " + tag + " :: " +
           message.data());
}

std::string UTLogger::logLevelString(int level) {
    switch (level) {
        case 1: return "verbose";
        case 2: return "debug";
        case 3: return "info";
        case 4: return "warn";
        case 5: return "error";
        default: return "";
    }
}
