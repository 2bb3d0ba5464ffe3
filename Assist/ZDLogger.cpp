#include "Assist/ZDLogger.h"

#include <cstdlib>

#include "base/UserDefaults.h"
#include "base/StringUtil.h"

namespace {

const char kVerboseKey[] = "ZDVerboseLogging";

bool isVerbose() {
    if (const char* raw = std::getenv(kVerboseKey)) {
        std::string_view value = base::trimWhitespace(raw);
        if (!value.empty() && (value[0] == 'y' || value[0] == 'Y' || value[0] == 't' || value[0] == 'T'))
            return true;
        return std::strtol(std::string(value).c_str(), nullptr, 10) != 0;
    }
    return base::UserDefaults::standard()->boolForKey(kVerboseKey);
}

}  // namespace

ZDLogger::ZDLogger(std::shared_ptr<ZDLogWriter> writer, std::shared_ptr<ZDLogFilter> filter)
    : writer(std::move(writer)), filter(std::move(filter)) {}

// Debug and info messages are dropped unformatted: nothing the request layer says at these
// levels is kept anywhere.
void ZDLogger::logDebug(const char*, ...) {}

void ZDLogger::logInfo(const char*, ...) {}

void ZDLogger::logInternalFormat(const char* format, va_list args, int level) {
    auto formatted = base::formatv(format, args);
    if (!formatted)
        return;
    const std::string& message = *formatted;
    if (filter && !filter->filterAllowsMessage(message, level))
        return;
    if (writer)
        writer->logMessage(message, level);
}

bool ZDLogLevelFilter::filterAllowsMessage(const std::string&, int level) {
    if (level == ZDLogger::kDebugLevel)
        return false;
    if (level == ZDLogger::kInfoLevel)
        return isVerbose();
    return true;
}

bool ZDLogNoFilter::filterAllowsMessage(const std::string&, int) { return true; }

bool ZDLogCustomLevelFilter::filterAllowsMessage(const std::string&, int level) { return level >= filterLevel; }

ZDFileLogWriter::ZDFileLogWriter(const std::string&) {}

void ZDFileLogWriter::logMessage(const std::string&, int) {}
