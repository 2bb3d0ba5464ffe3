#include "Assist/ZDLogger.h"

#include <cstdlib>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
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

// A file name made of the writer's name, or of its digest when it holds anything else.
std::string logFileName(const std::string& name) {
    bool plain = !name.empty() && name != "." && name != "..";
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        plain = plain && ok;
    }
    return (plain ? name : base::md5Hex(name)) + ".log";
}

}  // namespace

ZDLogger::ZDLogger(std::shared_ptr<ZDLogWriter> writer, std::shared_ptr<ZDLogFilter> filter)
    : writer(std::move(writer)), filter(std::move(filter)) {}

void ZDLogger::logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logInternalFormat(format, args, kDebugLevel);
    va_end(args);
}

void ZDLogger::logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logInternalFormat(format, args, kInfoLevel);
    va_end(args);
}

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

ZDFileLogWriter::ZDFileLogWriter(std::string name)
    : path_(base::appendPath(base::appendPath(base::Sandbox::caches(), "Logs"), logFileName(name))) {}

ZDFileLogWriter::~ZDFileLogWriter() {
    if (logFile_)
        std::fclose(logFile_);
}

void ZDFileLogWriter::logMessage(const std::string& message, int) {
    std::lock_guard guard(lock_);
    if (!logFile_ && !openFailed_) {
        base::createDirectories(base::deletingLastPathComponent(path_));
        logFile_ = std::fopen(path_.c_str(), "a");
        openFailed_ = logFile_ == nullptr;
    }
    if (!logFile_)
        return;
    std::fwrite(message.data(), 1, message.size(), logFile_);
    std::fputc('\n', logFile_);
    std::fflush(logFile_);
}
