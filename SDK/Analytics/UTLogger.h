// The analytics SDK's console logger. Two process-wide switches, debug and developer, both
// off at start. A message of type 1 prints while either switch is on, type 2 only while the
// developer switch is on, other types never; an absent tag or format prints nothing.
// A printed message is one app-log line:
// "\n***** UTEngine <level> ***** <tag> :: <message>".
//
// Contract: any thread. The switches are written once at set-up.
#pragma once

#include <cstdarg>
#include <string>

class UTLogger final {
public:
    UTLogger() = delete;

    static void setDebug(bool on);
    static void setDev(bool on);
    static bool isDebug();
    static bool isDev();

    // Levels 1 to 5: verbose, debug, info, warn, error. printf-style formats.
    static void v(int type, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void d(int type, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void i(int type, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void w(int type, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void e(int type, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    static void printLog(int type, int level, const char* tag, const char* format, va_list args);
    // "verbose", "debug", "info", "warn", "error" for 1 to 5; "" for any other level.
    static std::string logLevelString(int level);
};
