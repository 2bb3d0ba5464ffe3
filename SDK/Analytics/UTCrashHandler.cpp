#include "SDK/Analytics/UTCrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>

#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTMd5.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 128;
constexpr size_t kMaxReasonCharacters = 200;
constexpr char kMagic[] = "UTCRASH1\n";
constexpr char kSeparator[] = "+__";

// Guards the switch (enableCrashHandler) and the install/uninstall bookkeeping. Never taken
// by the handlers.
std::mutex gSwitchLock;
bool gEnabled = false;

// What the handlers read. Written only under gSwitchLock while no handler of ours is in
// place, or by the handlers themselves (atomics only).
struct sigaction gPrevious[kSignalCount];
std::atomic<bool> gIntercepted[kSignalCount];
std::atomic<bool> gInstalled{false};
std::terminate_handler gPreviousTerminate = nullptr;
std::atomic<int> gRecordFd{-1};
std::atomic_flag gCrashing = ATOMIC_FLAG_INIT;

// The current page, readable inside a handler: a sequence lock whose writers are serialised
// by gPageWriteLock and whose reader (the handler) tries a few times and gives up on a copy
// torn by a write the crash interrupted.
std::mutex gPageWriteLock;
std::atomic<uint32_t> gPageSequence{0};
std::atomic<size_t> gPageLength{0};
std::atomic<char> gPage[UTCrashHandler::kMaxPageLength];

// --- async-signal-safe helpers ---

void writeAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Decimal digits of a non-negative number into buf (at least 21 bytes); answers the length.
size_t formatNumber(char* buf, uint64_t value) {
    char reversed[21];
    size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof(reversed));
    for (size_t i = 0; i < count; ++i) buf[i] = reversed[count - 1 - i];
    return count;
}

void writeNumber(int fd, uint64_t value) {
    char buf[21];
    writeAll(fd, buf, formatNumber(buf, value));
}

// Puts back the handlers that were there before ours. Safe inside a signal handler.
void restoreSignalHandlers() {
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (gIntercepted[i].exchange(false)) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
}

// Copies the current page into `out` (kMaxPageLength bytes); its length, 0 when none or torn.
// Safe inside a signal handler.
size_t readCurrentPage(char* out) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint32_t before = gPageSequence.load(std::memory_order_acquire);
        if (before & 1u) continue;
        const size_t length = gPageLength.load(std::memory_order_relaxed);
        for (size_t i = 0; i < length && i < UTCrashHandler::kMaxPageLength; ++i)
            out[i] = gPage[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (gPageSequence.load(std::memory_order_relaxed) == before)
            return length;
    }
    return 0;
}

// The record: magic line, "T<ms>", "R<length>" and the reason's bytes, "P<length>" and the
// current page's bytes, "S", the back trace (one symbolised line per frame), "E". Safe inside
// a signal handler.
void writeCrashRecord(const char* reason, size_t reasonLength) {
    const int fd = gRecordFd.load();
    if (fd < 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    writeText(fd, kMagic);
    writeText(fd, "T");
    writeNumber(fd, ms);
    writeText(fd, "\nR");
    writeNumber(fd, reasonLength);
    writeText(fd, "\n");
    writeAll(fd, reason, reasonLength);
    char page[UTCrashHandler::kMaxPageLength];
    const size_t pageLength = readCurrentPage(page);
    writeText(fd, "\nP");
    writeNumber(fd, pageLength);
    writeText(fd, "\n");
    writeAll(fd, page, pageLength);
    writeText(fd, "\nS\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    if (count > 0) ::backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "E\n");
    ::fsync(fd);
}

void signalTrampoline(int signalNumber) { UTSignalHandler(signalNumber); }

// --- ordinary helpers ---

std::string replaceLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += kSeparator;
        else
            out += c;
    }
    return out;
}

// The first `limit` characters (code points) of a UTF-8 text.
std::string prefixCharacters(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (characters == limit) return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

std::string recordFolder() { return base::appendPath(base::Sandbox::documents(), ".UTSystemConfig"); }

bool readLine(const std::string& bytes, size_t& at, std::string& line) {
    if (at >= bytes.size()) return false;
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
        line = bytes.substr(at);
        at = bytes.size();
    } else {
        line = bytes.substr(at, end - at);
        at = end + 1;
    }
    return true;
}

bool parseNumber(const std::string& digits, uint64_t& value) {
    if (digits.empty() || digits.size() > 20) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

void UTCrashHandlerInstallUncaughtExceptionHandler() {
    if (gInstalled.load()) return;
    // backtrace loads its unwinder on first use, which is not safe inside a handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    const std::string path = UTCrashHandler::crashRecordPath();
    base::createDirectories(recordFolder());
    gRecordFd.store(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));

    for (size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction previous {};
        if (::sigaction(kSignals[i], nullptr, &previous) != 0) continue;
        // A signal the process ignores (a broken pipe, typically) is no crash.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        gPrevious[i] = previous;
        struct sigaction ours {};
        ours.sa_handler = signalTrampoline;
        sigemptyset(&ours.sa_mask);
        if (::sigaction(kSignals[i], &ours, nullptr) == 0) gIntercepted[i].store(true);
    }
    gPreviousTerminate = std::set_terminate(UTExceptionHandler);
    gInstalled.store(true);
}

void UTCrashHandlerUninstallUncaughtExceptionHandler() {
    if (!gInstalled.exchange(false)) return;
    restoreSignalHandlers();
    if (std::get_terminate() == UTExceptionHandler) std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
    const int fd = gRecordFd.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(UTCrashHandler::crashRecordPath().c_str());
    }
}

void UTSignalHandler(int signalNumber) {
    const int savedErrno = errno;
    // A fault from here on gets the previous (usually default) handling.
    restoreSignalHandlers();
    if (!gCrashing.test_and_set()) {
        char reason[64];
        size_t length = 0;
        const char head[] = "Signal ";
        const char tail[] = " was raised.";
        std::memcpy(reason, head, sizeof(head) - 1);
        length += sizeof(head) - 1;
        length += formatNumber(reason + length, static_cast<uint64_t>(signalNumber));
        std::memcpy(reason + length, tail, sizeof(tail) - 1);
        length += sizeof(tail) - 1;
        writeCrashRecord(reason, length);
    }
    errno = savedErrno;
    // Delivered with the previous handling once this handler returns.
    ::raise(signalNumber);
}

void UTExceptionHandler() {
    restoreSignalHandlers();
    const std::terminate_handler previous = gPreviousTerminate;
    std::set_terminate(previous);
    std::string reason = "terminate called without an active exception";
    if (auto exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
            reason = "unknown exception";
        }
    }
    if (!gCrashing.test_and_set()) writeCrashRecord(reason.data(), reason.size());
    if (previous && previous != UTExceptionHandler) previous();
    std::abort();
}

void UTCrashHandler::enableCrashHandler(bool on) {
    std::lock_guard guard(gSwitchLock);
    if (on == gEnabled) return;
    gEnabled = on;
    if (on)
        UTCrashHandlerInstallUncaughtExceptionHandler();
    else
        UTCrashHandlerUninstallUncaughtExceptionHandler();
}

bool UTCrashHandler::isEnabled() {
    std::lock_guard guard(gSwitchLock);
    return gEnabled;
}

void UTCrashHandler::setCurrentPage(const std::string& page) {
    size_t length = std::min(page.size(), kMaxPageLength);
    while (length < page.size() && length > 0 && (static_cast<unsigned char>(page[length]) & 0xC0) == 0x80)
        --length;
    std::lock_guard guard(gPageWriteLock);
    const uint32_t sequence = gPageSequence.load(std::memory_order_relaxed);
    gPageSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < length; ++i) gPage[i].store(page[i], std::memory_order_relaxed);
    gPageLength.store(length, std::memory_order_relaxed);
    gPageSequence.store(sequence + 2, std::memory_order_release);
}

std::vector<std::string> UTCrashHandler::getBackTrace() {
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> lines;
    char** symbols = count > 0 ? ::backtrace_symbols(frames, count) : nullptr;
    if (!symbols) return lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) lines.emplace_back(symbols[i] ? symbols[i] : "");
    std::free(symbols);
    return lines;
}

std::string UTCrashHandler::MD5ForNSString(const std::string& text) {
    return UTMd5::md5StrForNSString(text).value_or("");
}

std::string UTCrashHandler::appPath() { return base::Sandbox::bundle(); }

std::string UTCrashHandler::objectToString(const std::string& text) { return replaceLineFeeds(text); }

UTCrashEvent UTCrashHandler::buildCrashEvent(const std::string& reason,
                                             const std::vector<std::string>& stackLines) {
    std::string stack;
    for (size_t i = 0; i < stackLines.size(); ++i) {
        if (i > 0) stack += kSeparator;
        stack += stackLines[i];
    }
    // The input-method probes and the binary-image helper name optional outside classes that
    // this build cannot look up, so only the app path item can be present.
    if (const std::string path = appPath(); !path.empty()) stack += ",appPathKey=" + path;
    stack = replaceLineFeeds(stack);

    UTCrashEvent event;
    event.arg1 = MD5ForNSString(stack);
    event.arg2 = prefixCharacters(replaceLineFeeds(reason), kMaxReasonCharacters);
    event.args = base::Json::object();
    event.args["StackTrace"] = stack;
    return event;
}

std::string UTCrashHandler::crashRecordPath() { return base::appendPath(recordFolder(), "UTCrashRecord"); }

std::optional<UTCrashRecord> UTCrashHandler::parseCrashRecord(const std::string& bytes) {
    const std::string magic(kMagic);
    if (bytes.compare(0, magic.size(), magic) != 0) return std::nullopt;
    size_t at = magic.size();
    std::string line;
    uint64_t number = 0;
    UTCrashRecord record;
    if (!readLine(bytes, at, line) || line.empty() || line[0] != 'T' ||
        !parseNumber(line.substr(1), number))
        return std::nullopt;
    record.timestampMs = static_cast<int64_t>(number);
    if (!readLine(bytes, at, line) || line.empty() || line[0] != 'R' ||
        !parseNumber(line.substr(1), number) || number > bytes.size() - at)
        return std::nullopt;
    record.reason = bytes.substr(at, number);
    at += number;
    if (bytes.compare(at, 2, "\nP") == 0) {
        at += 1;
        if (!readLine(bytes, at, line) || !parseNumber(line.substr(1), number) ||
            number > bytes.size() - at)
            return std::nullopt;
        record.page = bytes.substr(at, number);
        at += number;
    }
    if (bytes.compare(at, 3, "\nS\n") != 0) return std::nullopt;
    at += 3;
    // The trace may be cut short when the process died while writing it.
    while (readLine(bytes, at, line)) {
        if (line == "E") break;
        if (!line.empty()) record.stackLines.push_back(line);
    }
    return record;
}

bool UTCrashHandler::commitPendingCrash(const std::shared_ptr<UTExecProxy>& proxy) {
    const std::string path = crashRecordPath();
    auto bytes = base::readTextFile(path);
    if (!bytes) return false;
    base::removeItem(path);
    auto record = parseCrashRecord(*bytes);
    if (!record || !proxy) return false;

    const UTCrashEvent event = buildCrashEvent(record->reason, record->stackLines);
    std::optional<std::string> page;
    if (!record->page.empty()) page = record->page;
    proxy->commitPendingCrashEvent(page, event.arg1, event.arg2, event.args, record->timestampMs);
    return true;
}
