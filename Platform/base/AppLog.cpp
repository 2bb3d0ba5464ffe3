#include "base/AppLog.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/StringUtil.h"

namespace base {

namespace {

std::mutex& logLock() {
    static std::mutex lock;
    return lock;
}

AppLogCapture*& currentCapture() {
    static AppLogCapture* capture = nullptr;
    return capture;
}

std::function<void(std::string_view)>& logObserver() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

std::atomic<bool>& traceSwitch() {
    static std::atomic<bool> enabled = [] {
        const char* level = std::getenv("DAREV_LOG");
        return level && std::strcmp(level, "trace") == 0;
    }();
    return enabled;
}

}  // namespace

bool appTraceEnabled() { return traceSwitch().load(std::memory_order_relaxed); }

void setAppTraceEnabled(bool enabled) { traceSwitch().store(enabled, std::memory_order_relaxed); }

void appTrace(std::string_view line) {
    if (appTraceEnabled()) return appLog(line);
    std::lock_guard guard(logLock());
    if (AppLogCapture* capture = currentCapture())
        capture->add(std::string(line));
}

// Formats `args` by `format` and hands the line to `emit`; a format that fails writes nothing.
static void emitFormatted(const char* format, va_list args, void (*emit)(std::string_view line)) {
    if (auto message = formatv(format, args))
        emit(*message);
}

void appTracef(const char* format, ...) {
    if (!format)
        return;
    {
        std::lock_guard guard(logLock());
        if (!appTraceEnabled() && !currentCapture())
            return;  // nobody reads it: not even formatted
    }
    va_list args;
    va_start(args, format);
    emitFormatted(format, args, appTrace);
    va_end(args);
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void setAppLogObserver(std::function<void(std::string_view line)> observer) {
    std::lock_guard guard(logLock());
    logObserver() = std::move(observer);
}

void appLog(std::string_view line) {
    std::lock_guard guard(logLock());
    if (AppLogCapture* capture = currentCapture()) {
        capture->add(std::string(line));
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (logObserver())
        logObserver()(line);
}

void appLogf(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    emitFormatted(format, args, appLog);
    va_end(args);
}

AppLogCapture::AppLogCapture() {
    std::lock_guard guard(logLock());
    previous_ = currentCapture();
    currentCapture() = this;
}

AppLogCapture::~AppLogCapture() {
    std::lock_guard guard(logLock());
    if (currentCapture() == this)
        currentCapture() = previous_;
}

std::vector<std::string> AppLogCapture::lines() const {
    std::lock_guard guard(logLock());
    return lines_;
}

bool AppLogCapture::contains(std::string_view line) const {
    std::lock_guard guard(logLock());
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

// Called with the log lock held.
void AppLogCapture::add(std::string line) { lines_.push_back(std::move(line)); }

}  // namespace base
