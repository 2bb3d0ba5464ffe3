// The logging hook of the request layer: a logger formats a message, asks its filter and
// hands what passes to its writer.
//
// Levels: 1 debug (never written by the level filter), 2 info (written in verbose mode:
// the "ZDVerboseLogging" environment variable, else the user default of that name),
// 3 and above always written.
//
// Contract: a logger, its filter and its writer may be used from any thread; the file writer
// serialises its writes. Messages are diagnostics: never log a session id, token, password
// or secret.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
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

    // printf-style messages at the debug and the info level.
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

// Appends each message and a line feed to Library/Caches/Logs/<name>.log, opened on the
// first message (a name that is not plain letters, digits, "-", "_" and "." is replaced by
// its MD5). A file that cannot be opened drops the messages.
class ZDFileLogWriter final : public ZDLogWriter {
public:
    explicit ZDFileLogWriter(std::string name);
    ~ZDFileLogWriter() override;
    ZDFileLogWriter(const ZDFileLogWriter&) = delete;
    ZDFileLogWriter& operator=(const ZDFileLogWriter&) = delete;

    void logMessage(const std::string& message, int level) override;

    // Where the messages go.
    const std::string& path() const { return path_; }

private:
    std::mutex lock_;
    std::string path_;
    std::FILE* logFile_ = nullptr;
    bool openFailed_ = false;
};
