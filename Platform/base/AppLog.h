// The app's diagnostic log: one line per message, to standard error.
//
// Trace lines (appTrace) record a subsystem's routine steps (sockets registered, health
// checks, login rounds); they reach standard error only when the environment variable
// DAREV_LOG is "trace" at start, or after setAppTraceEnabled(true). A capture receives them
// always.
//
// Contract: any thread may log; lines from different threads never interleave. Lines carry
// no session id, token, password or secret: callers log keys and names, never values of
// that kind. A test may install a sink (AppLogCapture) that receives the lines instead.
// A host (the virtual phone's page) may set one observer that also sees every line written
// to standard error; it is called on the logging thread with the log lock held, so it must
// only copy the line and return.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace base {

// Writes one line (a line feed is added).
void appLog(std::string_view line);
// printf-style; a message that cannot be formatted is dropped.
void appLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A trace line: written like appLog when tracing is on, else given to a capture only.
void appTrace(std::string_view line);
void appTracef(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool appTraceEnabled();
void setAppTraceEnabled(bool enabled);

// A type's name as its source spells it ("messenger::GetPluginsDetailRequest"), for log lines.
std::string readableTypeName(const std::type_info& type);

// Sets (or, with nullptr, clears) the observer of lines written to standard error.
void setAppLogObserver(std::function<void(std::string_view line)> observer);

// While alive, log lines go to this object instead of standard error (nested captures:
// the innermost one receives them). For tests.
class AppLogCapture final {
public:
    AppLogCapture();
    ~AppLogCapture();
    AppLogCapture(const AppLogCapture&) = delete;
    AppLogCapture& operator=(const AppLogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;

private:
    friend void appLog(std::string_view line);
    friend void appTrace(std::string_view line);
    void add(std::string line);
    AppLogCapture* previous_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace base
