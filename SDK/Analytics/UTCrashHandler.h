// The analytics crash handler: records the app's crashes as analytics events (event id 1).
//
// While it is on, six fatal signals (SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE) go to
// UTSignalHandler and uncaught C++ exceptions (std::terminate) to UTExceptionHandler. A signal
// the process ignores when the handler is switched on stays ignored.
//
// At the crash nothing unsafe happens: the handler first puts the previous handlers back,
// then, with async-signal-safe calls only (no lock, no allocation, no queue), writes the
// reason, the time, the page current at the crash and the raw back trace to a crash record
// file opened when the handler was switched on, and re-raises the signal (an uncaught
// exception goes on to the previous terminate handler). At the next start,
// commitPendingCrash reads that record, removes the file and queues the crash event on the
// API queue with the time of the crash and that page; it then travels with the next upload
// like any other event.
//
// The current page reaches the handler through setCurrentPage (the session calls it on
// every change), which keeps a copy the handler can read without a lock.
//
// Switching off puts back the handlers that were there before and removes the (unused)
// record file, so a clean run leaves no file.
//
// Contract: enableCrashHandler and commitPendingCrash may be called from any thread; the
// switch is serialised by a process-wide lock. The runtime switches the handler on at
// create (after committing a pending record) and off when the engine stops.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class UTExecProxy;

// The crash event's arguments (arg3 is always absent).
struct UTCrashEvent {
    std::string arg1;  // MD5 of the stack text
    std::string arg2;  // the reason, one line, at most 200 characters
    base::Json args;   // {"StackTrace": stack text}
};

// A crash record read back from the file.
struct UTCrashRecord {
    int64_t timestampMs = 0;
    std::string reason;
    std::string page;  // current at the crash; empty when there was none
    std::vector<std::string> stackLines;
};

class UTCrashHandler final {
public:
    UTCrashHandler() = delete;

    // Installs or removes the handlers when the requested state differs from the current one.
    static void enableCrashHandler(bool on);
    static bool isEnabled();
    // The page a crash from now on is recorded under (empty: none). Names longer than
    // kMaxPageLength bytes are cut at a character boundary.
    static void setCurrentPage(const std::string& page);
    static constexpr size_t kMaxPageLength = 1024;

    // The current thread's back trace (at most 128 frames), one symbolised line per frame.
    static std::vector<std::string> getBackTrace();
    // 32 lower-case hexadecimal digits of the MD5 of the text's bytes.
    static std::string MD5ForNSString(const std::string& text);
    // The app package's path.
    static std::string appPath();
    // The text with every line feed replaced by "+__".
    static std::string objectToString(const std::string& text);

    // The crash event for a reason and the stack lines (joined with "+__"), with the
    // app path item appended.
    static UTCrashEvent buildCrashEvent(const std::string& reason,
                                        const std::vector<std::string>& stackLines);

    // Where the crash record lives (Documents/.UTSystemConfig/UTCrashRecord).
    static std::string crashRecordPath();
    // Parses a crash record; nullopt for an empty or unreadable one.
    static std::optional<UTCrashRecord> parseCrashRecord(const std::string& bytes);
    // Reads the record of the last run (if any), removes the file and queues the crash event
    // on the proxy's API queue. True when an event was queued.
    static bool commitPendingCrash(const std::shared_ptr<UTExecProxy>& proxy);
};

// Install or remove the exception handler and the six signal handlers (removing puts the
// previous handlers back).
void UTCrashHandlerInstallUncaughtExceptionHandler();
void UTCrashHandlerUninstallUncaughtExceptionHandler();

// The handlers themselves.
void UTSignalHandler(int signalNumber);
void UTExceptionHandler();
