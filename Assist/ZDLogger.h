// The logging hook of the request layer: a logger formats a message, asks its filter and
// hands what passes to its writer.
//
// Levels: 1 debug (never passed by the level filter), 2 info (passed in verbose mode: the
// "ZDVerboseLogging" environment variable, else the user default of that name), 3 and above
// always passed.
//
// Contract:
// - logDebug and logInfo drop their messages: in this app the logger writes nothing. Only
//   logInternalFormat formats, filters and hands a message on.
// - The file writer opens no file (its name is not used) and so writes nothing: nothing the
//   request layer logs reaches a file.
// - A logger, its filter and its writer may be used from any thread; none keeps state that
//   changes.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>

class ZDLogFilter {
public:
    virtual ~ZDLogFilter() = default;
    virtual bool filterAllowsMessage(const std::string& message, int level) = 0;
};

class ZDLogWriter {
public:
    virtual ~ZDLogWriter() = default;
    virtual void logMessage(const std::string& message, int level) = 0;
};

class ZDLogger final {
public:
    static constexpr int kDebugLevel = 1;
    static constexpr int kInfoLevel = 2;

    ZDLogger(std::shared_ptr<ZDLogWriter> writer, std::shared_ptr<ZDLogFilter> filter);

    // printf-style messages at the debug and the info level; both are dropped (the format is
    // still checked at compile time).
    void logDebug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void logInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formats the message; when that fails it is dropped, else it goes to the writer when
    // the filter allows it at `level`.
    void logInternalFormat(const char* format, va_list args, int level) __attribute__((format(printf, 2, 0)));

    const std::shared_ptr<ZDLogWriter> writer;
    const std::shared_ptr<ZDLogFilter> filter;
};

// Level 1 never, level 2 only in verbose mode, every other level always.
class ZDLogLevelFilter final : public ZDLogFilter {
public:
    bool filterAllowsMessage(const std::string& message, int level) override;
};

// Allows everything.
class ZDLogNoFilter final : public ZDLogFilter {
public:
    bool filterAllowsMessage(const std::string& message, int level) override;
};

// Allows the levels at or above filterLevel (3 unless given).
class ZDLogCustomLevelFilter final : public ZDLogFilter {
public:
    ZDLogCustomLevelFilter() = default;
    explicit ZDLogCustomLevelFilter(int level) : filterLevel(level) {}
    bool filterAllowsMessage(const std::string& message, int level) override;

    int filterLevel = 3;
};

// Would write each message and a line feed to its log file; the file is never opened, so
// messages go nowhere.
class ZDFileLogWriter final : public ZDLogWriter {
public:
    // The name is not used.
    explicit ZDFileLogWriter(const std::string& name);

    void logMessage(const std::string& message, int level) override;
};
