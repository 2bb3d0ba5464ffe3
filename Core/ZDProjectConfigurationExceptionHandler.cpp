#include "Core/ZDProjectConfigurationExceptionHandler.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>

#include "Assist/ZDConfig.h"
#include "Assist/ZDProjectConfiguration.h"
#include "base/AppLog.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"

namespace {

std::atomic<bool> gInstalled{false};
std::terminate_handler gPrevious = nullptr;

std::string describe(const std::exception_ptr& exception) {
    if (!exception) return {};
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::vector<std::string> callStack() {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    std::vector<std::string> symbols;
    if (char** names = ::backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i) symbols.emplace_back(names[i]);
        std::free(names);
    }
    return symbols;
}

void onTerminate() {
    std::set_terminate(gPrevious);
    uncaughtExceptionHandler(std::current_exception(), callStack());
    if (gPrevious) gPrevious();
    std::abort();
}

}  // namespace

void uncaughtExceptionHandler(const std::exception_ptr& exception,
                              const std::vector<std::string>& callStackSymbols) {
    const std::string what = describe(exception);
    const std::string stack = joined(callStackSymbols);
    base::appLog("CRASH: " + what);
    base::appLog("Stack Trace: " + stack);
    if (!ZDConfig::boolValue("ZC_DEBUG")) return;
    const std::string name = base::formatDate(base::Date(base::Clock::now()), "yyyy-MM-dd HH:mm:ss Z",
                                             base::TimeZone::utc()) + ".log";
    base::writeFileAtomically(ZDProjectConfiguration::docDir() + "/" + name, what + "\n" + stack);
}

void ZDInstallUncaughtExceptionHandler() {
    if (gInstalled.exchange(true)) return;
    gPrevious = std::set_terminate(onTerminate);
}
